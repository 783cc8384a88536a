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

// A large entry that is to be flushed starts for the disk a slice at a time as
// it is written, so the disk works while the rest is copied and its flush
// finds most of it written already.
constexpr std::int64_t WriteOutSlice = std::int64_t{8} << 20;

std::int64_t CopyStartingWriteOut(const FileSpan& from, const FileSpan& to, std::int64_t count,
                                  EntryProgress& progress) {
    KernelPipe pipe;
    std::int64_t copied = 0;
    while (copied < count) {
        const std::int64_t slice = std::min(WriteOutSlice, count - copied);
        const std::int64_t got =
            CopyBytes({from.Fd, from.Offset + copied, from.Name},
                      {to.Fd, to.Offset + copied, to.Name}, slice, progress, pipe);
        // Only a hint: whatever fails here fails the flush too.
        CurrentFileIo().StartWriteback(to.Fd, to.Offset + copied, got);
        copied += got;
        if (got < slice) break;
    }
    return copied;
}

// Stages the entry's bytes in a file that takes its name only once the batch is flushed.
std::unique_ptr<StagedFile> WriteEntry(const CombinedFile& combined,
                                       const std::string& combinedPath, const ListedEntry& listed,
                                       SystemHandle folderFd, const std::string& DestFolder,
                                       EntryProgress& progress, bool startWriteOut) {
    const std::string& name = listed.FileName;
    const std::string path = JoinPath(DestFolder, name);
    auto output = std::make_unique<StagedFile>(folderFd, name, path);
    const FileEntry& entry = listed.Entry;
    const std::string reading = EntryBeingRead(combinedPath, name);
    const FileSpan from{combined.Fd.Get(), entry.DataPosition - 1, reading};
    const FileSpan to{output->Fd(), 0, path};
    const std::int64_t copied = startWriteOut
                                    ? CopyStartingWriteOut(from, to, entry.DataSize, progress)
                                    : CopyBytes(from, to, entry.DataSize, progress);
    if (copied < entry.DataSize) {
        throw Error("Cannot read " + reading + ": it became shorter while it was being extracted.");
    }
    return output;
}

void FlushData(const StagedFile& output) {
    if (CurrentFileIo().Sync(output.Fd()) != 0) {
        ThrowSystemError(WriteAction, output.FinalPath(), errno);
    }
}

