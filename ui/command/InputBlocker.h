// Keeps the user's input away from one window, its menus included, for as long
// as it lives. The window still paints and can be closed; other windows, its
// dialogs among them, take input as usual.
#pragma once

#include <QObject>

class QWidget;

class InputBlocker : public QObject {
  public:
    explicit InputBlocker(QWidget& window);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    bool IsInWindow(QObject* receiver) const;

    QWidget& window_;
};
