/*
 * Runs a whole extract: opens the combined file and the destination folder, plans which entries to
 * write, checks the free space and the names, then hands the plan batch by batch to one
 * EntryWriter shared by a pool of workers. The plan keeps changing while batches finish, since an
 * entry whose name was taken meanwhile is added to its untouched names or its twins. That is why
 * the report on unwritten entries comes last. Failures found in a finished batch leave through
 * ThrowCountingDone, and files already named stay in the folder.
 */
#include <cerrno>
#include <exception>
#include <map>
#include <span>

#include "extract/EntryWriter.h"
#include "extract/ExtractBatches.h"
#include "extract/ExtractPlan.h"
#include "extract/ExtractWords.h"
#include "extract/FreeSpace.h"
#include "extract/RefusedNames.h"
#include "extract/ReplaceGuard.h"
#include "format/CombinedReader.h"
#include "format/EntryName.h"
#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"
#include "shared/DescriptorBudget.h"
#include "shared/LeftoverFiles.h"
#include "shared/OutOfMemory.h"
#include "shared/ProgressTracker.h"
#include "shared/WorkerPool.h"

namespace modBinary {
namespace {

// The entries already out stay, so the failure says how many there are.
[[noreturn]] void ThrowCountingDone(const std::exception_ptr& failure, std::size_t filesDone,
                                    std::size_t count) {
    // InvalidFileError passes unchanged and without a count. What is not an Error, such as
    // std::bad_alloc, matches no handler and leaves as it is.
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidFileError&) {
        throw;
    } catch (const Error& error) {
        // The kind is carried over, so a caller that branches on it still can.
        throw ExtractFailedError(error.what(), filesDone, count, error.Kind());
    }
}

// NoteFoundTaken both stores and looks up by this key, so names that differ only in case meet at
// one place in its map.
std::string FoldedKeyOf(const CombinedListing& listing, std::size_t index) {
    return CaseFoldedKey(StoredFileName(listing.Entries[index].Entry.EntryName));
}

// Where files stay untouched, a name found taken is another file's, unless
// an entry of this run took it: the folder ignores case though it did not say so.
void NoteFoundTaken(const CombinedListing& listing, std::span<const std::size_t> entries,
                    const std::vector<StagedEntry>& staged,
                    std::map<std::string, std::size_t>& namedByKey, ExtractPlan& plan) {
    // The whole batch is recorded before any taken name is looked up, because the entry that took
    // a name may stand later in the batch. The map outlives the batch, so a taker from an earlier
    // one is found too.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (staged[i].Named) namedByKey[FoldedKeyOf(listing, entries[i])] = entries[i];
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!staged[i].FoundTaken) continue;
        const auto taker = namedByKey.find(FoldedKeyOf(listing, entries[i]));
        if (taker == namedByKey.end()) {
            plan.UntouchedNames.insert(listing.Entries[entries[i]].FileName);
        } else {
            // If entry 2 has its name and entry 7 found that name taken under another case, this
            // adds {2, {7}}: the taker first, then the entry left out.
            plan.Twins.push_back({taker->second, {entries[i]}});
        }
    }
}

// A file set aside whose bytes an entry holds is none of the user's to lose.
HeldElsewhere HeldIn(const CombinedFile& combined, const std::string& CombinedPath) {
    // Both captures are references, so the returned function must not outlive the combined file or
    // its path.
    return [&combined, &CombinedPath](SystemHandle file, const FileStatus& status) {
        const std::string name = "a file set aside";
        for (const ListedEntry& entry : combined.Listing.Entries) {
            // Comparing sizes first spares reading the data of entries that cannot match.
            if (entry.Entry.DataSize != status.Size) continue;
            // A failed read counts as no match and the next entry is tried, so a file that cannot
            // be compared is never reported as held elsewhere.
            try {
                // DataPosition counts from 1 and the offset here from 0: data at position 1 starts
                // at offset 0.
                if (SameBytes({file, 0, name},
                              {combined.Fd.Get(), entry.Entry.DataPosition - 1, CombinedPath},
                              status.Size)) {
                    return true;
                }
            } catch (const Error&) {
            }
        }
        return false;
    };
}

