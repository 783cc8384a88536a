#include "FileListBox.h"

#include <QItemSelectionModel>

#include "FolderEntries.h"

FileListBox::FileListBox(QWidget* parent) : QListView(parent) {
    setModel(&names_);
    // Uniform rows let the view skip measuring each of a large folder's names.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool FileListBox::setPath(const QString& folder) {
    try {
        names_.setStringList(ReadFolderNames(folder, EntryKind::Files));
    } catch (const FolderReadError& error) {
        emit readFailed(QString::fromStdString(error.what()));
        return false;
    }
    folder_ = folder;
    return true;
}

void FileListBox::refresh() {
    const QString selected = selectedName();
    if (setPath(folder_) && !selected.isEmpty()) selectName(selected);
}

QString FileListBox::folder() const { return folder_; }

int FileListBox::rowCount() const { return names_.rowCount(); }

QString FileListBox::selectedName() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

bool FileListBox::selectName(const QString& name) {
    const qsizetype row = names_.stringList().indexOf(name);
    if (row < 0) return false;
    const QModelIndex index = names_.index(static_cast<int>(row));
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}
