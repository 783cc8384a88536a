// What a list shows and does when the keyboard comes to it: tabbed into with
// nothing selected, it selects its current row, so that Enter and Delete act
// at once; while empty and focused, it draws a focus frame of its own, since
// it has no row to draw one on.
#pragma once

#include <QObject>

class QAbstractItemView;

class ListFocus : public QObject {
  public:
    // A member of the list: gone, and so no longer asked, before the list's
    // own parts are.
    explicit ListFocus(QAbstractItemView& list);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SelectCurrentRow();
    void PaintEmptyFocus();

    QAbstractItemView& list_;
};
