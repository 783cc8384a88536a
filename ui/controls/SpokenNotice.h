// A word for a screen reader about a change away from the focus, such as a row
// added to a list while focus stays where it was: nothing is shown and nothing
// takes focus. Qt 6.4 has no announcement event, and Orca speaks a change away
// from the focus only where a notification appears: each word is such a
// notification, an accessible object without a widget, which no one sees.
#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

class SpokenNotice {
  public:
    // Notices about widget, which a screen reader finds in its window.
    explicit SpokenNotice(QWidget& widget);
    ~SpokenNotice();
    SpokenNotice(const SpokenNotice&) = delete;
    SpokenNotice& operator=(const SpokenNotice&) = delete;

    // The notice said before gives way: a screen reader that has not come to it yet says only this.
    void Say(const QString& text);

  private:
    void Withdraw();

    QWidget& widget_;
    QAccessible::Id said_ = 0;
};
