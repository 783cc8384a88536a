// extract -O to a pipe, terminal or socket: the engine writes into a pipe of our
// own, and a thread passes the bytes on to standard output with a stop in view.
// The engine's writes never wait on the reader of standard output, so a stop
// signal ends the command at once however full that output is.
#pragma once

#include <cstdint>
#include <thread>

#include "StopAwareOutput.h"
#include "modBinary.h"

class StandardOutputRelay {
  public:
    StandardOutputRelay();
    StandardOutputRelay(const StandardOutputRelay&) = delete;
    StandardOutputRelay& operator=(const StandardOutputRelay&) = delete;
    ~StandardOutputRelay();

    // Where the engine writes. Once the relay gives up, writes there fail (EPIPE).
    modBinary::SystemHandle EngineFd() const { return engineEnd_.Get(); }
    // Closes the engine's end and waits until everything written there has
    // gone on, or the relay gave up.
    void Finish();

    // Only once Finish returned.
    WriteOutcome Outcome() const { return stopped_ ? WriteOutcome::Stopped : output_.Outcome(); }
    int Error() const { return output_.Error(); }
    std::int64_t BytesPassedOn() const { return output_.BytesWritten(); }

  private:
    void PassOn(modBinary::SystemHandle readEnd);

    StopAwareOutput output_;
    modBinary::FileHandle engineEnd_;
    bool stopped_ = false;
    std::thread thread_;
};
