#include "extract/EntryWriter.h"

#include <algorithm>
#include <cerrno>

#include "extract/ExtractPlan.h"
#include "names/Paths.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"

namespace modBinary {
namespace {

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

// Returns false when a file turned up at a name whose files stay untouched.
// A name seen taken, and taken still, is replaced at once: trying it as a free name
// first would cost a link that fails, in the part of the run that names one at a time.
bool NameEntry(StagedFile& output, const std::string& name, SystemHandle folderFd,
               const ReplaceGuard& guard, bool untouched, bool seenTaken) {
    // Checked again: the folder may have changed since the first write.
    std::optional<FileStatus> replaced;
    if (seenTaken) replaced = Existing(folderFd, name);
    if (!replaced) {
        // The bytes are flushed already; the folder is flushed once the batch has its names.
        if (output.TakeFreeName(false)) return true;
        if (untouched) return false;
        replaced = Existing(folderFd, name);
    }
    if (replaced) guard.Check(name, output.FinalPath(), *replaced);
    std::optional<std::uint32_t> mode;
    if (replaced && replaced->Kind == FileKind::File) mode = ModeKeptFrom(*replaced);
    output.ReplaceExisting(mode, false);
    return true;
}

}  // namespace

std::string EntryBeingRead(const std::string& combinedPath, const std::string& name) {
    return combinedPath + " for the entry " + name;
}

void EntryWriter::Write(std::size_t order, const ListedEntry& listed, StagedEntry& staged,
                        bool small) {
    try {
        EntryProgress entry = progress_.Begin(order, listed.FileName, listed.Entry.DataSize, small);
        staged.File = WriteEntry(combined_, combinedPath_, listed, folderFd_, destFolder_, entry);
        staged.Progress.emplace(entry);
        // Looked up by the writers side by side, which also leaves the folder's
        // answer cached for the one that names them.
        staged.SeenTaken = !untouched_.Untouched(listed.FileName) &&
                           Existing(folderFd_, listed.FileName).has_value();
        if (small) {
            // The disk starts on these bytes while the rest of the batch is
            // written, so its flush finds most of them written already. Only a
            // hint: whatever fails here fails that flush too.
            CurrentFileIo().StartWriteback(staged.File->Fd(), 0, 0);
            return;
        }
        if (CurrentFileIo().Sync(staged.File->Fd()) != 0) {
            ThrowSystemError(WriteAction, staged.File->FinalPath(), errno);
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

void EntryWriter::Name(const ListedEntry& listed, StagedEntry& staged) {
    try {
        const bool named = NameEntry(*staged.File, listed.FileName, folderFd_, guard_,
                                     untouched_.Untouched(listed.FileName), staged.SeenTaken);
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

namespace {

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

void Flush(int (*flush)(SystemHandle), SystemHandle fd, const std::string& what,
           const std::string& DestFolder, WrittenBatch& batch) {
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

}  // namespace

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

}  // namespace modBinary
