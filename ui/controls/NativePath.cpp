#include "NativePath.h"

#include <filesystem>
#include <system_error>

#include "modBinary.h"

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return QByteArray::fromStdString(modBinary::JoinPath(folder.toStdString(), name.toStdString()));
}

QByteArray AbsolutePath(const QByteArray& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(FileSystemPath(path), error);
    return error ? path : NativeBytes(absolute);
}
