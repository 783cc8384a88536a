// The rows of the folder list as an item model: the open folder's path from its
// volume's root, one row per folder each inside the one above, and the open
// folder's subfolders inside it. A model, not an item per row, so that a folder
// of many subfolders shows as fast as a folder of many files.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <vector>

#include "FolderEntries.h"

class FolderTreeModel : public QAbstractItemModel {
  public:
    static constexpr int FolderRole = Qt::UserRole;  // the row's folder, as bytes

    FolderTreeModel(QIcon openIcon, QIcon closedIcon, QObject* parent = nullptr);

    // root, then each folder down to and with folder; subfolders are folder's.
    void SetFolder(const QByteArray& root, const QByteArray& folder,
                   std::vector<FolderEntry> subfolders);
    const std::vector<FolderEntry>& Subfolders() const;
    // The rows from the root to the open folder, top first.
    std::vector<QModelIndex> PathRows() const;
    // The row of that folder, or an invalid index.
    QModelIndex RowOf(const QByteArray& folder) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The list shows no header, yet Qt still gives screen readers one, which
    // would be heard as "1": it is named for what the column holds.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    struct PathRow {
        QString Text;
        QByteArray Folder;
    };

    // A path row is known by its depth; every subfolder row by the path's length.
    bool IsPathRow(const QModelIndex& index) const;
    QByteArray FolderOf(const QModelIndex& index) const;

    QIcon openIcon_;
    QIcon closedIcon_;
    std::vector<PathRow> path_;
    std::vector<FolderEntry> subfolders_;
};
