/*
 * Logs each box in the shared MessageLog and returns at once with an answer taken from the front
 * of the test's list, after checking that the call came on the GUI thread.
 */
#include "AnsweredMessageBox.h"

#include <QCoreApplication>
#include <QThread>

namespace {

void CheckOnGuiThread() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("a message box was shown off the GUI thread");
}

}  // namespace

void AnsweredMessageBox::Show(QWidget&, const QString& text, const QString& title, Icon icon) {
    CheckOnGuiThread();
    log_.Messages.push_back({text, title, icon});
}

bool AnsweredMessageBox::AskYesNo(QWidget&, const QString& text, const QString& title,
                                  const QString& details) {
    CheckOnGuiThread();
    log_.Questions.push_back({text, title, Icon::None, details});
    // The emptiness test comes first because takeFirst() needs a non-empty list: with {true}
    // queued, the first question gets true, the second false.
    return !log_.QuestionAnswers.isEmpty() && log_.QuestionAnswers.takeFirst();
}

MessageBox::ReplaceAnswer AnsweredMessageBox::AskReplace(QWidget&, const QString& text,
                                                         const QString& title) {
    CheckOnGuiThread();
    log_.ReplaceQuestions.push_back({text, title, Icon::None});
    return log_.ReplaceAnswers.isEmpty() ? ReplaceAnswer::KeepExisting
                                         : log_.ReplaceAnswers.takeFirst();
}
