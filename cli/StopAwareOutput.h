// Writing to standard output or standard error with a stop in view: a reader
// that stops reading, or a terminal held with Ctrl-S, never holds the program
// past a stop signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modBinary.h"

enum class WriteOutcome {
    Written,
    Stopped,  // a stop signal came while the output could take nothing
    Closed,   // no one reads the output any more
    Failed,   // the system refused the bytes; Error() says why
};

class StopAwareOutput {
  public:
    // Fd stays open and is not owned.
    explicit StopAwareOutput(modBinary::SystemHandle fd);

    // All of Bytes, waiting for room only until a stop signal comes. Once the
    // output is Closed or Failed, every later call returns that at once.
    WriteOutcome Write(std::string_view bytes);
    WriteOutcome Outcome() const { return outcome_; }
    int Error() const { return error_; }
    std::int64_t BytesWritten() const { return written_; }

  private:
    // Bytes written at once, or -1 with errno set: EAGAIN or EINTR where the
    // output has no room yet.
    long WriteSome(std::string_view bytes);
    // False once a stop signal has come.
    bool WaitForRoom();

    modBinary::SystemHandle fd_;
    // A pipe or terminal is written through a description of its own that never
    // blocks, so that other users of the same one keep theirs as it was.
    modBinary::FileHandle nonBlocking_;
    bool socket_ = false;
    WriteOutcome outcome_ = WriteOutcome::Written;
    int error_ = 0;
    std::int64_t written_ = 0;
};

// Fd is one that a reader drains, a pipe, terminal or socket, which may keep a writer waiting.
bool WaitsForAReader(modBinary::SystemHandle fd);
