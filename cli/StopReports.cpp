#include "StopReports.h"

#include <csignal>

#include "StopSignals.h"

// Windows has no SIGPIPE: a reader that went away ends the command with Linux's status all the
// same.
#ifndef SIGPIPE
#define SIGPIPE 13
#endif

namespace {

// What a shell reports for a program that a signal ended.
constexpr int SignalStatusBase = 128;

std::string Stopped() {
    return StopSignal() != 0 ? "stopped" : "standard output was closed, so the command stopped";
}

// SIGINT, 2, gives 130; with no signal recorded, SIGPIPE, 13, gives 141.
int StopStatus() { return SignalStatusBase + (StopSignal() != 0 ? StopSignal() : SIGPIPE); }

}  // namespace

// A stop is no failure: the message says what the command left done.
CommandStopped StoppedCommand(const modBinary::StoppedError& stopped) {
    if (stopped.FilesDone == 0) return {Stopped() + "; nothing was written.", StopStatus()};
    return {Stopped() + " after " + std::to_string(stopped.FilesDone) + " of " +
                std::to_string(stopped.FileCount) + " files.",
            StopStatus()};
}

CommandStopped StoppedDeleting(const modBinary::StoppedWhileDeletingError& stopped) {
    return {"stopped while deleting: " + stopped.OutputPath + " is complete; deleted " +
                std::to_string(stopped.FilesDeleted) + " of " + std::to_string(stopped.FileCount) +
                " files, kept the rest.",
            StopStatus()};
}

CommandStopped StoppedWritingOut(std::size_t entriesWritten, std::size_t entryCount) {
    return {Stopped() + " after writing " + std::to_string(entriesWritten) + " of " +
                std::to_string(entryCount) + " entries to standard output.",
            StopStatus()};
}

// The status is 141 even after a stop signal, as StopSignal() is not asked here.
CommandStopped ReaderGone() { return {"", SignalStatusBase + SIGPIPE}; }
