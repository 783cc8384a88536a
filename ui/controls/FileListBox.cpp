/*
 * Lists one folder's files and follows changes in it. setNativePath fills the model and starts the
 * watch; the watcher then calls refresh, which replaces the entries only if the names differ and
 * puts the scroll position and selection back. An entry has a shown text and a name in the file
 * system's bytes: selectName goes by the text, while selectNativeName and refresh go by the bytes.
 */
#include "FileListBox.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "FittedRowDelegate.h"
#include "ListFocus.h"
#include "NativePath.h"
#include "ShownText.h"
#include "WrappedToolTips.h"

namespace {

template <class Matches>
int RowWhere(const std::vector<FolderEntry>& entries, Matches matches) {
    // Gives the first matching entry's position, which is also its row in the list, or -1: a match
    // on the third entry gives 2.
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : TrueFocusView(parent) {
    setModel(&entries_);
    new FittedRowDelegate(*this);
    WrappedToolTips::Install(*this);
    // Uniform rows let the view skip measuring each of a large folder's names.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(&watcher_, &FolderWatcher::changed, this, &FileListBox::refresh);
}

bool FileListBox::setPath(const QString& folder) {
    // The path is encoded as it stands, neither made absolute nor cleaned.
    return setNativePath(QFile::encodeName(folder));
}

bool FileListBox::setNativePath(const QByteArray& folder) {
    try {
        // A failed read throws before SetEntries runs, so the rows, folder_ and the watch all
        // remain those of the old folder.
        entries_.SetEntries(ReadFolderEntries(folder, EntryKind::Files));
    } catch (const FolderReadError& error) {
        emit readFailed(ShownEngineMessage(error.what()));
        return false;
    }
    folder_ = folder;
    watcher_.Watch(folder);
    return true;
}

void FileListBox::refresh() {
    std::vector<FolderEntry> entries;
    try {
        entries = ReadFolderEntries(folder_, EntryKind::Files);
    } catch (const FolderReadError&) {
        // Only announces the loss: the rows and folder_ stay as they are until a listener opens
        // another folder.
        emit folderLost();
        return;
    }
    if (SameNames(entries, entries_.Entries())) return;
    // Kept by name because row numbers shift: when a new file sorts in above a selected row 4, the
    // same file is then at row 5.
    const QByteArray selected = selectedNativeName();
    const int scrolled = verticalScrollBar()->value();
    entries_.SetEntries(std::move(entries));
    // Restored before the row is selected, so that SelectRow's scrollTo moves the list only if the
    // row is out of view.
    verticalScrollBar()->setValue(scrolled);
    if (selected.isEmpty()) return;
    const int row = RowWhere(entries_.Entries(),
                             [&](const FolderEntry& entry) { return entry.Name == selected; });
    if (row >= 0) SelectRow(row);
}

QString FileListBox::folder() const { return ShownPath(folder_); }

QByteArray FileListBox::nativeFolder() const { return folder_; }

int FileListBox::rowCount() const { return entries_.rowCount(); }

QString FileListBox::selectedName() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

QByteArray FileListBox::selectedNativeName() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QByteArray()
                          : rows.first().data(FolderEntryModel::NameRole).toByteArray();
}

bool FileListBox::selectName(const QString& name) {
    // Should two names show the same text, the first row is taken; the bytes tell them apart.
    return SelectFound(
        RowWhere(entries_.Entries(), [&](const FolderEntry& entry) { return entry.Text == name; }));
}

bool FileListBox::selectNativeName(const QByteArray& name) {
    return SelectFound(
        RowWhere(entries_.Entries(), [&](const FolderEntry& entry) { return entry.Name == name; }));
}

bool FileListBox::SelectFound(int row) {
    if (row < 0) return false;
    SelectRow(row);
    return true;
}

void FileListBox::SelectRow(int row) {
    const QModelIndex index = entries_.index(row);
    // With single selection, making a row current also selects it, and selectedName and
    // selectedNativeName read that selection.
    setCurrentIndex(index);
    scrollTo(index);
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Not passed on to the view, so these keys do not also activate the row.
        emit enterPressed();
        return;
    }
    TrueFocusView::keyPressEvent(event);
}
