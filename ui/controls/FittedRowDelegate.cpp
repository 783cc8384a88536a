/*
 * Caps a row's width at the viewport's: in a 200 px list a 500 px name reports 200, a 120 px one
 * stays 120.
 */
#include "FittedRowDelegate.h"

#include <QAbstractItemView>
#include <algorithm>

QSize FittedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = FocusFrameDelegate::sizeHint(option, index);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        size.setWidth(std::min(size.width(), view->viewport()->width()));
    return size;
}
