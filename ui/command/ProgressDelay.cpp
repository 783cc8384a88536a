/*
 * Waits on a one-shot Qt timer, which needs a running event loop.
 */
#include "ProgressDelay.h"

#include <QTimer>
#include <chrono>

void QtProgressDelay::Start(QObject& context, std::function<void()> elapsed) {
    QTimer::singleShot(std::chrono::milliseconds(500), &context, std::move(elapsed));
}
