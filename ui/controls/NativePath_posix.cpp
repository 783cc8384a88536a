#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "NativePath.h"

QString ShownPath(const QByteArray& native) { return QFile::decodeName(native); }

QByteArray ParentFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray LastName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

std::filesystem::path FileSystemPath(const QByteArray& native) { return native.toStdString(); }

QByteArray NativeBytes(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.native());
}

// Percent-encoded, as a file manager's drop brings a name that is not UTF-8:
// as text, such a byte would be lost.
QUrl FileUrl(const QByteArray& native) {
    return QUrl::fromEncoded("file://" + native.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray ResolvedPath(const QByteArray& path, int* error) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.constData(), nullptr), &std::free);
    if (!resolved) *error = errno;
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}
