#include "Volumes.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The kernel's interfaces and helpers, wherever they are mounted.
constexpr std::array<std::string_view, 21> PseudoTypes = {
    "autofs", "binfmt_misc", "bpf",      "cgroup",  "cgroup2",         "configfs",    "debugfs",
    "devpts", "devtmpfs",    "efivarfs", "fusectl", "fuse.gvfsd-fuse", "fuse.portal", "hugetlbfs",
    "mqueue", "nsfs",        "proc",     "pstore",  "securityfs",      "sysfs",       "tracefs",
};

bool IsWithin(const QString& path, const QString& root) {
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

}  // namespace

bool IsBrowsableVolume(const QString& root, const QByteArray& type) {
    const std::string_view typeName(type.constData(), static_cast<std::size_t>(type.size()));
    if (std::find(PseudoTypes.begin(), PseudoTypes.end(), typeName) != PseudoTypes.end())
        return false;
    for (const char* system : {"/proc", "/sys", "/dev"})
        if (IsWithin(root, system)) return false;
    // The system's runtime state lives in memory under /run; removable media may be mounted there.
    if (IsWithin(root, "/run") || IsWithin(root, "/var/run")) return type != "tmpfs";
    // Each installed snap is a read-only image of its own.
    if (IsWithin(root, "/snap")) return type != "squashfs";
    return true;
}

QStringList BrowsableVolumeRoots() {
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() &&
            IsBrowsableVolume(volume.rootPath(), volume.fileSystemType()))
            roots.append(volume.rootPath());
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

QString BrowsedVolumeRoot(const QString& path) {
    // The text of a name that is not valid UTF-8 leads nowhere, but a folder above it does.
    QString at = path;
    QStorageInfo volume(at);
    while (!volume.isValid() && at != "/") {
        at = QFileInfo(at).path();
        volume = QStorageInfo(at);
    }
    for (;;) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !IsWithin(path, root)) return QStringLiteral("/");
        if (root == "/" || IsBrowsableVolume(root, volume.fileSystemType())) return root;
        volume = QStorageInfo(QFileInfo(root).path());  // the volume it is mounted on
    }
}
