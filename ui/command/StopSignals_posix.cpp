#include "StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP};

// Where the handler writes, on whichever thread the signal lands.
int writeEnd = -1;

void Heard(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a stop.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals end the run
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::Read);
    struct sigaction action = {};
    action.sa_handler = Heard;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Stops) ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    if (pipe_[0] < 0) return;
    for (const int signal : Stops) std::signal(signal, SIG_DFL);
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

int StopSignals::First() const { return first_; }

void StopSignals::Read() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) {
        if (first_ == 0) first_ = number;
        emit heard(number);
    }
}
