/*
 * Recognises files whose reported size says nothing about their content, by the type of the file
 * system they lie on or, after a read, by a status that has not changed.
 */
#include "combine/PseudoFiles.h"

#include <sys/statfs.h>

#include <algorithm>
#include <array>

#include "modBinary.h"
#include "platform/FileUnchanged.h"

namespace modBinary {
namespace {

// proc, sysfs, debugfs, tracefs, securityfs, cgroup, cgroup2, configfs, bpf,
// efivarfs, pstore.
constexpr std::array<unsigned long, 11> PseudoTypes = {
    0x9fa0,     0x62656572, 0x64626720, 0x74726163, 0x73636673, 0x27e0eb,
    0x63677270, 0x62656570, 0xcafe4a11, 0xde5e81e4, 0x6165676c,
};

bool IsPseudo(const struct statfs& info) {
    // As a signed 32-bit number 0xcafe4a11 would be negative; the unsigned cast lets it match the
    // table.
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(PseudoTypes.begin(), PseudoTypes.end(), type) != PseudoTypes.end();
}

}  // namespace

// A file that is no link lies on its folder's file system.
bool PseudoFileSystems::Holds(int folderFd, const FileId& folder, const struct stat& atName,
                              const std::string& path) {
    struct statfs info;
    // A link's answer is not remembered, since it belongs to the target and not to the folder.
    if (S_ISLNK(atName.st_mode)) return ::statfs(path.c_str(), &info) == 0 && IsPseudo(info);
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    const bool pseudo = ::fstatfs(folderFd, &info) == 0 && IsPseudo(info);
    folders_.emplace(folder, pseudo);
    return pseudo;
}

// Means something only after a read that missed the planned size: an ordinary untouched file gives
// true as well.
bool SizeUntold(int fd, const struct stat& planned) {
    struct stat now;
    return ::fstat(fd, &now) == 0 && Unchanged(planned, now);
}

void ThrowSizeUntold(const std::string& path) {
    throw Error("Cannot combine " + path +
                ": its size is not known in advance (a file of /proc, /sys or the like).");
}

}  // namespace modBinary
