#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <map>
#include <optional>
#include <set>

#include "ByteTransfer.h"
#include "CombinedReader.h"
#include "DescriptorBudget.h"
#include "NumberText.h"
#include "OutOfMemory.h"
#include "Paths.h"
#include "ProgressTracker.h"
#include "ReplaceGuard.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "WorkerPool.h"
#include "modBinary.h"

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

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<struct stat> Existing(int folderFd, const std::string& name) {
    struct stat existing;
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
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

// What the run writes, and the names it leaves alone because a file is there.
// Of several entries with one name only the last is written: the file that
// writing them all in turn would leave.
struct ExtractPlan {
    std::vector<std::size_t> Entries;
    std::set<std::string> UntouchedNames;
};

// Everything that can be known to stand in the way is refused before the first write.
ExtractPlan PlanExtract(const CombinedListing& listing, const std::vector<std::size_t>& selected,
                        int folderFd, const std::string& DestFolder, const ReplaceGuard& guard,
                        bool keepOldFiles) {
    ExtractPlan plan;
    std::map<std::string, std::size_t> lastOfName;
    for (const std::size_t index : selected) lastOfName[listing.Entries[index].FileName] = index;
    for (const std::size_t index : selected) {
        const std::string& name = listing.Entries[index].FileName;
        if (lastOfName[name] != index) continue;
        if (const auto existing = Existing(folderFd, name)) {
            if (keepOldFiles) {
                plan.UntouchedNames.insert(name);
                continue;
            }
            guard.Check(name, JoinPath(DestFolder, name), *existing);
        }
        plan.Entries.push_back(index);
    }
    return plan;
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

// Returns false when, with old files left untouched, one turned up at the name meanwhile.
bool ExtractEntry(const CombinedFile& combined, const std::string& combinedPath,
                  const ListedEntry& listed, int folderFd, const std::string& DestFolder,
                  const ReplaceGuard& guard, bool keepOldFiles, EntryProgress& progress) {
    const std::string& name = listed.FileName;
    const std::string path = JoinPath(DestFolder, name);
    StagedFile output(folderFd, name, path);
    const FileEntry& entry = listed.Entry;
    const std::string reading = EntryBeingRead(combinedPath, name);
    const std::int64_t copied = CopyBytes({combined.Fd.Get(), entry.DataPosition - 1, reading},
                                          {output.Fd(), 0, path}, entry.DataSize, progress);
    if (copied < entry.DataSize) {
        throw Error("Cannot read " + reading + ": it became shorter while it was being extracted.");
    }
    if (output.TakeFreeName(false)) return true;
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

void ReportUntouched(const std::set<std::string>& untouched, const std::string& DestFolder) {
    if (untouched.empty()) return;
    std::string names;
    for (const std::string& name : untouched) names += (names.empty() ? "" : ", ") + name;
    throw Error("Left " + Grouped(untouched.size()) + (untouched.size() == 1 ? " file" : " files") +
                " in " + DestFolder + " as " + (untouched.size() == 1 ? "it was" : "they were") +
                ", since " + (untouched.size() == 1 ? "it" : "they") +
                " already existed: " + names + ".");
}

struct EntryResult {
    bool FoundTaken = false;  // with old files left untouched, one turned up at the name meanwhile
    std::exception_ptr Failure;
};

// One worker's part: any failure abandons the copies the others have running,
// which discard their entries at their next chunk.
class EntryWriter {
  public:
    EntryWriter(const CombinedFile& combined, const std::string& combinedPath, int folderFd,
                const std::string& destFolder, const ReplaceGuard& guard, bool keepOldFiles,
                ProgressTracker& progress)
        : combined_(combined),
          combinedPath_(combinedPath),
          folderFd_(folderFd),
          destFolder_(destFolder),
          guard_(guard),
          keepOldFiles_(keepOldFiles),
          progress_(progress) {}

    void Write(std::size_t order, const ListedEntry& listed, EntryResult& result) {
        try {
            EntryProgress entry = progress_.Begin(order, listed.FileName, listed.Entry.DataSize);
            const bool written = ExtractEntry(combined_, combinedPath_, listed, folderFd_,
                                              destFolder_, guard_, keepOldFiles_, entry);
            result.FoundTaken = !written;
            entry.End(written);
        } catch (const StoppedError&) {
            stopped_ = true;
            progress_.Abandon();
        } catch (const Abandoned&) {
        } catch (...) {
            result.Failure = std::current_exception();
            progress_.Abandon();
        }
    }
    bool Stopped() const { return stopped_; }

  private:
    const CombinedFile& combined_;
    const std::string& combinedPath_;
    int folderFd_;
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
        throw ExtractFailedError(error.what(), filesDone, count);
    }
}

void Extract(const std::string& CombinedPath, const std::string& DestFolder,
             const ExtractOptions& Options) {
    const unsigned writerBudget = ExtractWorkerBudget(CombinedPath);
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    const std::vector<std::size_t> selected = SelectedEntries(listing, Options.Only, CombinedPath);
    const FileDescriptor folder(::open(DestFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    const ReplaceGuard guard(combined.Id, Options.KeepPrograms, Options.OwnFiles);
    ExtractPlan plan =
        PlanExtract(listing, selected, folder.Get(), DestFolder, guard, Options.KeepOldFiles);

    const std::size_t count = plan.Entries.size();
    const std::int64_t bytes = DataBytes(listing, plan.Entries);
    ProgressTracker progress(Options.Observer, bytes, count, true);
    EntryWriter writer(combined, CombinedPath, folder.Get(), DestFolder, guard,
                       Options.KeepOldFiles, progress);
    std::vector<EntryResult> results(count);
    WorkerPool workers(WorkerCount(Options.Workers, bytes, count, writerBudget));
    workers.Run(count, [&](std::size_t i) {
        if (!progress.IsAbandoned()) writer.Write(i, listing.Entries[plan.Entries[i]], results[i]);
    });

    for (const EntryResult& result : results) {
        if (result.Failure) ThrowCountingDone(result.Failure, progress.FilesDone(), count);
    }
    if (writer.Stopped()) throw StoppedError(progress.FilesDone(), count);
    for (std::size_t i = 0; i < count; ++i) {
        if (results[i].FoundTaken) {
            plan.UntouchedNames.insert(listing.Entries[plan.Entries[i]].FileName);
        }
    }
    ReportUntouched(plan.UntouchedNames, DestFolder);
}

void WriteEntriesTo(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                    int OutputFd, ProgressObserver* Observer) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    CheckIndexes(listing, Entries, CombinedPath);
    ProgressTracker progress(Observer, DataBytes(listing, Entries), Entries.size(), true);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const ListedEntry& listed = listing.Entries[Entries[i]];
        EntryProgress entry = progress.Begin(i, listed.FileName, listed.Entry.DataSize);
        const std::string reading = EntryBeingRead(CombinedPath, listed.FileName);
        CopyToStream({combined.Fd.Get(), listed.Entry.DataPosition - 1, reading}, OutputFd,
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
                  int OutputFd, ProgressObserver* Observer) {
    WithOutOfMemoryAsError("extract", CombinedPath,
                           [&] { WriteEntriesTo(CombinedPath, Entries, OutputFd, Observer); });
}

}  // namespace modBinary
