#include "NativePath.h"

#include <QFile>

#include "modBinary.h"

QString ShownPath(const QByteArray& native) { return QFile::decodeName(native); }

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return QByteArray::fromStdString(modBinary::JoinPath(folder.toStdString(), name.toStdString()));
}

QByteArray ParentFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray LastName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }
