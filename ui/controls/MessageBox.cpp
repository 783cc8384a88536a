#include "MessageBox.h"

#include <QMessageBox>

void QtMessageBox::Show(QWidget& owner, const QString& text, const QString& title, Icon icon) {
    QMessageBox box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok, &owner);
    box.exec();
}
