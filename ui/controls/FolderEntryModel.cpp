/*
 * Holds one flat list of entries and serves it to a view by row. SetEntries swaps the whole list
 * inside a model reset, so indexes, and references got from Entries, must not be kept across it.
 */
#include "FolderEntryModel.h"

void FolderEntryModel::SetEntries(std::vector<FolderEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

const std::vector<FolderEntry>& FolderEntryModel::Entries() const { return entries_; }

int FolderEntryModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children; only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FolderEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return entry.Text;
        case NameRole:
            return entry.Name;
        default:
            return {};
    }
}
