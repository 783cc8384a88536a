#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

#include "extract/CaseFolding.h"
#include "extract/DestinationNames.h"
#include "extract/FreeSpace.h"
#include "extract/RefusedNames.h"
#include "extract/ReplaceGuard.h"
#include "format/CombinedReader.h"
#include "format/EntryName.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "platform/FileIo.h"
#include "platform/StagedFile.h"
#include "shared/ByteTransfer.h"
#include "shared/DescriptorBudget.h"
#include "shared/MessageList.h"
#include "shared/NumberText.h"
#include "shared/OutOfMemory.h"
#include "shared/ProgressTracker.h"
#include "shared/SystemError.h"
#include "shared/WorkerPool.h"

namespace modBinary {
namespace {

// Measured on 1,365 entries of 4 KiB and on 8 of 128 MiB: many small entries
// gain up to four workers, past which they queue for the folder's lock; large
// ones gain up to eight. Under a mebibyte in all, starting workers costs more
// than it saves.
constexpr unsigned MaxWorkers = 8;
constexpr unsigned MaxWorkersForSmallEntries = 4;
constexpr std::int64_t LargeEntry = std::int64_t{1} << 20;
constexpr std::int64_t ParallelFrom = std::int64_t{1} << 20;
// Entries below a mebibyte are flushed together, by one flush of the file
// system per batch of at most this many bytes: a flush of each would cost far
// more than writing it. A larger entry is flushed by its own writer.
constexpr std::int64_t SmallBatchBytes = std::int64_t{16} << 20;
// Nor more entries than this, where the limit on open files would allow more:
// on 1,365 of 4 KiB over existing files, batches of 512 were 5 to 13 % faster
// than batches of 990, and one batch of all was slower still.
constexpr std::size_t SmallBatchEntries = 512;
// A process's table of descriptors holds 64 before it first grows.
constexpr std::size_t HeldWithoutGrowing = 48;

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<FileStatus> Existing(SystemHandle folder, const std::string& name) {
    FileStatus existing;
    if (CurrentFileIo().StatusAt(folder, name.c_str(), false, &existing) != 0) return std::nullopt;
    return existing;
}

void CheckIndexes(const CombinedListing& listing, const std::vector<std::size_t>& indexes,
                  const std::string& CombinedPath) {
    const std::size_t count = listing.Entries.size();
    for (const std::size_t index : indexes) {
        if (index >= count) {
            throw Error("There is no entry " + Grouped(index + 1) + " in " + CombinedPath +
                        ": it holds " + Grouped(count) + ".");
        }
    }
}

// The chosen entries in list order, each once; all of them when none are chosen.
std::vector<std::size_t> SelectedEntries(const CombinedListing& listing,
                                         const std::vector<std::size_t>& only,
                                         const std::string& CombinedPath) {
    CheckIndexes(listing, only, CombinedPath);
    const std::size_t count = listing.Entries.size();
    std::vector<bool> wanted(count, only.empty());
    for (const std::size_t index : only) wanted[index] = true;
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < count; ++i) {
        if (wanted[i]) selected.push_back(i);
    }
    return selected;
}

// What the run writes, the names it leaves alone because a file is there, and
// the entries whose names the folder cannot hold beside another's. Of several
// entries with one name only the last is written: the file that writing them
// all in turn would leave.
struct ExtractPlan {
    std::vector<std::size_t> Entries;
    std::set<std::string> UntouchedNames;
    std::vector<CaseTwins> Twins;
    // What the files to be replaced certainly give back once replaced.
    std::int64_t GivenBack = 0;
};

// Another link, or a folder, keeps its blocks.
std::int64_t GivenBackOnReplacing(const FileStatus& existing) {
    if (existing.Kind != FileKind::File || existing.Links != 1) return 0;
    return existing.AllocatedBytes;
}

// Everything that can be known to stand in the way is refused before the first write.
ExtractPlan PlanExtract(const CombinedListing& listing, const std::vector<std::size_t>& selected,
                        SystemHandle folderFd, const std::string& DestFolder,
                        const ReplaceGuard& guard, bool keepOldFiles) {
    ChosenEntries chosen = ChooseEntries(listing, selected, [&] { return FoldsCase(folderFd); });
    ExtractPlan plan;
    plan.Twins = std::move(chosen.Twins);
    for (const std::size_t index : chosen.Written) {
        const std::string& name = listing.Entries[index].FileName;
        const std::string path = JoinPath(DestFolder, name);
        const auto existing = Existing(folderFd, name);
        if (existing && keepOldFiles && !IsLeftClaim(*existing)) {
            plan.UntouchedNames.insert(name);
            continue;
        }
        if (!guard.MayWrite(name, path, existing.has_value())) continue;
        if (existing) {
            guard.Check(name, path, *existing);
            plan.GivenBack += GivenBackOnReplacing(*existing);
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

unsigned WorkerCount(unsigned asked, std::int64_t bytes, std::size_t entries, unsigned budget) {
    unsigned wanted = asked;
    if (wanted == 0 && bytes >= ParallelFrom) {
        const bool large = bytes / static_cast<std::int64_t>(entries) >= LargeEntry;
        wanted = UsefulThreads(large ? MaxWorkers : MaxWorkersForSmallEntries);
    }
    wanted = std::min(wanted, budget);
    return static_cast<unsigned>(std::clamp<std::size_t>(entries, 1, std::max(wanted, 1u)));
}

// What a read failure calls the combined file: the entry it was reading too.
std::string EntryBeingRead(const std::string& combinedPath, const std::string& name) {
    return combinedPath + " for the entry " + name;
}

// Stages the entry's bytes in a file that takes its name only once the batch is flushed.
std::unique_ptr<StagedFile> WriteEntry(const CombinedFile& combined,
                                       const std::string& combinedPath, const ListedEntry& listed,
                                       SystemHandle folderFd, const std::string& DestFolder,
                                       EntryProgress& progress) {
    const std::string& name = listed.FileName;
    const std::string path = JoinPath(DestFolder, name);
    auto output = std::make_unique<StagedFile>(folderFd, name, path);
    const FileEntry& entry = listed.Entry;
    const std::string reading = EntryBeingRead(combinedPath, name);
    const std::int64_t copied = CopyBytes({combined.Fd.Get(), entry.DataPosition - 1, reading},
                                          {output->Fd(), 0, path}, entry.DataSize, progress);
    if (copied < entry.DataSize) {
        throw Error("Cannot read " + reading + ": it became shorter while it was being extracted.");
    }
    return output;
}

// Returns false when, with old files left untouched, one turned up at the name meanwhile.
// A name seen taken, and taken still, is replaced at once: trying it as a free name
// first would cost a link that fails, in the part of the run that names one at a time.
bool NameEntry(StagedFile& output, const std::string& name, SystemHandle folderFd,
               const ReplaceGuard& guard, bool keepOldFiles, bool seenTaken) {
    // Checked again: the folder may have changed since the first write.
    std::optional<FileStatus> replaced;
    if (seenTaken) replaced = Existing(folderFd, name);
    if (!replaced) {
        // The bytes are flushed already; the folder is flushed once the batch has its names.
        if (output.TakeFreeName(false)) return true;
        if (keepOldFiles) return false;
        replaced = Existing(folderFd, name);
    }
    if (replaced) guard.Check(name, output.FinalPath(), *replaced);
    std::optional<std::uint32_t> mode;
    if (replaced && replaced->Kind == FileKind::File) mode = ModeKeptFrom(*replaced);
    output.ReplaceExisting(mode, false);
    return true;
}

std::string DescribeUntouched(const std::set<std::string>& untouched,
                              const std::string& DestFolder) {
    const std::vector<std::string> names(untouched.begin(), untouched.end());
    return "Left " + Grouped(untouched.size()) + (untouched.size() == 1 ? " file" : " files") +
           " in " + DestFolder + " as " + (untouched.size() == 1 ? "it was" : "they were") +
           ", since " + (untouched.size() == 1 ? "it" : "they") +
           " already existed: " + ListedUpTo(names, JoinedWithCommas) + ".";
}

// Said once every other entry is out: a run that wrote fewer files than asked never ends quietly.
void ReportUnwritten(const CombinedListing& listing, const ExtractPlan& plan,
                     const std::string& DestFolder) {
    std::string message;
    if (!plan.Twins.empty()) message = DescribeTwins(listing, plan.Twins, DestFolder);
    if (!plan.UntouchedNames.empty()) {
        if (!message.empty()) message += ' ';
        message += DescribeUntouched(plan.UntouchedNames, DestFolder);
    }
    if (!message.empty()) throw Error(message);
}

// One entry of a batch, from its write to its name.
struct StagedEntry {
    std::unique_ptr<StagedFile> File;  // written whole, waiting for its name
    std::optional<EntryProgress> Progress;
    bool SeenTaken = false;  // a file stood at the name once the bytes were written
    bool Named = false;
    bool FoundTaken = false;  // with old files left untouched, one turned up at the name meanwhile
    std::exception_ptr Failure;
};

// One worker's part: any failure abandons the copies the others have running,
// which discard their entries at their next chunk.
class EntryWriter {
  public:
    EntryWriter(const CombinedFile& combined, const std::string& combinedPath,
                SystemHandle folderFd, const std::string& destFolder, const ReplaceGuard& guard,
                bool keepOldFiles, ProgressTracker& progress)
        : combined_(combined),
          combinedPath_(combinedPath),
          folderFd_(folderFd),
          destFolder_(destFolder),
          guard_(guard),
          keepOldFiles_(keepOldFiles),
          progress_(progress) {}

    // A small entry waits for its batch's flush; a large one is flushed and named at once.
    void Write(std::size_t order, const ListedEntry& listed, StagedEntry& staged, bool small) {
        try {
            EntryProgress entry =
                progress_.Begin(order, listed.FileName, listed.Entry.DataSize, small);
            staged.File =
                WriteEntry(combined_, combinedPath_, listed, folderFd_, destFolder_, entry);
            staged.Progress.emplace(entry);
            // Looked up by the writers side by side, which also leaves the folder's
            // answer cached for the one that names them.
            staged.SeenTaken = !keepOldFiles_ && Existing(folderFd_, listed.FileName).has_value();
            if (small) {
                // The disk starts on these bytes while the rest of the batch is
                // written, so its flush finds most of them written already. Only a
                // hint: whatever fails here fails that flush too.
                CurrentFileIo().StartWriteback(staged.File->Fd(), 0, 0);
                return;
            }
            if (CurrentFileIo().Sync(staged.File->Fd()) != 0) {
                ThrowSystemError("write", staged.File->FinalPath(), errno);
            }
            CheckSourceHeldStill();
            Name(listed, staged);
        } catch (const StoppedError&) {
            stopped_ = true;
            progress_.Abandon();
        } catch (const Abandoned&) {
        } catch (...) {
            staged.Failure = std::current_exception();
            progress_.Abandon();
        }
    }

    // Names a written file even after another failed or was stopped: it is complete.
    void Name(const ListedEntry& listed, StagedEntry& staged) {
        try {
            const bool named = NameEntry(*staged.File, listed.FileName, folderFd_, guard_,
                                         keepOldFiles_, staged.SeenTaken);
            staged.FoundTaken = !named;
            staged.Named = named;
            staged.File.reset();
            staged.Progress->End(named);
        } catch (...) {
            staged.File.reset();
            staged.Failure = std::current_exception();
            progress_.Abandon();
        }
    }
    bool Stopped() const { return stopped_; }
    void Stop() { stopped_ = true; }
    // Nothing read after another program wrote to the combined file takes a name.
    void CheckSourceHeldStill() const { CheckHeldStill(combined_, combinedPath_); }

  private:
    const CombinedFile& combined_;
    const std::string& combinedPath_;
    SystemHandle folderFd_;
    const std::string& destFolder_;
    const ReplaceGuard& guard_;
    bool keepOldFiles_;
    ProgressTracker& progress_;
    std::atomic<bool> stopped_{false};
};

// The entries already out stay, so the failure says how many there are.
[[noreturn]] void ThrowCountingDone(const std::exception_ptr& failure, std::size_t filesDone,
                                    std::size_t count) {
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidFileError&) {
        throw;
    } catch (const Error& error) {
        throw ExtractFailedError(error.what(), filesDone, count, error.Kind());
    }
}

// A run of entries of the plan written together: all small, or all large.
struct Batch {
    std::size_t First;
    std::size_t Count;
    bool Small;
};

bool IsSmall(const ListedEntry& listed) { return listed.Entry.DataSize < LargeEntry; }

std::vector<Batch> Batches(const CombinedListing& listing, const std::vector<std::size_t>& planned,
                           std::size_t maxEntries) {
    std::vector<Batch> batches;
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const ListedEntry& listed = listing.Entries[planned[i]];
        const bool small = IsSmall(listed);
        const bool fits = !batches.empty() && batches.back().Small == small &&
                          batches.back().Count < maxEntries &&
                          (!small || (batches.back().Count < SmallBatchEntries &&
                                      bytes + listed.Entry.DataSize <= SmallBatchBytes));
        if (!fits) {
            batches.push_back({i, 0, small});
            bytes = 0;
        }
        ++batches.back().Count;
        bytes += listed.Entry.DataSize;
    }
    return batches;
}

std::size_t LargestBatch(const std::vector<Batch>& batches) {
    std::size_t largest = 0;
    for (const Batch& batch : batches) largest = std::max(largest, batch.Count);
    return largest;
}

struct WrittenBatch {
    std::vector<StagedEntry> Entries;
    // A flush failed or the combined file changed: no file of the batch takes a name after.
    std::exception_ptr Failure;
};

// A step of the batch after its writes, skipped once one has failed.
template <typename Step>
void Attempt(WrittenBatch& batch, Step step) {
    if (batch.Failure) return;
    try {
        step();
    } catch (const Error&) {
        batch.Failure = std::current_exception();
    }
}

void Flush(int (*flush)(int), int fd, const std::string& what, const std::string& DestFolder,
           WrittenBatch& batch) {
    Attempt(batch, [&] {
        if (flush(fd) != 0) ThrowSystemError(what, DestFolder, errno);
    });
}

bool Any(const std::vector<StagedEntry>& entries, bool StagedEntry::*what) {
    return std::any_of(entries.begin(), entries.end(),
                       [what](const StagedEntry& entry) { return entry.*what; });
}

bool AnyWritten(const std::vector<StagedEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const StagedEntry& entry) { return entry.File != nullptr; });
}

