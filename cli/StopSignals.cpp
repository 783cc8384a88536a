#include "StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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
pid_t caughtIn = 0;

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

sigset_t caughtSignals;

void* ListenForStops(void*) {
    for (;;) {
        const int signal = ::sigwaitinfo(&caughtSignals, nullptr);
        if (signal > 0) RecordStopSignal(signal);
    }
}

// A handler runs on whichever thread the signal lands on, and may run late
// there: a sanitizer defers it while that thread waits for a lock held by one
// that waits for the stop. A thread of its own, with the signals blocked in all
// the others, hears them at once. Without a thread to spare, the handler does.
void ListenOnAThreadOfItsOwn() {
    if (::pthread_sigmask(SIG_BLOCK, &caughtSignals, nullptr) != 0) return;
    pthread_attr_t attributes;
    bool started = false;
    if (::pthread_attr_init(&attributes) == 0) {
        pthread_t listener;
        started = ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                  ::pthread_create(&listener, &attributes, ListenForStops, nullptr) == 0;
        ::pthread_attr_destroy(&attributes);
    }
    if (!started) ::pthread_sigmask(SIG_UNBLOCK, &caughtSignals, nullptr);
}

}  // namespace

void CatchStopSignals() {
    // Once a process is enough: the thread listens for good. A child of fork()
    // has no such thread, and the pipe it shares would wake its parent.
    if (caughtIn == ::getpid()) return;
    caughtIn = ::getpid();
    if (stopPipe[0] >= 0) {
        ::close(stopPipe[0]);
        ::close(stopPipe[1]);
    }
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = stopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigemptyset(&caughtSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A shell starts background jobs with SIGINT ignored; they keep it so.
        if (!IgnoredOnEntry(signal) && ::sigaction(signal, &action, nullptr) == 0) {
            sigaddset(&caughtSignals, signal);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    // Only the pipe wakes a wait that no handler interrupts.
    if (stopPipe[0] >= 0) ListenOnAThreadOfItsOwn();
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
