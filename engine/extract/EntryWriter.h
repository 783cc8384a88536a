// Writing an extract's entries and giving them their names: each entry is
// staged whole in its folder, and takes its name only once its bytes are on
// the disk, a batch of small ones after one flush of the file system, a large
// one after its own; the folder is flushed once the last has its name.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "extract/ExtractBatches.h"
#include "extract/ReplaceGuard.h"
#include "extract/UntouchedFiles.h"
#include "format/CombinedReader.h"
#include "modBinary.h"
#include "platform/StagedFile.h"
#include "shared/ProgressTracker.h"
#include "shared/WorkerPool.h"

namespace modBinary {

// What a read failure calls the combined file: the entry it was reading too.
std::string EntryBeingRead(const std::string& combinedPath, const std::string& name);

// One entry of a batch, from its write to its name.
struct StagedEntry {
    std::unique_ptr<StagedFile> File;  // written whole, waiting for its name
    std::optional<EntryProgress> Progress;
    bool SeenTaken = false;  // a file stood at the name once the bytes were written
    bool Named = false;
    bool FoundTaken = false;  // a file turned up meanwhile at a name whose files stay untouched
    std::exception_ptr Failure;
};

// One worker's part: any failure abandons the copies the others have running,
// which discard their entries at their next chunk.
class EntryWriter {
  public:
    EntryWriter(const CombinedFile& combined, const std::string& combinedPath,
                SystemHandle folderFd, const std::string& destFolder, const ReplaceGuard& guard,
                const UntouchedFiles& untouched, ProgressTracker& progress)
        : combined_(combined),
          combinedPath_(combinedPath),
          folderFd_(folderFd),
          destFolder_(destFolder),
          guard_(guard),
          untouched_(untouched),
          progress_(progress) {}

    // A small entry waits for its batch's flush; a large one is flushed and named at once.
    void Write(std::size_t order, const ListedEntry& listed, StagedEntry& staged, bool small);

    // Names a written file even after another failed or was stopped: it is complete.
    void Name(const ListedEntry& listed, StagedEntry& staged);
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
    const UntouchedFiles& untouched_;
    ProgressTracker& progress_;
    std::atomic<bool> stopped_{false};
};

struct WrittenBatch {
    std::vector<StagedEntry> Entries;
    // A flush failed or the combined file changed: no file of the batch takes a name after.
    std::exception_ptr Failure;
};

// No name may reach the disk before the bytes it names, and the folder is
// flushed once they all have theirs. What a failure or a stop leaves
// unwritten is discarded; what is written still takes its name.
WrittenBatch WriteBatch(const Batch& range, bool last, std::span<const std::size_t> planned,
                        const CombinedListing& listing, EntryWriter& writer, WorkerPool& workers,
                        const ProgressTracker& progress, SystemHandle folderFd,
                        const std::string& DestFolder);

}  // namespace modBinary