// Entries in list order, up to the first that failed or a stop, as writing
// them one after another would leave them: an observer hears of each file as
// it takes its name, and may stop before the next.
void NameInOrder(std::span<const std::size_t> entries, const CombinedListing& listing,
                 EntryWriter& writer, std::vector<StagedEntry>& staged) {
    bool ended = false;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        ended = ended || staged[i].Failure || writer.Stopped();
        if (!ended && staged[i].File) {
            try {
                staged[i].Progress->Announce();
                writer.Name(listing.Entries[entries[i]], staged[i]);
            } catch (const StoppedError&) {
                writer.Stop();
            }
            ended = staged[i].Failure != nullptr;
        }
        staged[i].File.reset();
    }
}

// No name may reach the disk before the bytes it names, and the folder is
// flushed once they all have theirs. What a failure or a stop leaves
// unwritten is discarded; what is written still takes its name.
WrittenBatch WriteBatch(const Batch& range, bool last, std::span<const std::size_t> planned,
                        const CombinedListing& listing, EntryWriter& writer, WorkerPool& workers,
                        const ProgressTracker& progress, SystemHandle folderFd,
                        const std::string& DestFolder) {
    const std::span entries = planned.subspan(range.First, range.Count);
    WrittenBatch batch{std::vector<StagedEntry>(entries.size()), nullptr};
    std::vector<StagedEntry>& staged = batch.Entries;
    workers.Run(staged.size(), [&](std::size_t i) {
        if (!progress.IsAbandoned()) {
            writer.Write(range.First + i, listing.Entries[entries[i]], staged[i], range.Small);
        }
    });
    if (range.Small && AnyWritten(staged)) {
        Flush(CurrentFileIo().SyncFileSystem, folderFd, "write the files extracted into",
              DestFolder, batch);
        Attempt(batch, [&] { writer.CheckSourceHeldStill(); });
        if (batch.Failure) {
            for (StagedEntry& entry : staged) entry.File.reset();
            return batch;
        }
        NameInOrder(entries, listing, writer, staged);
    }
    // One flush of the folder, once the last batch has its names, makes them all certain.
    const bool ends = last || writer.Stopped() || progress.IsAbandoned() || batch.Failure;
    if (ends && Any(staged, &StagedEntry::Named)) {
        Flush(CurrentFileIo().Sync, folderFd, "write the folder", DestFolder, batch);
    }
    return batch;
}

