/*
 * Shows the open folder as a chain of expanded rows with its subfolders below, and moves between
 * folders. Activated rows, Backspace and the retreat from a lost folder all go through
 * setNativePath, which reads the folder before it changes the model, path_ or the watch. The
 * watcher calls refresh, which rebuilds the rows of the same folder without raising changed.
 * ShowPathRows has to follow each SetFolder, since it expands the path rows and updates the depth
 * that the indentation depends on.
 */
#include "DirListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "FittedRowDelegate.h"
#include "FolderEntries.h"
#include "FolderTreeModel.h"
#include "NativePath.h"
#include "ShownText.h"
#include "Volumes.h"
#include "WrappedToolTips.h"

namespace {

// However deep the folder, the rows' indentation takes at most this share of
// the list's width, so that the open folder's name stays in view.
constexpr int MostIndentationPercent = 40;

}  // namespace

DirListBox::DirListBox(QWidget* parent)
    : TrueFocusView(parent),
      folders_(new FolderTreeModel(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                   style()->standardIcon(QStyle::SP_DirClosedIcon), this)) {
    setModel(folders_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    // Not leaked: the delegate makes itself the view's delegate and its child, so the view deletes
    // it.
    new FittedRowDelegate(*this);
    WrappedToolTips::Install(*this);
    FitIndentation();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::activated, this, &DirListBox::OpenRow);
    connect(&watcher_, &FolderWatcher::changed, this, &DirListBox::refresh);
}

QString DirListBox::path() const { return ShownPath(path_); }

QByteArray DirListBox::nativePath() const { return path_; }

bool DirListBox::setPath(const QString& folder) {
    return setNativePath(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

bool DirListBox::setNativePath(const QByteArray& folder) {
    try {
        // Throws before anything has changed, so after a failure the old folder is still shown and
        // watched.
        std::vector<FolderEntry> subfolders = ReadFolderEntries(folder, EntryKind::Folders);
        const QByteArray root = QFile::encodeName(BrowsedVolumeRoot(ShownPath(folder)));
        folders_->SetFolder(root, folder, std::move(subfolders));
    } catch (const FolderReadError& error) {
        emit readFailed(ShownEngineMessage(error.what()));
        return false;
    }
    path_ = folder;
    watcher_.Watch(folder);
    ShowPathRows();
    setCurrentIndex(folders_->PathRows().back());
    scrollTo(currentIndex());
    emit changed();  // also for the folder already shown: opening it again re-reads it
    return true;
}

void DirListBox::refresh() {
    std::vector<FolderEntry> subfolders;
    try {
        subfolders = ReadFolderEntries(path_, EntryKind::Folders);
    } catch (const FolderReadError&) {
        // The folder itself has just failed, so the search starts with its parent.
        OpenNearestReadable(ParentFolder(path_));
        return;
    }
    // With the same names nothing is rebuilt, and the current row and scroll position stay
    // untouched.
    if (SameNames(subfolders, folders_->Subfolders())) return;
    // Remembered by path, as RowOf looks it up in the rebuilt tree; if that subfolder has gone,
    // the open folder's own row becomes current.
    const QByteArray current = currentIndex().data(FolderTreeModel::FolderRole).toByteArray();
    const int scrolled = verticalScrollBar()->value();
    const QByteArray root = QFile::encodeName(BrowsedVolumeRoot(ShownPath(path_)));
    folders_->SetFolder(root, path_, std::move(subfolders));
    ShowPathRows();
    verticalScrollBar()->setValue(scrolled);
    const QModelIndex row = folders_->RowOf(current);
    setCurrentIndex(row.isValid() ? row : folders_->PathRows().back());
}

void DirListBox::OpenNearestReadable(QByteArray folder) {
    // Climbs one level per failed read: with /a/b/c and /a/b gone, it tries /a/b, then /a, and
    // opens /a. A folder that is its own parent is the root, which ends the climb.
    for (;;) {
        try {
            ReadFolderEntries(folder, EntryKind::Folders);
            break;
        } catch (const FolderReadError&) {
            if (folder == ParentFolder(folder)) return;  // not even the root: nothing to show
            folder = ParentFolder(folder);
        }
    }
    // Raises changed, so that listeners follow to the new folder.
    setNativePath(folder);
}

void DirListBox::ShowPathRows() {
    const std::vector<QModelIndex> pathRows = folders_->PathRows();
    for (const QModelIndex& row : pathRows) expand(row);
    depth_ = static_cast<int>(pathRows.size());
    FitIndentation();
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Backspace) {
        TrueFocusView::keyPressEvent(event);
        return;
    }
    const QByteArray parent = ParentFolder(path_);
    // At the root the parent equals the path, and the key does nothing.
    if (parent != path_) setNativePath(parent);
}

void DirListBox::resizeEvent(QResizeEvent* event) {
    TrueFocusView::resizeEvent(event);
    FitIndentation();
}

void DirListBox::FitIndentation() {
    const int usual = fontMetrics().averageCharWidth() * 2;
    // A viewport 300 pixels wide allows 120 for indentation: at depth 10 that is 12 per level, at
    // depth 3 it is 40, which the clamp cuts to the usual width. depth_ is 0 until a folder is
    // shown, hence the divisor of at least 1.
    const int most = viewport()->width() * MostIndentationPercent / 100 / std::max(depth_, 1);
    setIndentation(std::clamp(most, 1, usual));
}

void DirListBox::OpenRow(const QModelIndex& row) {
    setNativePath(row.data(FolderTreeModel::FolderRole).toByteArray());
}
