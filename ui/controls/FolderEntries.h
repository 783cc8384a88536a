// Reading a folder's names the way the browser lists show them.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

enum class EntryKind { Files, Folders };

// A folder that could not be read; what() names it and says why.
class FolderReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The names of the folder's files or subfolders, hidden ones left out, sorted
// naturally. A link counts as what it points to. Throws FolderReadError.
QStringList ReadFolderNames(const QString& folder, EntryKind kind);
