#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <set>

#include "StopSignals.h"

namespace {

std::atomic<int> lastStopSignal{0};
std::atomic<bool> caught{false};

// Never destroyed: the thread that cancels runs on while the program's statics are.
std::mutex& WaitingMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<HANDLE>& WaitingThreads() {
    static auto* threads = new std::set<HANDLE>;
    return *threads;
}

// A stop may come just before a thread begins its wait, when there is nothing
// to cancel yet: the cancelling goes on for as long as the program runs.
constexpr DWORD CancelAgainAfterMs = 10;

[[noreturn]] void CancelWaitsForGood() {
    for (;;) {
        {
            const std::lock_guard lock(WaitingMutex());
            for (const HANDLE thread : WaitingThreads()) CancelSynchronousIo(thread);
        }
        Sleep(CancelAgainAfterMs);
    }
}

// Runs on a thread of its own, which Windows starts for each event. Returning
// from a close, logoff or shutdown would end the program at once: this thread
// stays until the program has stopped and ends with it.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int expected = 0;
    const bool first =
        lastStopSignal.compare_exchange_strong(expected, interrupt ? SIGINT : SIGTERM);
    if (first) CancelWaitsForGood();
    if (!interrupt) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void CatchStopSignals() {
    if (caught.exchange(true)) return;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopSignal() { return lastStopSignal.load(); }

StopEndsWaits::StopEndsWaits() : thread_(nullptr) {
    HANDLE thread = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
        return;
    }
    thread_ = thread;
    const std::lock_guard lock(WaitingMutex());
    WaitingThreads().insert(thread);
}

StopEndsWaits::~StopEndsWaits() {
    if (!thread_) return;
    {
        const std::lock_guard lock(WaitingMutex());
        WaitingThreads().erase(thread_);
    }
    CloseHandle(thread_);
}
