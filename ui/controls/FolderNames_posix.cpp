#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "FolderNames.h"

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using FolderHandle = std::unique_ptr<DIR, FolderCloser>;

bool IsHidden(const char* name) { return name[0] == '.'; }

// d_type saves a stat per entry on most file systems; links and file systems
// that do not fill it in still need one.
bool IsOfKind(DIR* folder, const dirent& entry, EntryKind kind) {
    const unsigned char wanted = kind == EntryKind::Files ? DT_REG : DT_DIR;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == wanted;
    struct stat info {};
    if (::fstatat(::dirfd(folder), entry.d_name, &info, 0) != 0) return false;  // a broken link
    return kind == EntryKind::Files ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<QByteArray> ReadFolderNames(const QByteArray& folder, EntryKind kind) {
    const FolderHandle handle(::opendir(folder.constData()));
    if (!handle) ThrowReadError(folder, errno);
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (!entry) break;
        if (!IsHidden(entry->d_name) && IsOfKind(handle.get(), *entry, kind))
            names.emplace_back(entry->d_name);
    }
    if (errno != 0) ThrowReadError(folder, errno);
    return names;
}
