// A list or tree that tells a screen reader of focus only where focus is, and
// of its current row as soon as focus comes to it.
//
// Qt 6.4's QListView and QTreeView announce focus on the new current row
// whenever their current row changes, whether or not they have focus: a
// screen reader then names a list the window refreshed while focus stays on a
// button. Coming to such a view, focus is told for the view alone: Qt's AT-SPI
// bridge has no selection interface for a screen reader to find the current
// row by, so only the view's name and size are heard.
#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QFocusEvent>
#include <QMetaObject>

class QListView;
class QTreeView;

// The row of index in the view's accessible table: a list's model row, a tree's
// row among those shown.
int AccessibleRow(const QListView& list, const QModelIndex& index);
int AccessibleRow(const QTreeView& tree, const QModelIndex& index);

template <class View>
class TrueFocusView : public View {
  public:
    using View::View;

  protected:
    // Without focus, the current row changes as in QAbstractItemView: View's
    // own currentChanged adds nothing but that announcement to the views built
    // on this (none shows focus on all of a tree's columns).
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (this->hasFocus()) {
            View::currentChanged(current, previous);
        } else {
            this->QAbstractItemView::currentChanged(current, previous);
        }
    }

    // Told once Qt has told focus for the view itself, so that the row is heard last.
    void focusInEvent(QFocusEvent* event) override {
        View::focusInEvent(event);
        QMetaObject::invokeMethod(
            this, [this] { AnnounceCurrentRow(); }, Qt::QueuedConnection);
    }

  private:
    void AnnounceCurrentRow() {
        const QModelIndex current = this->currentIndex();
        if (!QAccessible::isActive() || !this->hasFocus() || !current.isValid()) return;
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
        QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
        QAccessibleInterface* row =
            table ? table->cellAt(AccessibleRow(*this, current), current.column()) : nullptr;
        if (!row) return;
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
};
