/*
 * Puts the plain file helpers behind Qt types. QString paths are first encoded to the file
 * system's bytes, and the native pair does the reading and writing for both kinds.
 */
#include "QtFiles.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "TestFolder.h"

void WriteFile(const QString& path, const QByteArray& content) {
    WriteNativeFile(QFile::encodeName(path), content);
}

QByteArray ReadFile(const QString& path) { return ReadNativeFile(QFile::encodeName(path)); }

void WriteNativeFile(const QByteArray& path, const QByteArray& content) {
    // An exception must not pass through Qt's test runner; a fixture that cannot be written ends
    // the run.
    try {
        WriteText(path.toStdString(), content.toStdString());
    } catch (const std::runtime_error& error) {
        qFatal("%s", error.what());
    }
}

QByteArray ReadNativeFile(const QByteArray& path) {
    try {
        return QByteArray::fromStdString(ReadText(path.toStdString()));
    } catch (const std::runtime_error&) {
        // A marker and not a failure, so a comparison reports the absent file.
        return "<missing>";
    }
}

// Looks at this folder's files only, hidden ones included, sorted by name. Hex keeps any byte
// printable: a file "a" holding "hi" gives "a=6869".
QStringList FolderSnapshot(const QString& folder) {
    QStringList snapshot;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        snapshot.append(name + "=" +
                        QString::fromLatin1(ReadFile(QDir(folder).filePath(name)).toHex()));
    return snapshot;
}

QString In(const QTemporaryDir& folder, const QString& name) {
    return QDir(folder.path()).filePath(name);
}
