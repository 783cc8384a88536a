#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

#include "ByteTransfer.h"
#include "CombinedReader.h"
#include "Paths.h"
#include "ProgressTracker.h"
#include "ReplaceGuard.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "modBinary.h"

namespace modBinary {
namespace {

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<struct stat> Existing(int folderFd, const std::string& name) {
    struct stat existing;
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return existing;
}

std::vector<std::size_t> SelectedEntries(const CombinedListing& listing,
                                         const std::vector<std::size_t>& only,
                                         const std::string& CombinedPath) {
    const std::size_t count = listing.Entries.size();
    std::vector<bool> wanted(count, only.empty());
    for (const std::size_t index : only) {
        if (index >= count) {
            throw Error("There is no entry " + std::to_string(index + 1) + " in " + CombinedPath +
                        ": it holds " + std::to_string(count) + ".");
        }
        wanted[index] = true;
    }
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < count; ++i) {
        if (wanted[i]) selected.push_back(i);
    }
    return selected;
}

// What the run writes, and the names it leaves alone because a file is there.
struct ExtractPlan {
    std::vector<std::size_t> Entries;
    std::set<std::string> KeptNames;
};

// Everything that can be known to stand in the way is refused before the first write.
ExtractPlan PlanExtract(const CombinedListing& listing, const std::vector<std::size_t>& selected,
                        int folderFd, const std::string& DestFolder, const ReplaceGuard& guard,
                        bool keepOldFiles) {
    ExtractPlan plan;
    std::set<std::string> checked;
    for (const std::size_t index : selected) {
        const std::string& name = listing.Entries[index].FileName;
        const bool firstOfName = checked.insert(name).second;
        const auto existing = firstOfName ? Existing(folderFd, name) : std::nullopt;
        if (existing && keepOldFiles) plan.KeptNames.insert(name);
        if (existing && !keepOldFiles) guard.Check(name, JoinPath(DestFolder, name), *existing);
        if (!plan.KeptNames.contains(name)) plan.Entries.push_back(index);
    }
    return plan;
}

std::int64_t DataBytes(const CombinedListing& listing, const std::vector<std::size_t>& entries) {
    std::int64_t total = 0;
    for (const std::size_t index : entries) total += listing.Entries[index].Entry.DataSize;
    return total;
}

// Returns false when, with old files kept, one turned up at the name meanwhile.
bool ExtractEntry(const CombinedFile& combined, const std::string& combinedPath,
                  const ListedEntry& listed, int folderFd, const std::string& DestFolder,
                  const ReplaceGuard& guard, bool keepOldFiles, ProgressTracker& progress) {
    const std::string& name = listed.FileName;
    const std::string path = JoinPath(DestFolder, name);
    StagedFile output(folderFd, name, path);
    const FileEntry& entry = listed.Entry;
    const std::int64_t copied = CopyBytes({combined.Fd.Get(), entry.DataPosition - 1, combinedPath},
                                          {output.Fd(), 0, path}, entry.DataSize, progress);
    if (copied < entry.DataSize) {
        throw Error("Cannot read " + combinedPath +
                    ": it became shorter while it was being extracted.");
    }
    if (output.TakeFreeName()) return true;
    if (keepOldFiles) return false;

    // Checked again: the folder may have changed since the first write.
    const auto replaced = Existing(folderFd, name);
    if (replaced) guard.Check(name, path, *replaced);
    std::optional<mode_t> mode;
    // New content is not the program the set-id bits were granted to.
    if (replaced && S_ISREG(replaced->st_mode)) mode = replaced->st_mode & 0777;
    // Only a replaced file has data to lose if the machine stops now.
    output.ReplaceExisting(mode, mode.has_value());
    return true;
}

void ReportKept(const std::set<std::string>& kept, const std::string& DestFolder) {
    if (kept.empty()) return;
    std::string names;
    for (const std::string& name : kept) names += (names.empty() ? "" : ", ") + name;
    throw Error("Left " + std::to_string(kept.size()) + (kept.size() == 1 ? " file" : " files") +
                " in " + DestFolder + " as " + (kept.size() == 1 ? "it was" : "they were") +
                ", since " + (kept.size() == 1 ? "it" : "they") + " already existed: " + names +
                ".");
}

}  // namespace

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder) {
    ExtractFiles(CombinedPath, DestFolder, ExtractOptions{});
}

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                  const ExtractOptions& Options) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    const std::vector<std::size_t> selected = SelectedEntries(listing, Options.Only, CombinedPath);
    const FileDescriptor folder(::open(DestFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    const ReplaceGuard guard(combined.Id, Options.KeepPrograms);
    ExtractPlan plan =
        PlanExtract(listing, selected, folder.Get(), DestFolder, guard, Options.KeepOldFiles);
    ProgressTracker progress(Options.Observer, DataBytes(listing, plan.Entries),
                             plan.Entries.size());
    for (std::size_t i = 0; i < plan.Entries.size(); ++i) {
        const ListedEntry& listed = listing.Entries[plan.Entries[i]];
        progress.BeginEntry(i, listed.FileName, listed.Entry.DataSize);
        const bool written = ExtractEntry(combined, CombinedPath, listed, folder.Get(), DestFolder,
                                          guard, Options.KeepOldFiles, progress);
        if (!written) plan.KeptNames.insert(listed.FileName);
        progress.EndEntry(written);
    }
    ReportKept(plan.KeptNames, DestFolder);
}

void WriteEntries(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                  int OutputFd, ProgressObserver* Observer) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    SelectedEntries(listing, Entries, CombinedPath);
    ProgressTracker progress(Observer, DataBytes(listing, Entries), Entries.size());
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const ListedEntry& listed = listing.Entries[Entries[i]];
        progress.BeginEntry(i, listed.FileName, listed.Entry.DataSize);
        CopyToStream({combined.Fd.Get(), listed.Entry.DataPosition - 1, CombinedPath}, OutputFd,
                     "the output", listed.Entry.DataSize, progress);
        progress.EndEntry(true);
    }
}

}  // namespace modBinary
