#include "ProgressSummary.h"

void ProgressSummary::Start(std::int64_t totalBytes, std::size_t entryCount) {
    *this = {};
    shown_.Now.TotalBytes = totalBytes;
    shown_.Now.EntryCount = entryCount;
}

// Deleting goes one file after another, so its report already names the right one.
void ProgressSummary::Take(const modBinary::Progress& now) {
    shown_.Now = now;
    if (now.Deleting) return;
    if (now.EntryDone) {
        writing_.erase(now.EntryIndex);
        ++shown_.EntriesDone;
    } else {
        writing_.try_emplace(now.EntryIndex, now.EntryName);
    }
    // With nothing being written, the entry just finished stays named until the next starts.
    if (writing_.empty()) return;
    shown_.Now.EntryIndex = writing_.begin()->first;
    shown_.Now.EntryName = writing_.begin()->second;
}
