// Tells, from the progress a command reports, when each entry's bytes are all
// through, so that -v can name it then.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "modBinary.h"

class FinishedEntries {
  public:
    // The entry this report shows finished: the one before, when it is about the next.
    std::optional<std::string> Heard(const modBinary::Progress& now);
    // The entry the last report was about, when the command ended with all of its
    // bytes through and was not stopped (a stopped entry is discarded).
    std::optional<std::string> LastAtEnd(bool stopped) const;

  private:
    std::optional<modBinary::Progress> current_;  // the last report
    std::size_t reportsOfCurrent_ = 0;
};
