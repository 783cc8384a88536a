#include "StartPlace.h"

#include <system_error>

#include "controls/NativePath.h"
#include "controls/ShownText.h"
#include "modBinary.h"

namespace {

QString Reason(int error) { return QString::fromStdString(std::generic_category().message(error)); }

// A name on its own lies in the folder the program was started from.
QByteArray FolderOf(const QByteArray& path) {
    return LastName(path) == path ? QByteArray(".") : ParentFolder(path);
}

QString Cannot(const char* what, const QByteArray& path, const QString& why) {
    return QString("Cannot %1 %2: %3.").arg(what, ShownName(path), why);
}

}  // namespace

StartPlace FindStartPlace(const QByteArray& path) {
    int error = 0;
    const std::optional<modBinary::FileStatus> info =
        modBinary::StatusOfPath(path.toStdString(), true, &error);
    if (!info) return {{}, {}, Cannot("open", path, Reason(error))};
    const bool folder = info->Kind == modBinary::FileKind::Folder;
    StartPlace place;
    // Absolute, without links, "." or "..": as the start folder is shown.
    place.Folder = ResolvedPath(folder ? path : FolderOf(path), &error);
    if (place.Folder.isEmpty()) return {{}, {}, Cannot("open", path, Reason(error))};
    if (folder) return place;
    const QByteArray name = LastName(path);
    if (info->Kind != modBinary::FileKind::File)
        place.Refusal = Cannot("select", path,
                               QString("it is %1, and the file list shows only files")
                                   .arg(modBinary::NonFileKind(info->Kind)));
    else if (name.startsWith('.'))
        place.Refusal = Cannot("select", path, "the file list leaves out hidden files");
    else
        place.Name = name;
    return place;
}
