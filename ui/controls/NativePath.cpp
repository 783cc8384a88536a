#include "NativePath.h"

#include "modBinary.h"

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    return QByteArray::fromStdString(modBinary::JoinPath(folder.toStdString(), name.toStdString()));
}
