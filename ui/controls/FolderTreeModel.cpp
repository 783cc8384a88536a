#include "FolderTreeModel.h"

#include <utility>

#include "NativePath.h"
#include "ShownText.h"

FolderTreeModel::FolderTreeModel(QIcon openIcon, QIcon closedIcon, QObject* parent)
    : QAbstractItemModel(parent),
      openIcon_(std::move(openIcon)),
      closedIcon_(std::move(closedIcon)) {}

void FolderTreeModel::SetFolder(const QByteArray& root, const QByteArray& folder,
                                std::vector<FolderEntry> subfolders) {
    beginResetModel();
    path_.assign(1, {ShownName(root), root});
    QByteArray ancestor = root;
    for (const QByteArray& name : folder.mid(root.size()).split('/')) {
        if (name.isEmpty()) continue;
        ancestor = JoinPath(ancestor, name);
        path_.push_back({ShownName(name), ancestor});
    }
    subfolders_ = std::move(subfolders);
    endResetModel();
}

const std::vector<FolderEntry>& FolderTreeModel::Subfolders() const { return subfolders_; }

std::vector<QModelIndex> FolderTreeModel::PathRows() const {
    std::vector<QModelIndex> rows;
    // Each path row is the first row under its parent, so the depth alone identifies it.
    for (std::size_t depth = 0; depth < path_.size(); ++depth)
        rows.push_back(createIndex(0, 0, depth));
    return rows;
}

// Looks along the path first, then among the subfolders, but there only if the folder's parent is
// the open folder.
QModelIndex FolderTreeModel::RowOf(const QByteArray& folder) const {
    for (std::size_t depth = 0; depth < path_.size(); ++depth)
        if (path_[depth].Folder == folder) return createIndex(0, 0, depth);
    if (path_.empty() || ParentFolder(folder) != path_.back().Folder) return {};
    const QByteArray name = LastName(folder);
    for (std::size_t row = 0; row < subfolders_.size(); ++row)
        if (subfolders_[row].Name == name)
            return createIndex(static_cast<int>(row), 0, path_.size());
    return {};
}

bool FolderTreeModel::IsPathRow(const QModelIndex& index) const {
    return index.internalId() < path_.size();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return createIndex(row, 0, quintptr{0});
    // One level down is one id up: below the last path row this gives path_.size(), the id of the
    // subfolders.
    const quintptr below = parent.internalId() + 1;
    return createIndex(row, 0, below);
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // A subfolder's parent is the last path row and a path row's is the one above; both sit at row
    // 0.
    return createIndex(0, 0, child.internalId() - 1);
}

// With path "/", "home", "ann", the first two rows have one child each, "ann" has the subfolders,
// and a subfolder has none.
int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return path_.empty() ? 0 : 1;
    if (parent.column() != 0 || !IsPathRow(parent)) return 0;
    if (parent.internalId() + 1 < path_.size()) return 1;
    return static_cast<int>(subfolders_.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Folders");
    return QAbstractItemModel::headerData(section, orientation, role);
}

// Needs a valid index from since the last reset, as neither list is range-checked; data turns
// invalid indexes away first.
QByteArray FolderTreeModel::FolderOf(const QModelIndex& index) const {
    if (IsPathRow(index)) return path_[index.internalId()].Folder;
    return JoinPath(path_.back().Folder, subfolders_[static_cast<std::size_t>(index.row())].Name);
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const bool pathRow = IsPathRow(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return pathRow ? path_[index.internalId()].Text
                           : subfolders_[static_cast<std::size_t>(index.row())].Text;
        case Qt::DecorationRole:
            return pathRow ? openIcon_ : closedIcon_;
        case FolderRole:
            return FolderOf(index);
        default:
            return {};
    }
}
