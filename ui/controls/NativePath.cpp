#include "NativePath.h"

#include <QFile>
#include <filesystem>
#include <system_error>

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

QByteArray AbsolutePath(const QByteArray& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path.toStdString(), error);
    return error ? path : QByteArray::fromStdString(absolute.native());
}
