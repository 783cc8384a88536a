// Message boxes that a test reads instead of a user: each one shown is recorded,
// each Yes/No question recorded and answered from the test's list (No once it
// runs out), and every one must come on the GUI thread, as Qt's own must.
#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "controls/MessageBox.h"

struct ShownMessage {
    QString Text;
    QString Title;
    MessageBox::Icon Icon;
};

class LoggedMessageBox : public MessageBox {
  public:
    LoggedMessageBox(std::vector<ShownMessage>& messages, std::vector<ShownMessage>& questions,
                     QList<bool>& answers);
    void Show(QWidget&, const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(QWidget&, const QString& text, const QString& title) override;

  private:
    std::vector<ShownMessage>& messages_;
    std::vector<ShownMessage>& questions_;
    QList<bool>& answers_;
};
