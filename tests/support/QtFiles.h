// The file helpers of TestFolder.h in Qt's types, for the window's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Reading a file that cannot be opened gives "<missing>".
void WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);
// The same for a path as the file system's bytes, which need not be valid UTF-8.
void WriteNativeFile(const QByteArray& path, const QByteArray& content);
QByteArray ReadNativeFile(const QByteArray& path);
// Every file name in the folder with its content, to see that nothing changed.
QStringList FolderSnapshot(const QString& folder);
// The path of Name in the folder.
QString In(const QTemporaryDir& folder, const QString& name);
