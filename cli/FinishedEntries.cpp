#include "FinishedEntries.h"

std::optional<std::string> FinishedEntries::Heard(const modBinary::Progress& now) {
    std::optional<std::string> finished;
    if (current_ && current_->EntryIndex != now.EntryIndex) {
        finished = current_->EntryName;
        reportsOfCurrent_ = 0;
    }
    current_ = now;
    ++reportsOfCurrent_;
    return finished;
}

// The first report of an entry is its start, which for an empty last entry
// also shows every byte through.
std::optional<std::string> FinishedEntries::LastAtEnd(bool stopped) const {
    if (stopped || !current_ || reportsOfCurrent_ < 2) return std::nullopt;
    if (current_->BytesDone != current_->TotalBytes) return std::nullopt;
    return current_->EntryName;
}
