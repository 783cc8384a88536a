#include "DroppedFiles.h"

#include <system_error>

#include "controls/NativePath.h"
#include "controls/ShownText.h"
#include "modBinary.h"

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
        int error = 0;
        const std::optional<modBinary::FileStatus> info =
            modBinary::StatusOfPath(path.toStdString(), true, &error);
        if (!info) {
            drop.Refusals.append("Cannot add " + ShownName(path) + ": " +
                                 QString::fromStdString(std::generic_category().message(error)) +
                                 ".");
        } else if (info->Kind != modBinary::FileKind::File) {
            drop.Refusals.append("Cannot add " + ShownName(path) + ": it is " +
                                 modBinary::NonFileKind(info->Kind) +
                                 ", and only files can be combined.");
        } else {
            drop.Files.push_back({ParentFolder(path), LastName(path)});
        }
    }
    return drop;
}
