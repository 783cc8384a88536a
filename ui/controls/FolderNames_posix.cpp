#include "FolderEntries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "NativePath.h"
#include "NaturalOrder.h"
#include "ShownText.h"

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using FolderHandle = std::unique_ptr<DIR, FolderCloser>;

[[noreturn]] void ThrowReadError(const QByteArray& folder, int error) {
    throw FolderReadError("Cannot read " + ShownName(folder).toStdString() + ": " +
                          std::generic_category().message(error) + ".");
}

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

std::vector<FolderEntry> ReadFolderEntries(const QByteArray& folder, EntryKind kind) {
    const FolderHandle handle(::opendir(folder.constData()));
    if (!handle) ThrowReadError(folder, errno);
    std::vector<FolderEntry> found;
    QStringList texts;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (!entry) break;
        if (IsHidden(entry->d_name) || !IsOfKind(handle.get(), *entry, kind)) continue;
        const QByteArray name(entry->d_name);
        texts.append(ShownName(name));
        found.push_back({texts.back(), name});
    }
    if (errno != 0) ThrowReadError(folder, errno);
    std::vector<FolderEntry> sorted;
    sorted.reserve(found.size());
    for (const std::size_t at : NaturalOrderOf(texts)) sorted.push_back(std::move(found[at]));
    return sorted;
}

bool SameNames(const std::vector<FolderEntry>& a, const std::vector<FolderEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FolderEntry& x, const FolderEntry& y) { return x.Name == y.Name; });
}
