#include "ThreadStarter.h"

#include <QThread>

// A thread that could not be created is neither running nor finished, and
// Qt raises no signal for it.
bool QtThreadStarter::Start(QThread& thread) {
    thread.start();
    return thread.isRunning() || thread.isFinished();
}
