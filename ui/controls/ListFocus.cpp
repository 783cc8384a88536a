/*
 * Filters the events of a list and its viewport without consuming any, as focus changes reach the
 * list and painting reaches the viewport. A focus change repaints an empty list so that its frame
 * comes or goes, and tabbing into a list with rows selects one. The list needs a model by the time
 * events arrive.
 */
#include "ListFocus.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPainter>

namespace {

// Focus gained by a click or by the window becoming active is left out, so it selects nothing by
// itself.
bool CameByKeyboard(const QFocusEvent& event) {
    return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason;
}

}  // namespace

ListFocus::ListFocus(QAbstractItemView& list) : list_(list) {
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
}

bool ListFocus::eventFilter(QObject* watched, QEvent* event) {
    const bool empty = list_.model()->rowCount(list_.rootIndex()) == 0;
    if (watched == list_.viewport()) {
        // An empty list paints no rows that the frame would go under.
        if (event->type() == QEvent::Paint && empty && list_.hasFocus()) PaintEmptyFocus();
        return false;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (empty) list_.viewport()->update();
        if (event->type() == QEvent::FocusIn && CameByKeyboard(static_cast<QFocusEvent&>(*event)))
            SelectCurrentRow();
    }
    return false;
}

// Leaves an existing selection alone; otherwise takes the current row, or the first if none is
// current. In an empty list that index is invalid and nothing happens.
void ListFocus::SelectCurrentRow() {
    QItemSelectionModel& selection = *list_.selectionModel();
    if (selection.hasSelection()) return;
    const QModelIndex current = list_.currentIndex();
    const QModelIndex row =
        current.isValid() ? current : list_.model()->index(0, 0, list_.rootIndex());
    if (row.isValid()) selection.setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
}

// Dotted, like the frame the rows get, just inside the list's border.
void ListFocus::PaintEmptyFocus() {
    QPainter painter(list_.viewport());
    painter.setPen(QPen(list_.palette().color(QPalette::Text), 1, Qt::DotLine));
    // A 1 px pen draws one pixel beyond the rectangle's width: in a viewport 100 px wide it is 97
    // wide from 1, so the line covers 1 to 98 and leaves one pixel free on each side.
    painter.drawRect(list_.viewport()->rect().adjusted(1, 1, -2, -2));
}
