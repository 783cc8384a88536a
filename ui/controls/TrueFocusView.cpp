#include "TrueFocusView.h"

#include <QListView>
#include <QTreeView>

int AccessibleRow(const QListView&, const QModelIndex& index) { return index.row(); }

int AccessibleRow(const QTreeView& tree, const QModelIndex& index) {
    int row = 0;
    for (QModelIndex above = tree.indexAbove(index); above.isValid();
         above = tree.indexAbove(above))
        ++row;
    return row;
}
