/*
 * Records each box in the caller's lists and returns at once, so no modal box waits for a user; a
 * call from any thread but the GUI's ends the program.
 */
#include "LoggedMessageBox.h"

#include <QCoreApplication>
#include <QThread>

namespace {

void CheckOnGuiThread() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("a message box was shown off the GUI thread");
}

}  // namespace

LoggedMessageBox::LoggedMessageBox(std::vector<ShownMessage>& messages,
                                   std::vector<ShownMessage>& questions, QList<bool>& answers)
    : messages_(messages), questions_(questions), answers_(answers) {}

void LoggedMessageBox::Show(QWidget&, const QString& text, const QString& title, Icon icon) {
    CheckOnGuiThread();
    messages_.push_back({text, title, icon});
}

bool LoggedMessageBox::AskYesNo(QWidget&, const QString& text, const QString& title) {
    CheckOnGuiThread();
    questions_.push_back({text, title, Icon::None});
    // Stops at an empty list, on which takeFirst() must not be called, and so answers No.
    return !answers_.isEmpty() && answers_.takeFirst();
}
