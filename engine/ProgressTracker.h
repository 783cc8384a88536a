// Keeps an observer up to date and stops the command when it asks; without an
// observer every call is a test and a return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

class ProgressTracker {
  public:
    ProgressTracker(ProgressObserver* observer, std::int64_t totalBytes, std::size_t entryCount);

    // Each throws StoppedError when the observer asks to stop.
    void BeginEntry(std::size_t index, std::string_view name, std::int64_t size);
    // Reports every half MiB and at the entry's last byte.
    void Advance(std::int64_t bytes);
    // Reports the entry's end; Kept counts it among the files a stop leaves done.
    void EndEntry(bool kept);

  private:
    void Report();
    void StopIfAsked() const;

    ProgressObserver* observer_;
    Progress now_;
    std::int64_t reportedAt_ = 0;
    std::int64_t entryEnd_ = 0;
    std::size_t filesKept_ = 0;
};

}  // namespace modBinary
