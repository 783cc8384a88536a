/*
 * Brings signals from the handler to the GUI thread through a pipe. The handler only writes the
 * signal's number as one byte; the notifier then wakes the event loop, which reads the pipe until
 * it is empty and calls Hear for each byte.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "StopSignals.h"

namespace {

constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP};

// Where the handler writes, on whichever thread the signal lands.
int writeEnd = -1;

void Heard(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a stop.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

struct StopSignals::Watch {
    int Pipe[2] = {-1, -1};
};

StopSignals::StopSignals() : watch_(std::make_unique<Watch>()) {
    int* pipe = watch_->Pipe;
    // Non-blocking at both ends: the handler never waits on a full pipe, and the read loop ends on
    // an empty one.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals end the run
    writeEnd = pipe[1];
    auto* notifier = new QSocketNotifier(pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, pipe] {
        unsigned char number = 0;
        while (::read(pipe[0], &number, 1) == 1) Hear(number);
    });
    struct sigaction action = {};
    action.sa_handler = Heard;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Last, once writeEnd and the notifier are ready for a signal.
    for (const int signal : Stops) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    const int* pipe = watch_->Pipe;
    if (pipe[0] < 0) return;
    // Before the pipe is closed, so that a later signal is not written to a closed descriptor.
    for (const int signal : Stops) std::signal(signal, SIG_DFL);
    writeEnd = -1;
    ::close(pipe[0]);
    ::close(pipe[1]);
}
