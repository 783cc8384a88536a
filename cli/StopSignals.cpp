#include "StopSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <string_view>

#include "ProgramName.h"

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

// A stop waits for the engine's next safe point, which a call into a file
// system that no longer answers (a stopped FUSE server, a lost network share)
// never reaches: its wait gives way to nothing but a kill. So the program ends
// at once, as a kill would end it, once a stop has waited this long; a kill at
// any moment loses nothing.
constexpr std::chrono::seconds StopGrace{10};

// What a shell reports for a program that a signal ended.
constexpr int SignalStatusBase = 128;

[[noreturn]] void EndAtOnce(int signal) {
    const std::string_view name = ProgramName;
    constexpr std::string_view said =
        ": stopped at once, as a kill stops it, since a call to a file system did not return; "
        "what it was writing is left as a kill leaves it.\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, name.data(), name.size());
    written = ::write(STDERR_FILENO, said.data(), said.size());
    ::_exit(SignalStatusBase + signal);
}

// Every stop signal is recorded; the first starts the grace.
void* ListenForStops(void*) {
    int signal = 0;
    while (signal <= 0) signal = ::sigwaitinfo(&caughtSignals, nullptr);
    RecordStopSignal(signal);
    const auto end = std::chrono::steady_clock::now() + StopGrace;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now);
        const struct timespec wait = {static_cast<time_t>(left.count() / 1'000'000'000),
                                      static_cast<long>(left.count() % 1'000'000'000)};
        const int another = ::sigtimedwait(&caughtSignals, nullptr, &wait);
        if (another > 0) RecordStopSignal(another);
    }
    EndAtOnce(StopSignal());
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
