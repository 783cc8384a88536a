/*
 * Lists the drive roots Windows reports, gives each a word for its type, and finds the root above
 * a path by climbing its parent folders.
 */
#include <windows.h>

#include <QDir>
#include <vector>

#include "NativePath.h"
#include "Volumes.h"

namespace {

QByteArray DriveType(const wchar_t* root) {
    switch (GetDriveTypeW(root)) {
        case DRIVE_FIXED:
            return "fixed";
        case DRIVE_REMOVABLE:
            return "removable";
        case DRIVE_REMOTE:
            return "network";
        case DRIVE_CDROM:
            return "cdrom";
        case DRIVE_RAMDISK:
            return "ramdisk";
        default:
            // Covers an unknown type and a root with no volume; IsBrowsableVolume turns this word
            // away.
            return "none";
    }
}

}  // namespace

// Neither the list nor a drive's type touches the drive itself: a network drive
// whose server is gone answers at once.
std::vector<MountedVolume> MountedVolumes() {
    // The first call asks for the length alone; the extra element keeps the buffer zero-ended, so
    // the loop below stops at once when there is nothing to read.
    std::vector<wchar_t> roots(GetLogicalDriveStringsW(0, nullptr) + 1);
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
    std::vector<MountedVolume> drives;
    for (const wchar_t* root = roots.data(); root < roots.data() + length && *root;
         root += wcslen(root) + 1) {
        const QString text = QString::fromWCharArray(root);
        const QByteArray type = DriveType(root);
        drives.push_back({text.toUtf8() + ' ' + type, text, type});
    }
    return drives;
}

QString AlwaysListedRoot() { return {}; }

bool IsBrowsableVolume(const QString&, const QByteArray& type) { return type != "none"; }

QString BrowsedVolumeRoot(const QString& path) {
    QByteArray at = QDir::toNativeSeparators(path).toUtf8();
    // The climb ends where ParentFolder gives back its own argument, and that is the root.
    for (QByteArray up = ParentFolder(at); up != at; up = ParentFolder(at)) at = up;
    return QString::fromUtf8(at);
}
