// Keeps an observer up to date and stops the command when it asks; without an
// observer every call is a test and a return. Entries may be copied on several
// threads at once: each copy reports through its own EntryProgress.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

class ProgressTracker;

// One entry's copy, on one thread. Throws StoppedError when the observer asks to
// stop, and Abandoned once the tracker is abandoned.
class EntryProgress {
  public:
    // Reports every half MiB and at the entry's last byte.
    void Advance(std::int64_t bytes);
    // Reports the start of a held entry, once it is written, and asks whether to stop.
    void Announce();
    // Reports the end: Done when the entry's work is all there (for an extract,
    // its file), which counts it among the files a stop of an extract leaves.
    // A held entry reports nothing before, so the observer hears it all here.
    void End(bool done);

  private:
    friend class ProgressTracker;
    EntryProgress(ProgressTracker& tracker, std::size_t index, std::string_view name,
                  std::int64_t size, bool held);
    ProgressTracker& tracker_;
    bool held_;
    std::size_t index_;
    std::string_view name_;
    std::int64_t left_;
    std::int64_t unreported_ = 0;
};

// Thrown into the copies still running once another has failed or been stopped.
struct Abandoned {};

class ProgressTracker {
  public:
    // CountsFiles: each entry done leaves a file, as in an extract, and counts among FilesDone.
    ProgressTracker(ProgressObserver* observer, std::int64_t totalBytes, std::size_t entryCount,
                    bool countsFiles);

    // Held: the entry is reported only when it ends, as entries written in a
    // batch end in order only once the whole batch is written.
    EntryProgress Begin(std::size_t index, std::string_view name, std::int64_t size,
                        bool held = false);
    // Every copy still running ends at its next chunk.
    void Abandon() { abandoned_ = true; }
    bool IsAbandoned() const { return abandoned_; }
    std::size_t FilesDone() const { return filesDone_; }
    std::size_t EntryCount() const { return entryCount_; }

  private:
    friend class EntryProgress;
    void Report(const EntryProgress& entry, std::int64_t bytes, bool ask, bool done = false);
    void ThrowIfAbandoned() const;

    ProgressObserver* observer_;
    const std::size_t entryCount_;
    const bool countsFiles_;
    std::atomic<bool> abandoned_{false};
    std::atomic<std::size_t> filesDone_{0};
    std::mutex mutex_;  // the observer hears one call at a time
    Progress now_;
};

}  // namespace modBinary
