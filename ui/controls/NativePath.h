// Paths as the file system holds them: bytes, which need not be valid UTF-8.
// The lists show them as text; every call to the file system uses the bytes.
#pragma once

#include <QByteArray>
#include <QString>

// The text a path or name is shown as; a byte that is not valid UTF-8 shows as U+FFFD.
QString ShownPath(const QByteArray& native);

// One separator between folder and name, joined as the engine joins them.
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);

// The folder that holds path; "/" for "/" itself.
QByteArray ParentFolder(const QByteArray& path);

// What follows the last "/".
QByteArray LastName(const QByteArray& path);

// The path from the root, the current folder before a relative one, its bytes
// kept; as given when the current folder cannot be told.
QByteArray AbsolutePath(const QByteArray& path);
