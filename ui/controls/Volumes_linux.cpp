#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <string_view>

#include "Volumes.h"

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

// The mount table says "\040" for a space, and so on, in octal.
QString Unescaped(const QByteArray& field) {
    QByteArray bytes;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool octal = false;
            const int code = field.mid(i + 1, 3).toInt(&octal, 8);
            if (octal) {
                bytes.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        bytes.append(field[i]);
    }
    return QFile::decodeName(bytes);
}

}  // namespace

// Read from the kernel's table, which asks no file system anything.
std::vector<MountedVolume> MountedVolumes() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    std::vector<MountedVolume> mounts;
    if (!table.open(QIODevice::ReadOnly)) return mounts;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size()) continue;
        mounts.push_back(
            {fields[0] + ' ' + fields[2], Unescaped(fields[4]), fields[separator + 1]});
    }
    return mounts;
}

QString AlwaysListedRoot() { return QStringLiteral("/"); }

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
