// The names a folder holds, asked of the system as cheaply as it allows.
#pragma once

#include <QByteArray>
#include <vector>

#include "FolderEntries.h"

// The folder's files or subfolders, hidden ones left out, in the system's
// order; a link counts as what it points to. Throws FolderReadError.
std::vector<QByteArray> ReadFolderNames(const QByteArray& folder, EntryKind kind);

// "Cannot read FOLDER: WHY."
[[noreturn]] void ThrowReadError(const QByteArray& folder, int error);
