// Standard output and standard error, as std::cout and std::cerr, written with a
// stop in view while a command runs.
#pragma once

#include <array>
#include <streambuf>

#include "StopAwareOutput.h"

class StopAwareStreamBuffer : public std::streambuf {
  public:
    // ByLine: each line leaves in one write once it is complete, as a message
    // must to reach a reader whole.
    StopAwareStreamBuffer(modBinary::SystemHandle fd, bool byLine);
    StopAwareStreamBuffer(const StopAwareStreamBuffer&) = delete;
    StopAwareStreamBuffer& operator=(const StopAwareStreamBuffer&) = delete;

    const StopAwareOutput& Output() const { return output_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool Drain();

    StopAwareOutput output_;
    bool byLine_;
    std::array<char, 4096> buffer_{};
};

// While it lives, std::cout and std::cerr write through stop-aware buffers.
class StopAwareStreams {
  public:
    StopAwareStreams();
    StopAwareStreams(const StopAwareStreams&) = delete;
    StopAwareStreams& operator=(const StopAwareStreams&) = delete;
    ~StopAwareStreams();

    // How the writing to standard output has gone so far.
    WriteOutcome OutputOutcome() const { return out_.Output().Outcome(); }

  private:
    StopAwareStreamBuffer out_;
    StopAwareStreamBuffer err_;
    std::streambuf* originalOut_;
    std::streambuf* originalErr_;
};