void Extract(const std::string& CombinedPath, const std::string& DestFolder,
             const ExtractOptions& Options) {
    const ExtractBudget budget = ExtractDescriptorBudget(CombinedPath);
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    const std::vector<std::size_t> selected = SelectedEntries(listing, Options.Only, CombinedPath);
    const FileHandle folder(CurrentFileIo().OpenFolder(DestFolder.c_str()));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    // Comes before the plan and the space check, so both see the folder as the tidying left it.
    std::vector<std::string> leftovers =
        TidyLeftovers(folder.Get(), DestFolder, HeldIn(combined, CombinedPath));
    if (Options.Leftovers) *Options.Leftovers = std::move(leftovers);
    const ReplaceGuard guard(combined.Id, folder.Get(), Options);
    const UntouchedFiles untouched(Options);
    ExtractPlan plan = PlanExtract(listing, selected, folder.Get(), DestFolder, guard, untouched);
    // False when the file system does not tell its free space; a write that fails later then gets
    // that said in its message.
    const bool spaceTold =
        CheckFreeSpace(folder.Get(), DestFolder, DataSizes(listing, plan.Entries), plan.GivenBack);
    const auto worded = [&](const std::exception_ptr& failure) {
        return spaceTold ? failure : WithUncheckedSpaceSaid(failure, DestFolder);
    };
    RefuseNamesTheSystemAlters(listing, plan.Entries, DestFolder);

    const std::size_t count = plan.Entries.size();
    const std::int64_t bytes = DataBytes(listing, plan.Entries);
    ProgressTracker progress(Options.Observer, bytes, count, true);
    EntryWriter writer(combined, CombinedPath, folder.Get(), DestFolder, guard, untouched,
                       progress);
    const std::vector<Batch> batches = Batches(listing, plan.Entries, budget.BatchEntries);
    // A largest batch of 48 leaves the table alone, one of 49 grows it, before the workers are
    // started.
    if (LargestBatch(batches) > HeldWithoutGrowing) GrowDescriptorTable();
    // An empty plan is fine here: zero bytes never reach the division by the count, one worker
    // results, and the loop below has no batch to run.
    WorkerPool workers(WorkerCount(Options.Workers, bytes, count, budget.Writers));
    std::map<std::string, std::size_t> namedByKey;
    for (const Batch& range : batches) {
        // The last batch is recognised by its address, so the loop has to take its ranges by
        // reference.
        const WrittenBatch batch =
            WriteBatch(range, &range == &batches.back(), plan.Entries, listing, writer, workers,
                       progress, folder.Get(), DestFolder);
        // Lines the plan up with the batch's own entries: with First 512, entries[3] is
        // plan.Entries[515], the entry staged in batch.Entries[3].
        const auto entries = std::span(plan.Entries).subspan(range.First, range.Count);
        // Only the first failure in plan order is reported. Entry failures go ahead of the batch's
        // own, as they can name the file concerned.
        for (std::size_t i = 0; i < range.Count; ++i) {
            if (!batch.Entries[i].Failure) continue;
            const std::exception_ptr failure = WithRefusedNameWorded(
                batch.Entries[i].Failure, listing.Entries[entries[i]].FileName, folder.Get(),
                DestFolder);
            ThrowCountingDone(worded(failure), progress.FilesDone(), count);
        }
        NoteFoundTaken(listing, entries, batch.Entries, namedByKey, plan);
        if (batch.Failure) ThrowCountingDone(worded(batch.Failure), progress.FilesDone(), count);
        // Checked last, because a failure can stop the writer too and would otherwise be reported
        // as a mere stop.
        if (writer.Stopped()) throw StoppedError(progress.FilesDone(), count);
    }
    ReportUnwritten(listing, plan, DestFolder);
}

}  // namespace

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder) {
    ExtractFiles(CombinedPath, DestFolder, ExtractOptions{});
}

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                  const ExtractOptions& Options) {
    WithOutOfMemoryAsError("extract", CombinedPath,
                           [&] { Extract(CombinedPath, DestFolder, Options); });
}

}  // namespace modBinary
