#include "DirListBox.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "FocusFrameDelegate.h"
#include "FolderEntries.h"
#include "NativePath.h"
#include "Volumes.h"

namespace {

constexpr int FolderRole = Qt::UserRole;

// However deep the folder, the rows' indentation takes at most this share of
// the list's width, so that the open folder's name stays in view.
constexpr int MostIndentationPercent = 40;

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setItemDelegate(new FocusFrameDelegate(this));
    FitIndentation();
    connect(this, &QTreeWidget::itemActivated, this, &DirListBox::OpenRow);
}

QString DirListBox::path() const { return ShownPath(path_); }

QByteArray DirListBox::nativePath() const { return path_; }

bool DirListBox::setPath(const QString& folder) {
    return setNativePath(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

bool DirListBox::setNativePath(const QByteArray& folder) {
    try {
        ShowFolder(folder, ReadFolderEntries(folder, EntryKind::Folders));
    } catch (const FolderReadError& error) {
        emit readFailed(QString::fromStdString(error.what()));
        return false;
    }
    path_ = folder;
    emit changed();  // also for the folder already shown: opening it again re-reads it
    return true;
}

void DirListBox::ShowFolder(const QByteArray& folder, const std::vector<FolderEntry>& subfolders) {
    clear();
    const QByteArray root = QFile::encodeName(BrowsedVolumeRoot(ShownPath(folder)));
    QTreeWidgetItem* row = AddRow(nullptr, ShownPath(root), root, true);
    QByteArray ancestor = root;
    depth_ = 1;
    for (const QByteArray& name : folder.mid(root.size()).split('/')) {
        if (name.isEmpty()) continue;
        ancestor = JoinPath(ancestor, name);
        row = AddRow(row, ShownPath(name), ancestor, true);
        ++depth_;
    }
    QTreeWidgetItem* current = row;
    for (const FolderEntry& subfolder : subfolders)
        AddRow(current, subfolder.Text, JoinPath(folder, subfolder.Name), false);
    expandAll();
    FitIndentation();
    setCurrentItem(current);
    scrollToItem(current);
}

QTreeWidgetItem* DirListBox::AddRow(QTreeWidgetItem* parent, const QString& text,
                                    const QByteArray& folder, bool open) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    row->setText(0, text);
    row->setToolTip(0, text);
    row->setData(0, FolderRole, folder);
    row->setIcon(0,
                 style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    return row;
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void DirListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Backspace) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const QByteArray parent = ParentFolder(path_);
    if (parent != path_) setNativePath(parent);
}

void DirListBox::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    FitIndentation();
}

void DirListBox::FitIndentation() {
    const int usual = fontMetrics().averageCharWidth() * 2;
    const int most = viewport()->width() * MostIndentationPercent / 100 / std::max(depth_, 1);
    setIndentation(std::clamp(most, 1, usual));
}

void DirListBox::OpenRow(QTreeWidgetItem* row) {
    setNativePath(row->data(0, FolderRole).toByteArray());
}
