#include "DirListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "FocusFrameDelegate.h"
#include "FolderEntries.h"
#include "FolderTreeModel.h"
#include "NativePath.h"
#include "Volumes.h"

namespace {

// However deep the folder, the rows' indentation takes at most this share of
// the list's width, so that the open folder's name stays in view.
constexpr int MostIndentationPercent = 40;

}  // namespace

DirListBox::DirListBox(QWidget* parent)
    : QTreeView(parent),
      folders_(new FolderTreeModel(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                   style()->standardIcon(QStyle::SP_DirClosedIcon), this)) {
    setModel(folders_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setItemDelegate(new FocusFrameDelegate(this));
    FitIndentation();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeView::activated, this, &DirListBox::OpenRow);
}

QString DirListBox::path() const { return ShownPath(path_); }

QByteArray DirListBox::nativePath() const { return path_; }

bool DirListBox::setPath(const QString& folder) {
    return setNativePath(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

bool DirListBox::setNativePath(const QByteArray& folder) {
    try {
        std::vector<FolderEntry> subfolders = ReadFolderEntries(folder, EntryKind::Folders);
        const QByteArray root = QFile::encodeName(BrowsedVolumeRoot(ShownPath(folder)));
        folders_->SetFolder(root, folder, std::move(subfolders));
    } catch (const FolderReadError& error) {
        emit readFailed(QString::fromStdString(error.what()));
        return false;
    }
    path_ = folder;
    const std::vector<QModelIndex> pathRows = folders_->PathRows();
    for (const QModelIndex& row : pathRows) expand(row);
    depth_ = static_cast<int>(pathRows.size());
    FitIndentation();
    setCurrentIndex(pathRows.back());
    scrollTo(pathRows.back());
    emit changed();  // also for the folder already shown: opening it again re-reads it
    return true;
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Backspace) {
        QTreeView::keyPressEvent(event);
        return;
    }
    const QByteArray parent = ParentFolder(path_);
    if (parent != path_) setNativePath(parent);
}

void DirListBox::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitIndentation();
}

void DirListBox::FitIndentation() {
    const int usual = fontMetrics().averageCharWidth() * 2;
    const int most = viewport()->width() * MostIndentationPercent / 100 / std::max(depth_, 1);
    setIndentation(std::clamp(most, 1, usual));
}

void DirListBox::OpenRow(const QModelIndex& row) {
    setNativePath(row.data(FolderTreeModel::FolderRole).toByteArray());
}
