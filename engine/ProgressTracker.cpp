#include "ProgressTracker.h"

#include <string>

namespace modBinary {
namespace {

// Copies move at most 1 MiB at a time, so reporting from half of it on keeps
// every gap within 1 MiB.
constexpr std::int64_t ReportEvery = std::int64_t{1} << 19;

std::string StoppedMessage(std::size_t filesDone, std::size_t fileCount) {
    if (filesDone == 0) return "Stopped; nothing was written.";
    return "Stopped after " + std::to_string(filesDone) + " of " + std::to_string(fileCount) +
           " files.";
}

}  // namespace

StoppedError::StoppedError(std::size_t FilesDone, std::size_t FileCount)
    : Error(StoppedMessage(FilesDone, FileCount)), FilesDone(FilesDone), FileCount(FileCount) {}

ProgressTracker::ProgressTracker(ProgressObserver* observer, std::int64_t totalBytes,
                                 std::size_t entryCount)
    : observer_(observer) {
    now_.TotalBytes = totalBytes;
    now_.EntryCount = entryCount;
    if (observer_) observer_->Started(totalBytes, entryCount);
}

void ProgressTracker::StopIfAsked() const {
    if (observer_->StopRequested()) throw StoppedError(filesKept_, now_.EntryCount);
}

void ProgressTracker::Report() {
    reportedAt_ = now_.BytesDone;
    observer_->Progressed(now_);
}

void ProgressTracker::BeginEntry(std::size_t index, std::string_view name, std::int64_t size) {
    if (!observer_) return;
    entryEnd_ = now_.BytesDone + size;
    now_.EntryIndex = index;
    now_.EntryName = name;
    Report();
    StopIfAsked();
}

void ProgressTracker::Advance(std::int64_t bytes) {
    if (!observer_) return;
    now_.BytesDone += bytes;
    if (now_.BytesDone - reportedAt_ < ReportEvery && now_.BytesDone < entryEnd_) return;
    Report();
    StopIfAsked();
}

// Not asked here: the entry is complete, and stopping after the last would stop nothing.
void ProgressTracker::EndEntry(bool kept) {
    if (kept) ++filesKept_;
    if (observer_) Report();
}

}  // namespace modBinary
