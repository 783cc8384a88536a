/*
 * Gathers the bytes of sources that lie end to end in the output and writes each run at once. Add
 * flushes by itself on a gap or when the next source would pass Capacity; the last run waits for
 * the caller's Flush.
 */
#include "WriteBatch.h"

#include <span>

namespace modBinary {
namespace {

constexpr std::size_t Capacity = std::size_t{1} << 20;

}  // namespace

WriteBatch::WriteBatch(int outputFd, const std::string& outputName)
    : outputFd_(outputFd), outputName_(outputName) {}

SourceEnd WriteBatch::Add(const FileSpan& source, std::int64_t count, std::int64_t offset) {
    const auto size = static_cast<std::size_t>(count);
    const bool follows = offset == offset_ + static_cast<std::int64_t>(bytes_.size());
    if (!follows || bytes_.size() + size > Capacity) Flush();
    if (bytes_.empty()) offset_ = offset;
    const std::size_t start = bytes_.size();
    // The spare byte leaves room to notice a source longer than Count.
    bytes_.resize(start + size + 1);
    const SourceEnd end = ReadWholeSource(source, std::span(bytes_).subspan(start));
    // A source of the wrong length is dropped whole, so a later Flush writes only exact ones.
    bytes_.resize(end == SourceEnd::Exact ? start + size : start);
    return end;
}

void WriteBatch::Flush() {
    if (!bytes_.empty()) WriteAllAt({outputFd_, offset_, outputName_}, bytes_);
    bytes_.clear();
}

}  // namespace modBinary
