// Paths as the file system holds them: bytes, which need not be valid UTF-8
// (on Windows, the UTF-8 of its UTF-16 names, as the engine takes them). The
// lists show them as text; every call to the file system uses the bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

class QUrl;

// The text a path or name is shown as; a byte that is not valid UTF-8 shows as
// U+FFFD. Windows paths show with its own separator.
QString ShownPath(const QByteArray& native);

// One separator between folder and name, joined as the engine joins them.
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);

// The folder that holds path; the root for the root itself.
QByteArray ParentFolder(const QByteArray& path);

// What follows the last separator.
QByteArray LastName(const QByteArray& path);

// The path as std::filesystem takes it, and back: never through a narrow
// string on Windows, where libstdc++ would read it in the ANSI code page.
std::filesystem::path FileSystemPath(const QByteArray& native);
QByteArray NativeBytes(const std::filesystem::path& path);

// The file:// address of an absolute path, which keeps every byte of it.
QUrl FileUrl(const QByteArray& native);

// Absolute, without links, "." or "..". Empty when it fails, with *error set to
// the errno code why.
QByteArray ResolvedPath(const QByteArray& path, int* error);

// The path from the root, the current folder before a relative one, its bytes
// kept; as given when the current folder cannot be told.
QByteArray AbsolutePath(const QByteArray& path);
