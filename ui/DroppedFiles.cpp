#include "DroppedFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "controls/NativePath.h"
#include "platform/FileKind.h"

namespace {

// The path's own bytes: a name that is not valid UTF-8 comes percent-encoded,
// and decoding that as text would lose it.
QByteArray NativePathOf(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

}  // namespace

SortedDrop SortDrop(const QList<QUrl>& urls) {
    SortedDrop drop;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            drop.Refusals.append("Cannot add " + url.toDisplayString() +
                                 ": it is not a file on this computer.");
            continue;
        }
        const QByteArray path = NativePathOf(url);
        struct stat info {};
        if (::stat(path.constData(), &info) != 0) {
            drop.Refusals.append("Cannot add " + ShownPath(path) + ": " +
                                 QString::fromStdString(std::generic_category().message(errno)) +
                                 ".");
        } else if (!S_ISREG(info.st_mode)) {
            drop.Refusals.append("Cannot add " + ShownPath(path) + ": it is " +
                                 modBinary::NonFileKind(info.st_mode) +
                                 ", and only files can be combined.");
        } else {
            drop.Files.push_back({ParentFolder(path), LastName(path)});
        }
    }
    return drop;
}
