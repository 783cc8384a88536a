/*
 * Gathers sources that lie back to back in the output, reads them in parallel into one buffer and
 * writes them with a single call. Add only records a source and its slot. Flush sizes the buffer
 * and has the pool run Read once per member; then, on the calling thread, it rethrows the first
 * failure in list order or reports progress, closes the gaps and writes. A failed source therefore
 * keeps the whole batch from being written.
 */
#include "SourceBatch.h"

#include <cstring>
#include <span>

namespace modBinary {
namespace {

constexpr std::int64_t MaxBytes = std::int64_t{1} << 20;

}  // namespace

SourceBatch::SourceBatch(int outputFd, const std::string& outputName, std::size_t maxSources)
    : outputFd_(outputFd), outputName_(outputName), maxSources_(maxSources) {}

bool SourceBatch::Fits(std::int64_t size) const {
    return members_.size() < maxSources_ && bytes_ + size <= MaxBytes;
}

void SourceBatch::Add(const PlannedSource& source, std::size_t index, int folderFd,
                      std::int64_t offset) {
    if (members_.empty()) offset_ = offset;
    // Each earlier member has one spare byte, so after sources of 10 and 20 bytes the third slot
    // starts at 30 + 2 = 32.
    const std::size_t slot = static_cast<std::size_t>(bytes_) + members_.size();
    members_.push_back({&source, index, folderFd, slot, nullptr});
    bytes_ += source.Content.st_size;
}

void SourceBatch::Read(Member& member) {
    try {
        const FileDescriptor fd = OpenPlanned(*member.Source, member.FolderFd);
        const auto size = static_cast<std::size_t>(member.Source->Content.st_size);
        const std::span slot = std::span(buffer_).subspan(member.Slot, size + 1);
        const SourceEnd end = ReadWholeSource({fd.Get(), 0, member.Source->Path}, slot);
        CheckWhole(*member.Source, end, fd.Get());
    } catch (...) {
        // An exception that left a pool thread would end the process, so it is kept for Flush to
        // rethrow.
        member.Failure = std::current_exception();
    }
}

// Closes the gaps the spare bytes left.
std::size_t SourceBatch::Compact() {
    std::size_t end = 0;
    for (const Member& member : members_) {
        const auto size = static_cast<std::size_t>(member.Source->Content.st_size);
        // Two 10-byte sources at slots 0 and 11 end up at 0 and 10; such ranges overlap, which
        // memmove allows and memcpy does not.
        std::memmove(buffer_.data() + end, buffer_.data() + member.Slot, size);
        end += size;
    }
    return end;
}

void SourceBatch::Flush(WorkerPool& pool, ProgressTracker& progress) {
    if (members_.empty()) return;
    buffer_.resize(static_cast<std::size_t>(bytes_) + members_.size());
    pool.Run(members_.size(), [this](std::size_t i) { Read(members_[i]); });
    for (const Member& member : members_) {
        if (member.Failure) std::rethrow_exception(member.Failure);
        const std::int64_t size = member.Source->Content.st_size;
        EntryProgress entry = progress.Begin(member.Index, member.Source->Place.Name, size);
        entry.Advance(size);
        entry.End(true);
    }
    WriteAllAt({outputFd_, offset_, outputName_}, std::span(buffer_).first(Compact()));
    members_.clear();
    bytes_ = 0;
}

}  // namespace modBinary
