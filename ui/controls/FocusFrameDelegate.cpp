/*
 * Paints a row as usual, then draws the dotted frame on top if the row has the focus.
 */
#include "FocusFrameDelegate.h"

#include <QPainter>

void FocusFrameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!option.state.testFlag(QStyle::State_HasFocus)) return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    painter->setPen(
        QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1,
             Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past the given size, so a 100 by 20 row takes 99 by
    // 19.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
