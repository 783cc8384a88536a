// What the progress dialog tells of a command whose entries may be written on
// several threads at once: one entry named steadily, the lowest-numbered still
// being written, while the others come and go, and how many are finished.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "modBinary.h"

struct ShownProgress {
    // Bytes and counts as last reported; EntryIndex and EntryName: the entry to name.
    modBinary::Progress Now;
    std::size_t EntriesDone = 0;
};

class ProgressSummary {
  public:
    void Start(std::int64_t totalBytes, std::size_t entryCount);
    // Every report, in the order the command made them.
    void Take(const modBinary::Progress& now);
    const ShownProgress& Shown() const { return shown_; }

  private:
    std::map<std::size_t, std::string> writing_;  // by entry index
    ShownProgress shown_;
};
