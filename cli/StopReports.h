// How a stopped command ends: what korvanel-cli says and the status it exits with.
#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "modBinary.h"

class CommandStopped : public std::exception {
  public:
    // Message empty: nothing is said.
    CommandStopped(std::string message, int status)
        : message_(std::move(message)), status_(status) {}
    const char* what() const noexcept override { return message_.c_str(); }
    int Status() const { return status_; }

  private:
    std::string message_;
    int status_;
};

// Stopped by a stop signal or, failing that, by the end of the reader of standard output.
CommandStopped StoppedCommand(const modBinary::StoppedError& stopped);
CommandStopped StoppedDeleting(const modBinary::StoppedWhileDeletingError& stopped);
CommandStopped StoppedWritingOut(std::size_t entriesWritten, std::size_t entryCount);
// extract -O whose reader went away: the reader has what it wanted, as with cat.
CommandStopped ReaderGone();
