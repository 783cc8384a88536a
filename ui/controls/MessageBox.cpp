#include "MessageBox.h"

#include <QMessageBox>

void QtMessageBox::Show(QWidget& owner, const QString& text, const QString& title, Icon icon) {
    QMessageBox box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok, &owner);
    box.exec();
}

// Every question asks before something that may cost the user data, so the
// safe answer is the one Enter and Esc give.
bool QtMessageBox::AskYesNo(QWidget& owner, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, &owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
