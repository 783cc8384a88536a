/*
 * Puts a message handler in front of the current one and ends the process when Qt reports that a
 * thread would not start. The handler comes off at the watched window's first paint, or when the
 * watch is destroyed.
 */
#include "WindowStartWatch.h"

#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// Kept outside the class because Qt takes a plain function as handler; it holds one value, so only
// one watch may be active at a time.
QtMessageHandler previousHandler = nullptr;

void EndIfThreadRefused(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Passed on first, so that Qt's own message is still reported before the process ends.
    if (previousHandler) previousHandler(type, context, text);
    if (!text.startsWith(QLatin1String("QThread::start: Thread creation error"))) return;
    std::fprintf(stderr,
                 "korvanel: the window cannot open: the system would not start a thread it "
                 "needs (%s).\n",
                 qPrintable(text));
    std::fflush(stderr);
    // Nothing has been done yet, and Qt may hold locks another thread waits on.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

WindowStartWatch::WindowStartWatch() {
    previousHandler = qInstallMessageHandler(EndIfThreadRefused);
}

WindowStartWatch::~WindowStartWatch() { End(); }

void WindowStartWatch::EndOnceShown(QWidget& window) { window.installEventFilter(this); }

bool WindowStartWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        End();
    }
    return false;
}

void WindowStartWatch::End() {
    // Both the first paint and the destructor come here; a second pass must not put the old
    // handler back over one installed since.
    if (!watching_) return;
    watching_ = false;
    qInstallMessageHandler(previousHandler);
}