// Returns false when a file turned up at a name whose files stay untouched.
// A name seen taken, and taken still, is replaced at once: trying it as a free name
// first would cost a link that fails, in the part of the run that names one at a time.
// A file left unflushed for a free name that turns out taken is flushed first:
// what it replaces must never give way to bytes not yet on the disk.
bool NameEntry(StagedFile& output, const std::string& name, SystemHandle folderFd,
               const ReplaceGuard& guard, bool untouched, const StagedEntry& staged) {
    // Checked again: the folder may have changed since the first write.
    std::optional<FileStatus> replaced;
    if (staged.SeenTaken) replaced = Existing(folderFd, name);
    if (!replaced) {
        // The bytes are flushed already, or need not be; the folder is flushed
        // once the batch has its names.
        if (output.TakeFreeName(false)) return true;
        if (untouched) return false;
        replaced = Existing(folderFd, name);
    }
    if (replaced) guard.Check(name, output.FinalPath(), *replaced);
    std::optional<std::uint32_t> mode;
    if (replaced && replaced->Kind == FileKind::File) mode = ModeKeptFrom(*replaced);
    if (!staged.Flushed) FlushData(output);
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
        // Small entries start for the disk once whole, below.
        const bool startWriteOut = !small && flushNewFiles_;
        staged.File = WriteEntry(combined_, combinedPath_, listed, folderFd_, destFolder_, entry,
                                 startWriteOut);
        staged.Progress.emplace(entry);
        // Looked up by the writers side by side, which also leaves the folder's
        // answer cached for the one that names them.
        staged.SeenTaken = !untouched_.Untouched(listed.FileName) &&
                           Existing(folderFd_, listed.FileName).has_value();
        const bool flushes = flushNewFiles_ || staged.SeenTaken;
        if (small) {
            // The disk starts on these bytes while the rest of the batch is
            // written, so its flush finds most of them written already. Only a
            // hint: whatever fails here fails that flush too.
            if (flushes) CurrentFileIo().StartWriteback(staged.File->Fd(), 0, 0);
            return;
        }
        if (flushes) {
            FlushData(*staged.File);
            staged.Flushed = true;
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
                                     untouched_.Untouched(listed.FileName), staged);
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

// The written files the batch's flush is for: all, or only those that replace one.
bool AnyToFlush(const std::vector<StagedEntry>& entries, bool flushNewFiles) {
    return std::any_of(entries.begin(), entries.end(), [flushNewFiles](const StagedEntry& entry) {
        return entry.File != nullptr && (flushNewFiles || entry.SeenTaken);
    });
}

void FlushBatch(std::vector<StagedEntry>& staged, SystemHandle folderFd,
                const std::string& DestFolder, WrittenBatch& batch) {
    Flush(CurrentFileIo().SyncFileSystem, folderFd, "write the files extracted into", DestFolder,
          batch);
    if (batch.Failure) return;
    for (StagedEntry& entry : staged) entry.Flushed = entry.File != nullptr;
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

void WriteOne(const Batch& range, std::size_t i, const BatchSetting& setting, StagedEntry& staged) {
    if (setting.Progress.IsAbandoned() || setting.Writer.Stopped()) return;
    const std::size_t planned = setting.Planned[range.First + i];
    setting.Writer.Write(range.First + i, setting.Listing.Entries[planned], staged, range.Small);
}

// Names wait on the folder and writes on the file system, so one worker names
// the batch in list order while the others write the next, which takes its
// names only once it is flushed in turn. What the naming stops or fails
// abandons those writes; what fails among them leaves this batch's names be.
void NameWhileWriting(std::span<const std::size_t> entries, std::vector<StagedEntry>& staged,
                      const Batch& next, WrittenBatch& following, const BatchSetting& setting) {
    following = WrittenBatch{std::vector<StagedEntry>(next.Count), nullptr};
    setting.Workers.Run(next.Count + 1, [&](std::size_t i) {
        if (i == 0) {
            NameInOrder(entries, setting.Listing, setting.Writer, staged);
        } else {
            WriteOne(next, i - 1, setting, following.Entries[i - 1]);
        }
    });
}

}  // namespace

WrittenBatch WriteBatch(const Batch& range, const BatchSetting& setting) {
    const std::span entries = setting.Planned.subspan(range.First, range.Count);
    WrittenBatch batch{std::vector<StagedEntry>(entries.size()), nullptr};
    setting.Workers.Run(entries.size(),
                        [&](std::size_t i) { WriteOne(range, i, setting, batch.Entries[i]); });
    return batch;
}

bool NameBatch(const Batch& range, bool last, WrittenBatch& batch, const Batch* next,
               WrittenBatch& following, const BatchSetting& setting) {
    EntryWriter& writer = setting.Writer;
    std::vector<StagedEntry>& staged = batch.Entries;
    bool nextWritten = false;
    if (range.Small && AnyWritten(staged)) {
        if (AnyToFlush(staged, writer.FlushesNewFiles())) {
            FlushBatch(staged, setting.FolderFd, setting.DestFolder, batch);
        }
        Attempt(batch, [&] { writer.CheckSourceHeldStill(); });
        if (batch.Failure) {
            for (StagedEntry& entry : staged) entry.File.reset();
            return false;
        }
        const auto entries = setting.Planned.subspan(range.First, range.Count);
        if (next && next->Small) {
            NameWhileWriting(entries, staged, *next, following, setting);
            nextWritten = true;
        } else {
            NameInOrder(entries, setting.Listing, writer, staged);
        }
    }
    // One flush of the folder, once the last batch has its names, makes them all certain.
    const bool ends = last || writer.Stopped() || setting.Progress.IsAbandoned() || batch.Failure;
    if (ends && writer.FlushesNewFiles() && Any(staged, &StagedEntry::Named)) {
        Flush(CurrentFileIo().Sync, setting.FolderFd, "write the folder", setting.DestFolder,
              batch);
    }
    return nextWritten;
}

}  // namespace modBinary
