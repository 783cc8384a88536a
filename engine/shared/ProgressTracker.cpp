/*
 * Turns the byte counts of copies into calls on one observer. Begin hands out an EntryProgress,
 * whose Advance gathers bytes and passes them in larger lots to Report, where the mutex guards the
 * running totals and the observer's turn; End sends the rest.
 */
#include "shared/ProgressTracker.h"

#include <utility>

namespace modBinary {
namespace {

// Copies move at most 1 MiB at a time, so reporting from half of it on keeps
// every gap within 1 MiB.
constexpr std::int64_t ReportEvery = std::int64_t{1} << 19;

}  // namespace

ProgressTracker::ProgressTracker(ProgressObserver* observer, std::int64_t totalBytes,
                                 std::size_t entryCount, bool countsFiles)
    : observer_(observer), entryCount_(entryCount), countsFiles_(countsFiles) {
    now_.TotalBytes = totalBytes;
    now_.EntryCount = entryCount;
    if (observer_) observer_->Started(totalBytes, entryCount);
}

void ProgressTracker::ThrowIfAbandoned() const {
    if (abandoned_.load(std::memory_order_relaxed)) throw Abandoned{};
}

void ProgressTracker::Report(const EntryProgress& entry, std::int64_t bytes, bool ask, bool done) {
    const std::lock_guard lock(mutex_);
    now_.BytesDone += bytes;
    now_.EntryIndex = entry.index_;
    now_.EntryName = entry.name_;
    now_.EntryDone = done;
    observer_->Progressed(now_);
    // Thrown once the bytes are counted and the observer told; unwinding releases the mutex.
    if (ask && observer_->StopRequested()) throw StoppedError(filesDone_, entryCount_);
}

EntryProgress ProgressTracker::Begin(std::size_t index, std::string_view name, std::int64_t size,
                                     bool held) {
    ThrowIfAbandoned();
    EntryProgress entry(*this, index, name, size, held);
    if (observer_ && !held) Report(entry, 0, true);
    return entry;
}

EntryProgress::EntryProgress(ProgressTracker& tracker, std::size_t index, std::string_view name,
                             std::int64_t size, bool held)
    : tracker_(tracker), held_(held), index_(index), name_(name), left_(size) {}

void EntryProgress::Advance(std::int64_t bytes) {
    // Comes before the observer test, so an abandoned copy ends even when nobody is watching.
    tracker_.ThrowIfAbandoned();
    left_ -= bytes;
    if (!tracker_.observer_) return;
    unreported_ += bytes;
    // A 700 KiB entry in 300 KiB chunks stays quiet at 300, reports 600, then its last 100 because
    // left_ is 0.
    if (held_ || (unreported_ < ReportEvery && left_ > 0)) return;
    tracker_.Report(*this, std::exchange(unreported_, 0), true);
}

void EntryProgress::Announce() {
    if (tracker_.observer_) tracker_.Report(*this, 0, true);
}

// Not asked here: the entry is complete, and stopping after the last would stop nothing.
void EntryProgress::End(bool done) {
    // Raised outside the mutex, hence atomic, and before the report, so a stop thrown by another
    // copy afterwards counts this file.
    if (done && tracker_.countsFiles_) ++tracker_.filesDone_;
    if (tracker_.observer_) tracker_.Report(*this, std::exchange(unreported_, 0), false, done);
}

}  // namespace modBinary
