// A folder's entries as an item model: each row shows its text, and its whole
// name as a tooltip for when the list cuts it; NameRole gives the bytes.
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "FolderEntries.h"

class FolderEntryModel : public QAbstractListModel {
  public:
    static constexpr int NameRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    void SetEntries(std::vector<FolderEntry> entries);
    const std::vector<FolderEntry>& Entries() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::vector<FolderEntry> entries_;
};
