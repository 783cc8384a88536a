// Reading a folder's names the way the browser lists show them.
#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

enum class EntryKind { Files, Folders };

// One name in a folder: the file system's bytes, and the text shown for them.
struct FolderEntry {
    QString Text;
    QByteArray Name;
};

// A folder that could not be read; what() names it and says why.
class FolderReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The folder's files or subfolders, hidden ones left out, sorted naturally by
// their text. A link counts as what it points to. Throws FolderReadError.
std::vector<FolderEntry> ReadFolderEntries(const QByteArray& folder, EntryKind kind);

// Whether both list the same names in the same order.
bool SameNames(const std::vector<FolderEntry>& a, const std::vector<FolderEntry>& b);
