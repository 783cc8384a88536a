// Small sources, next to one another in the output, read side by side on a
// pool's threads and written in one go: their cost is in the system calls
// that open and read each, which threads share out.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "ProgressTracker.h"
#include "SourcePlan.h"
#include "WorkerPool.h"

namespace modBinary {

class SourceBatch {
  public:
    // A batch holds at most MaxSources, each of whose folders stays open until Flush.
    SourceBatch(int outputFd, const std::string& outputName, std::size_t maxSources);

    bool Fits(std::int64_t size) const;
    // Source Index of the plan goes at Offset of the output, right after the
    // last one added; its folder's descriptor must stay open until Flush.
    void Add(const PlannedSource& source, std::size_t index, int folderFd, std::int64_t offset);
    // Reads what was added, reports it in list order and writes it; throws the
    // failure of the first source that failed.
    void Flush(WorkerPool& pool, ProgressTracker& progress);

  private:
    struct Member {
        const PlannedSource* Source;
        std::size_t Index;
        int FolderFd;
        std::size_t Slot;  // in the buffer, with one byte to spare after it
        std::exception_ptr Failure;
    };
    void Read(Member& member);
    std::size_t Compact();

    int outputFd_;
    const std::string& outputName_;
    std::size_t maxSources_;
    std::int64_t offset_ = 0;
    std::int64_t bytes_ = 0;
    std::vector<Member> members_;
    std::vector<unsigned char> buffer_;
};

}  // namespace modBinary
