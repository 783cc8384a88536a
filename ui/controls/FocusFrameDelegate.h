// Draws a dotted frame around a list's current row while the list has the
// keyboard focus, so that the user sees which list keys go to, on a selected
// row as on any other.
#pragma once

#include <QStyledItemDelegate>

class FocusFrameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