std::string FoldedKeyOf(const CombinedListing& listing, std::size_t index) {
    return CaseFoldedKey(StoredFileName(listing.Entries[index].Entry.EntryName));
}

// With old files left untouched, a name found taken is another file's, unless
// an entry of this run took it: the folder ignores case though it did not say so.
void NoteFoundTaken(const CombinedListing& listing, std::span<const std::size_t> entries,
                    const std::vector<StagedEntry>& staged,
                    std::map<std::string, std::size_t>& namedByKey, ExtractPlan& plan) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (staged[i].Named) namedByKey[FoldedKeyOf(listing, entries[i])] = entries[i];
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!staged[i].FoundTaken) continue;
        const auto taker = namedByKey.find(FoldedKeyOf(listing, entries[i]));
        if (taker == namedByKey.end()) {
            plan.UntouchedNames.insert(listing.Entries[entries[i]].FileName);
        } else {
            plan.Twins.push_back({taker->second, {entries[i]}});
        }
    }
}

void Extract(const std::string& CombinedPath, const std::string& DestFolder,
             const ExtractOptions& Options) {
    const ExtractBudget budget = ExtractDescriptorBudget(CombinedPath);
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    const std::vector<std::size_t> selected = SelectedEntries(listing, Options.Only, CombinedPath);
    const FileHandle folder(CurrentFileIo().OpenFolder(DestFolder.c_str()));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    const ReplaceGuard guard(combined.Id, folder.Get(), Options);
    ExtractPlan plan =
        PlanExtract(listing, selected, folder.Get(), DestFolder, guard, Options.KeepOldFiles);
    CheckFreeSpace(folder.Get(), DestFolder, DataSizes(listing, plan.Entries), plan.GivenBack);

    const std::size_t count = plan.Entries.size();
    const std::int64_t bytes = DataBytes(listing, plan.Entries);
    ProgressTracker progress(Options.Observer, bytes, count, true);
    EntryWriter writer(combined, CombinedPath, folder.Get(), DestFolder, guard,
                       Options.KeepOldFiles, progress);
    const std::vector<Batch> batches = Batches(listing, plan.Entries, budget.BatchEntries);
    if (LargestBatch(batches) > HeldWithoutGrowing) GrowDescriptorTable();
    WorkerPool workers(WorkerCount(Options.Workers, bytes, count, budget.Writers));
    std::map<std::string, std::size_t> namedByKey;
    for (const Batch& range : batches) {
        const WrittenBatch batch =
            WriteBatch(range, &range == &batches.back(), plan.Entries, listing, writer, workers,
                       progress, folder.Get(), DestFolder);
        const auto entries = std::span(plan.Entries).subspan(range.First, range.Count);
        for (std::size_t i = 0; i < range.Count; ++i) {
            if (!batch.Entries[i].Failure) continue;
            const std::exception_ptr failure = WithRefusedNameWorded(
                batch.Entries[i].Failure, listing.Entries[entries[i]].FileName, folder.Get(),
                DestFolder);
            ThrowCountingDone(failure, progress.FilesDone(), count);
        }
        NoteFoundTaken(listing, entries, batch.Entries, namedByKey, plan);
        if (batch.Failure) ThrowCountingDone(batch.Failure, progress.FilesDone(), count);
        if (writer.Stopped()) throw StoppedError(progress.FilesDone(), count);
    }
    ReportUnwritten(listing, plan, DestFolder);
}

void WriteEntriesTo(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                    SystemHandle Output, ProgressObserver* Observer) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    CheckIndexes(listing, Entries, CombinedPath);
    ProgressTracker progress(Observer, DataBytes(listing, Entries), Entries.size(), true);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const ListedEntry& listed = listing.Entries[Entries[i]];
        EntryProgress entry = progress.Begin(i, listed.FileName, listed.Entry.DataSize);
        const std::string reading = EntryBeingRead(CombinedPath, listed.FileName);
        CopyToStream({combined.Fd.Get(), listed.Entry.DataPosition - 1, reading}, Output,
                     "the output", listed.Entry.DataSize, entry);
        entry.End(true);
    }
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

void WriteEntries(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                  SystemHandle Output, ProgressObserver* Observer) {
    WithOutOfMemoryAsError("extract", CombinedPath,
                           [&] { WriteEntriesTo(CombinedPath, Entries, Output, Observer); });
}

}  // namespace modBinary
