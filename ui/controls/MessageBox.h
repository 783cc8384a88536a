// Message boxes with an OK button, behind an interface so that tests can answer them.
#pragma once

#include <QString>

class QWidget;

class MessageBox {
  public:
    enum class Icon { None, Stop };

    virtual ~MessageBox() = default;
    // Returns once the user has dismissed the box.
    virtual void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) = 0;
};

class QtMessageBox : public MessageBox {
  public:
    void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) override;
};
