#include "StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

// Stored by the handler and loaded by the engine's threads: only a lock-free
// atomic is both safe in a handler and free of a data race.
std::atomic<int> lastStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

int stopPipe[2] = {-1, -1};

void RecordStopSignal(int signal) {
    const int savedErrno = errno;
    lastStopSignal.store(signal);
    // One byte is enough and is never read: the pipe stays readable. A full pipe
    // already says so.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
    errno = savedErrno;
}

bool IgnoredOnEntry(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void CatchStopSignals() {
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = -1;
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A shell starts background jobs with SIGINT ignored; they keep it so.
        if (!IgnoredOnEntry(signal)) ::sigaction(signal, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

int StopSignal() { return lastStopSignal.load(); }

// The handler's byte makes the stop pipe readable for good, so a signal that
// comes before poll() is heard as well as one that comes during it.
bool WaitUnlessStopped(int fd, short events) {
    struct pollfd waited[2] = {{fd, events, 0}, {stopPipe[0], POLLIN, 0}};
    while (StopSignal() == 0) {
        if (::poll(waited, 2, -1) < 0 && errno != EINTR) return true;  // the call after tells
        if (waited[1].revents != 0) return false;
        if (waited[0].revents != 0) return true;
    }
    return false;
}
