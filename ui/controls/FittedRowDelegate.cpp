#include "FittedRowDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

FittedRowDelegate::FittedRowDelegate(QAbstractItemView& view)
    : FocusFrameDelegate(&view), view_(view) {
    view.setItemDelegate(this);
    view.viewport()->installEventFilter(this);
}

QSize FittedRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = FocusFrameDelegate::sizeHint(option, index);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        size.setWidth(std::min(size.width(), view->viewport()->width()));
    return size;
}

// A list of one size for all rows measures it once; a list of rows of their
// own lays them out anew only when told to.
bool FittedRowDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const auto& resize = static_cast<const QResizeEvent&>(*event);
        if (resize.size().width() != resize.oldSize().width())
            QMetaObject::invokeMethod(
                &view_, [view = &view_] { view->doItemsLayout(); }, Qt::QueuedConnection);
    }
    return FocusFrameDelegate::eventFilter(watched, event);
}
