// The sources of a stretch of the plan, copied together. Small sources, next to
// one another or not, are read side by side on a pool's threads and written in
// as few writes as their places allow: their cost is in the system calls that
// open and read each, which threads share out. A large source among them goes
// through the kernel straight to its place, through one pipe for all of them,
// and does not end the batch.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "combine/CombinePlan.h"
#include "shared/ByteTransfer.h"
#include "shared/ProgressTracker.h"
#include "shared/WorkerPool.h"

namespace modBinary {

class SourceBatch {
  public:
    // A batch holds at most MaxSources, each of whose folders stays open until
    // Flush. Durable: the output is to be flushed once written, and the disk
    // is set to work on what is written as it comes, beside the copying.
    SourceBatch(SystemHandle output, const std::string& outputName, std::size_t maxSources,
                bool durable);

    bool Fits(std::int64_t size) const;
    // Source Index of the plan goes at Offset of the output, after every source
    // added before it; its folder's descriptor must stay open until Flush.
    void Add(const PlannedSource& source, std::size_t index, SystemHandle folder,
             std::int64_t offset);
    // Copies what was added, reporting it in list order; throws the failure of
    // the first source that failed.
    void Flush(WorkerPool& pool, ProgressTracker& progress);

  private:
    struct Member {
        const PlannedSource* Source;
        std::size_t Index;
        SystemHandle Folder;
        std::int64_t Offset;  // in the output
        bool Small;
        std::size_t Slot;  // a small one's, in the buffer, with one byte to spare after it
        std::exception_ptr Failure;
    };
    void Read(Member& member);
    void CopyLarge(const Member& member, ProgressTracker& progress);
    void WriteSmall();
    void StartWriteback(std::int64_t offset, std::int64_t count) const;

    SystemHandle output_;
    const std::string& outputName_;
    std::size_t maxSources_;
    bool durable_;
    std::int64_t bytes_ = 0;  // of the small ones
    std::vector<Member> members_;
    std::vector<Member*> small_;
    std::vector<unsigned char> buffer_;
    KernelPipe pipe_;
};

}  // namespace modBinary
