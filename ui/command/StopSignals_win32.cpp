/*
 * Passes console events to the GUI thread as queued calls to Hear. The system calls the handler on
 * a thread of its own, so listener is read and changed only under listenerLock, which also holds
 * the destructor back while a call is being posted.
 */
#include <windows.h>

#include <csignal>
#include <mutex>

#include "StopSignals.h"

namespace {

// The instance the console's handler reaches, on a thread of the system's own.
std::mutex listenerLock;
StopSignals* listener = nullptr;

int SignalOf(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
}

}  // namespace

struct StopSignals::Watch {
    static BOOL WINAPI Heard(DWORD event) {
        const std::lock_guard<std::mutex> hold(listenerLock);
        if (!listener) return FALSE;
        StopSignals* stops = listener;
        // Runs in the event loop of the thread stops lives on; Qt drops it if stops is destroyed
        // first.
        QMetaObject::invokeMethod(
            stops, [stops, signal = SignalOf(event)] { stops->Hear(signal); },
            Qt::QueuedConnection);
        // After Ctrl+C or Ctrl+Break, TRUE keeps the default handler from ending the process.
        return TRUE;
    }
};

StopSignals::StopSignals() {
    const std::lock_guard<std::mutex> hold(listenerLock);
    listener = this;
    SetConsoleCtrlHandler(&Watch::Heard, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(&Watch::Heard, FALSE);
    const std::lock_guard<std::mutex> hold(listenerLock);
    listener = nullptr;
}
