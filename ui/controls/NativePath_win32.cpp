#include <QDir>
#include <QUrl>
#include <string>
#include <system_error>

#include "NativePath.h"
#include "modBinary.h"

QString ShownPath(const QByteArray& native) {
    return QDir::toNativeSeparators(QString::fromUtf8(native));
}

QByteArray ParentFolder(const QByteArray& path) {
    return QByteArray::fromStdString(modBinary::SplitLast(path.toStdString()).Folder);
}

QByteArray LastName(const QByteArray& path) {
    return QByteArray::fromStdString(modBinary::SplitLast(path.toStdString()).Name);
}

std::filesystem::path FileSystemPath(const QByteArray& native) {
    return std::u8string(native.begin(), native.end());
}

QByteArray NativeBytes(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return QByteArray(reinterpret_cast<const char*>(text.data()),
                      static_cast<qsizetype>(text.size()));
}

// Windows names are UTF-16, whose text keeps every one of them.
QUrl FileUrl(const QByteArray& native) { return QUrl::fromLocalFile(QString::fromUtf8(native)); }

QByteArray ResolvedPath(const QByteArray& path, int* error) {
    std::error_code failure;
    const std::filesystem::path resolved =
        std::filesystem::canonical(FileSystemPath(path), failure);
    if (failure) {
        *error = failure.default_error_condition().value();
        return {};
    }
    return NativeBytes(resolved.lexically_normal());
}
