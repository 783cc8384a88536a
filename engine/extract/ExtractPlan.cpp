/*
 * Decides, before anything is written, which entries an extract writes. SelectedEntries turns the
 * caller's indexes into a checked list in listing order, and PlanExtract settles entries that
 * share a name, then looks at what stands at each remaining name. An entry is then planned, left
 * out, or refused by an exception from the guard. The sizes of the planned entries and the bytes
 * their replaced files give back feed the free space check.
 */
#include "extract/ExtractPlan.h"

#include "extract/CaseFolding.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "platform/FileIo.h"
#include "platform/FolderFacts.h"
#include "platform/NameClaim.h"

namespace modBinary {
namespace {

// Another link, or a folder, keeps its blocks; so does a reflinked copy.
std::int64_t GivenBackOnReplacing(SystemHandle folder, const std::string& name,
                                  const FileStatus& existing) {
    // Zero is the cautious answer: the sum is subtracted from the space needed, so too high a
    // figure would let an extract start that cannot fit.
    if (existing.Kind != FileKind::File || existing.Links != 1) return 0;
    return SpaceFreedByRemoving(folder, name, existing);
}

}  // namespace

std::optional<FileStatus> Existing(SystemHandle folder, const std::string& name) {
    FileStatus existing;
    // Any failure of the call reads as nothing there, not only a missing file.
    if (CurrentFileIo().StatusAt(folder, name.c_str(), false, &existing) != 0) return std::nullopt;
    return existing;
}

void CheckIndexes(const CombinedListing& listing, const std::vector<std::size_t>& indexes,
                  const std::string& CombinedPath) {
    const std::size_t count = listing.Entries.size();
    for (const std::size_t index : indexes) {
        // Indexes count from 0 but the message from 1: index 5 in a listing of 5 is reported as
        // entry 6.
        if (index >= count) {
            throw Error("There is no entry " + Grouped(index + 1) + " in " + CombinedPath +
                        ": it holds " + Grouped(count) + ".");
        }
    }
}

std::vector<std::size_t> SelectedEntries(const CombinedListing& listing,
                                         const std::vector<std::size_t>& only,
                                         const std::string& CombinedPath) {
    // Has to come first, since wanted[index] below does no range check of its own.
    CheckIndexes(listing, only, CombinedPath);
    const std::size_t count = listing.Entries.size();
    // With no choice made, every flag starts out true. Flags also drop repeats and restore list
    // order: 3, 1, 3 gives 1, 3.
    std::vector<bool> wanted(count, only.empty());
    for (const std::size_t index : only) wanted[index] = true;
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < count; ++i) {
        if (wanted[i]) selected.push_back(i);
    }
    return selected;
}

// Everything that can be known to stand in the way is refused before the first write.
ExtractPlan PlanExtract(const CombinedListing& listing, const std::vector<std::size_t>& selected,
                        SystemHandle folderFd, const std::string& DestFolder,
                        const ReplaceGuard& guard, const UntouchedFiles& untouched) {
    // Handed over as a call, so ChooseEntries decides whether the folder is asked at all.
    ChosenEntries chosen = ChooseEntries(listing, selected, [&] { return FoldsCase(folderFd); });
    ExtractPlan plan;
    LeftClaims claims(folderFd);
    plan.Twins = std::move(chosen.Twins);
    for (const std::size_t index : chosen.Written) {
        const std::string& name = listing.Entries[index].FileName;
        const std::string path = JoinPath(DestFolder, name);
        const auto existing = Existing(folderFd, name);
        // A startup file the user said No to is left out as they were told, not named again.
        if (!guard.MayWrite(name, path, existing.has_value())) continue;
        // A file that the claims recognise does not keep its entry out; it goes on to the guard's
        // check like any file to be replaced.
        if (existing && untouched.Untouched(name) && !claims.Is(name, *existing)) {
            plan.UntouchedNames.insert(name);
            continue;
        }
        if (existing) {
            guard.Check(name, path, *existing);
            // Added only once the guard has let the file be replaced, so files left alone never
            // count as space gained.
            plan.GivenBack += GivenBackOnReplacing(folderFd, name, *existing);
        }
        // After the file there is looked at, which names the refusal better.
        guard.CheckName(name, DestFolder);
        plan.Entries.push_back(index);
    }
    return plan;
}

std::vector<std::int64_t> DataSizes(const CombinedListing& listing,
                                    const std::vector<std::size_t>& entries) {
    std::vector<std::int64_t> sizes;
    for (const std::size_t index : entries) sizes.push_back(listing.Entries[index].Entry.DataSize);
    return sizes;
}

std::int64_t DataBytes(const CombinedListing& listing, const std::vector<std::size_t>& entries) {
    std::int64_t total = 0;
    for (const std::size_t index : entries) total += listing.Entries[index].Entry.DataSize;
    return total;
}

}  // namespace modBinary
