// What stopped runs left in the folders a command worked in, and the engine
// could not remove: the user hears of each once the command has ended.
#pragma once

#include <ostream>

#include "modBinary.h"

class LeftoverWarnings {
  public:
    explicit LeftoverWarnings(std::ostream& err) : err_(err) {}
    ~LeftoverWarnings();
    LeftoverWarnings(const LeftoverWarnings&) = delete;
    LeftoverWarnings& operator=(const LeftoverWarnings&) = delete;

    // For the engine's options to fill.
    modBinary::LeftoverLines* Lines() { return &lines_; }

  private:
    std::ostream& err_;
    modBinary::LeftoverLines lines_;
};
