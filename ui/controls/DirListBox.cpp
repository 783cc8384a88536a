#include "DirListBox.h"

#include <QDir>
#include <QStorageInfo>
#include <QStyle>

#include "FolderEntries.h"

namespace {

constexpr int FolderRole = Qt::UserRole;

bool IsWithin(const QString& folder, const QString& root) {
    return folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
}

// A path through a link may lie on a volume whose root is not one of its
// ancestors; such a path is shown from the root of everything.
QString VolumeRoot(const QString& folder) {
    const QStorageInfo volume(folder);
    if (volume.isValid() && IsWithin(folder, volume.rootPath())) return volume.rootPath();
    return QDir::rootPath();
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(fontMetrics().averageCharWidth() * 2);
    connect(this, &QTreeWidget::itemActivated, this, &DirListBox::OpenRow);
}

QString DirListBox::path() const { return path_; }

bool DirListBox::setPath(const QString& folder) {
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    try {
        ShowFolder(absolute, ReadFolderNames(absolute, EntryKind::Folders));
    } catch (const FolderReadError& error) {
        emit readFailed(QString::fromStdString(error.what()));
        return false;
    }
    path_ = absolute;
    emit changed();  // also for the folder already shown: opening it again re-reads it
    return true;
}

void DirListBox::ShowFolder(const QString& folder, const QStringList& subfolders) {
    clear();
    const QString root = VolumeRoot(folder);
    QTreeWidgetItem* row = AddRow(nullptr, root, root, true);
    QString ancestor = root;
    for (const QString& name : folder.mid(root.size()).split('/', Qt::SkipEmptyParts)) {
        ancestor = QDir(ancestor).filePath(name);
        row = AddRow(row, name, ancestor, true);
    }
    QTreeWidgetItem* current = row;
    for (const QString& name : subfolders)
        AddRow(current, name, QDir(folder).filePath(name), false);
    expandAll();
    setCurrentItem(current);
}

QTreeWidgetItem* DirListBox::AddRow(QTreeWidgetItem* parent, const QString& text,
                                    const QString& folder, bool open) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    row->setText(0, text);
    row->setData(0, FolderRole, folder);
    row->setIcon(0,
                 style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    return row;
}

void DirListBox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void DirListBox::OpenRow(QTreeWidgetItem* row) { setPath(row->data(0, FolderRole).toString()); }
