/*
 * Gathers sources through Add and copies them to their offsets in the output when Flush is called.
 * Small ones are read through the worker pool into one buffer and written in joined runs; large
 * ones are streamed one after another by the thread that calls Flush. Add does not check the
 * limits itself, so Fits has to be asked first. A source that no longer matches its plan ends the
 * flush with an Error.
 */
#include "combine/SourceBatch.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/FileIo.h"

namespace modBinary {
namespace {

constexpr std::int64_t MaxBytes = std::int64_t{4} << 20;
// A large source is handed to the disk in runs of this size as it is copied.
constexpr std::int64_t WritebackRun = std::int64_t{8} << 20;

}  // namespace

SourceBatch::SourceBatch(SystemHandle output, const std::string& outputName, std::size_t maxSources,
                         bool durable)
    : output_(output), outputName_(outputName), maxSources_(maxSources), durable_(durable) {}

// A large source takes no room in the buffer, so only the number of sources limits it; a small one
// must also keep the sum within 4 MiB.
bool SourceBatch::Fits(std::int64_t size) const {
    return members_.size() < maxSources_ && (size > SmallCopy || bytes_ + size <= MaxBytes);
}

// Keeps a pointer to the source, so the plan must stay in place until Flush is done.
void SourceBatch::Add(const PlannedSource& source, std::size_t index, SystemHandle folder,
                      std::int64_t offset) {
    const std::int64_t size = source.Content.Size;
    const bool small = size <= SmallCopy;
    const std::size_t slot = static_cast<std::size_t>(bytes_) + small_.size();
    members_.push_back({&source, index, folder, offset, small, slot, nullptr});
    if (small) bytes_ += size;
}

void SourceBatch::Read(Member& member) {
    try {
        const FileHandle fd = OpenPlanned(*member.Source, member.Folder);
        const auto size = static_cast<std::size_t>(member.Source->Content.Size);
        const std::span slot = std::span(buffer_).subspan(member.Slot, size + 1);
        const SourceEnd end = ReadWholeSource({fd.Get(), 0, member.Source->Path}, slot);
        CheckWhole(*member.Source, end, fd.Get());
    } catch (...) {
        // Kept with its member instead of leaving the pool, so Flush reports failures in the order
        // of the sources, not in the order the reads happened to end.
        member.Failure = std::current_exception();
    }
}

void SourceBatch::CopyLarge(const Member& member, ProgressTracker& progress) {
    const PlannedSource& source = *member.Source;
    const FileHandle fd = OpenPlanned(source, member.Folder);
    const std::int64_t size = source.Content.Size;
    EntryProgress entry = progress.Begin(member.Index, source.Place.Name, size);
    // A source of 20 MiB goes in runs of 8, 8 and 4 MiB.
    for (std::int64_t at = 0; at < size; at += WritebackRun) {
        const std::int64_t run = std::min(size - at, WritebackRun);
        const FileSpan from{fd.Get(), at, source.Path};
        if (CopyBytes(from, {output_, member.Offset + at, outputName_}, run, entry, pipe_) < run) {
            // CheckWhole throws for Shorter in every case, so the loop does not go on after a
            // short copy.
            CheckWhole(source, SourceEnd::Shorter, fd.Get());
        }
        StartWriteback(member.Offset + at, run);
    }
    // The loop stops at the planned size, so bytes beyond it show up only through this check.
    CheckWhole(source, EndAt({fd.Get(), 0, source.Path}, size), fd.Get());
    entry.End(true);
}

// Closes the gaps the spare bytes left, and writes each run of small sources
// that stand next to one another in the output in one go.
void SourceBatch::WriteSmall() {
    std::size_t end = 0;
    std::size_t runStart = 0;
    std::int64_t runOffset = 0;
    const auto writeRun = [&] {
        if (end == runStart) return;
        WriteAllAt({output_, runOffset, outputName_},
                   std::span(buffer_).subspan(runStart, end - runStart));
        StartWriteback(runOffset, static_cast<std::int64_t>(end - runStart));
    };
    for (const Member* member : small_) {
        // A large source between two small ones makes the offset jump, which ends the run: 100
        // bytes at 5,000 join a neighbour at 5,100 but not one at 9,000,000.
        if (member->Offset != runOffset + static_cast<std::int64_t>(end - runStart)) {
            writeRun();
            runStart = end;
            runOffset = member->Offset;
        }
        const auto size = static_cast<std::size_t>(member->Source->Content.Size);
        // The ranges may overlap, hence memmove. Members are taken in slot order, so data moves
        // towards the front and does not cover a source still to be moved.
        std::memmove(buffer_.data() + end, buffer_.data() + member->Slot, size);
        end += size;
    }
    writeRun();
}

// Only a start: the flush after the copy is what makes the bytes certain. A
// refusal costs nothing but the overlap.
void SourceBatch::StartWriteback(std::int64_t offset, std::int64_t count) const {
    if (durable_) CurrentFileIo().StartWriteback(output_, offset, count);
}

void SourceBatch::Flush(WorkerPool& pool, ProgressTracker& progress) {
    if (members_.empty()) return;
    for (Member& member : members_) {
        if (member.Small) small_.push_back(&member);
    }
    // Sized before the pool starts, because the readers hold spans into the buffer that a later
    // resize could leave dangling.
    buffer_.resize(static_cast<std::size_t>(bytes_) + small_.size());
    pool.Run(small_.size(), [this](std::size_t i) { Read(*small_[i]); });
    for (const Member& member : members_) {
        if (!member.Small) {
            CopyLarge(member, progress);
            continue;
        }
        if (member.Failure) std::rethrow_exception(member.Failure);
        const std::int64_t size = member.Source->Content.Size;
        EntryProgress entry = progress.Begin(member.Index, member.Source->Place.Name, size);
        entry.Advance(size);
        entry.End(true);
    }
    WriteSmall();
    // Both lists go together, since small_ points into members_.
    members_.clear();
    small_.clear();
    bytes_ = 0;
}

}  // namespace modBinary
