/*
 * Judges a folder's file system by the type statfs gives, and asks for folder flags, mount options
 * or extents where the type does not settle the matter. The system is reached through
 * CurrentFolderFileSystem and CurrentFileIo. A failed call is not reported as an error: each
 * function falls back to an answer of its own, which callers cannot tell from a real one unless it
 * is unset.
 */
#include <linux/fs.h>

#include <algorithm>
#include <vector>

#include "platform/FileIo.h"
#include "platform/FileSystemTypes_linux.h"
#include "platform/FolderFacts.h"
#include "platform/FolderFileSystem.h"

namespace modBinary {

std::optional<bool> FileSystemFoldsCase(SystemHandle folder) {
    struct statfs info;
    if (CurrentFolderFileSystem().StatFs(folder, &info) != 0) return std::nullopt;
    switch (info.f_type) {
        case Fat:
        case Exfat:
            return true;
        // These fold, if at all, folder by folder, and say so in its flags.
        case Ext4:
        case F2fs:
        case Tmpfs:
        case Btrfs:
        case Xfs: {
            unsigned flags = 0;
            // These tell case apart unless a folder is marked, so flags that cannot be read count
            // as no folding.
            if (CurrentFolderFileSystem().GetFlags(folder, &flags) != 0) return false;
            return (flags & FS_CASEFOLD_FL) != 0;
        }
        default:
            return std::nullopt;
    }
}

bool FileSystemKeepsModes(SystemHandle folder) {
    struct statfs info;
    // Treated like a type not listed below: modes are taken to be kept.
    if (CurrentFolderFileSystem().StatFs(folder, &info) != 0) return true;
    switch (info.f_type) {
        case Fat:
        case Exfat:
        case NtfsOld:
        case Ntfs3:
        case Fuse:
            return false;
        default:
            return true;
    }
}

bool FileSystemNumbersByName(SystemHandle folder) {
    struct statfs info;
    return CurrentFolderFileSystem().StatFs(folder, &info) == 0 && info.f_type == Fuse;
}

std::optional<FolderSpace> SpaceOf(SystemHandle folder) {
    struct statvfs info;
    // A total of 0 blocks means nothing is told; passed on, it would look like a full disk.
    if (CurrentFolderFileSystem().StatVfs(folder, &info) != 0 || info.f_blocks == 0) {
        return std::nullopt;
    }
    // Free blocks are counted in f_frsize units; f_bsize stands in only where that is 0.
    const auto block = static_cast<std::int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    if (block <= 0) return std::nullopt;
    const bool root = CurrentFileIo().CurrentUser() == 0;
    return FolderSpace{block, static_cast<std::int64_t>(root ? info.f_bfree : info.f_bavail)};
}

namespace {

// "compress=zstd:3" or "compress-force=lzo" among the options; "compress=no" is none.
bool MountedToCompress(const std::string& options) {
    std::size_t at = 0;
    while (at <= options.size()) {
        // The last option has no comma, so its end is the string's size: in "rw,compress=zstd:3"
        // the second runs from 3 to 18. Then at becomes 19 and the loop would end.
        const std::size_t end = std::min(options.find(',', at), options.size());
        const std::string option = options.substr(at, end - at);
        if ((option.starts_with("compress=") || option.starts_with("compress-force=")) &&
            !option.ends_with("=no")) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

bool FileSystemCompresses(SystemHandle folder) {
    const FolderFileSystem& calls = CurrentFolderFileSystem();
    struct statfs info;
    if (calls.StatFs(folder, &info) != 0 || info.f_type != Btrfs) return false;
    unsigned flags = 0;
    // The folder's own mark is enough; without it, or if it cannot be read, the mount options
    // decide.
    if (calls.GetFlags(folder, &flags) == 0 && (flags & FS_COMPR_FL) != 0) return true;
    return MountedToCompress(calls.MountOptions(folder));
}

namespace {

constexpr unsigned ExtentsAtOnce = 64;

// The bytes of the file's extents that no other file shares; unset where the
// file system does not tell.
std::optional<std::int64_t> UnsharedBytes(SystemHandle file) {
    // A fiemap ends in an array of extents, so the buffer holds the header and 64 slots behind it.
    std::vector<unsigned char> buffer(sizeof(struct fiemap) +
                                      ExtentsAtOnce * sizeof(struct fiemap_extent));
    auto* map = reinterpret_cast<struct fiemap*>(buffer.data());
    std::int64_t unshared = 0;
    for (std::uint64_t from = 0;;) {
        // The kernel writes its answers into the same buffer, so each round starts from zeros.
        std::fill(buffer.begin(), buffer.end(), 0);
        map->fm_start = from;
        map->fm_length = FIEMAP_MAX_OFFSET - from;
        map->fm_extent_count = ExtentsAtOnce;
        if (CurrentFolderFileSystem().FileExtents(file, map) != 0) return std::nullopt;
        // An empty file, or only a hole up to the end. Without this, from would stay put and the
        // loop would not end.
        if (map->fm_mapped_extents == 0) return unshared;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const struct fiemap_extent& extent = map->fm_extents[i];
            if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) == 0)
                unshared += static_cast<std::int64_t>(extent.fe_length);
            if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0) return unshared;
            // The next round starts behind this extent: one at 0 of 131072 bytes moves it to
            // 131072.
            from = extent.fe_logical + extent.fe_length;
        }
    }
}

}  // namespace

std::int64_t SpaceFreedByRemoving(SystemHandle folder, const std::string& name,
                                  const FileStatus& status) {
    const FileIo& io = CurrentFileIo();
    // The flags keep this from opening a link's target or waiting on a FIFO.
    const FileHandle file(
        io.OpenToRead(folder, name.c_str(), ReadOpen::NoFollow | ReadOpen::NoWait));
    if (!file.IsOpen()) return status.AllocatedBytes;
    const std::optional<std::int64_t> unshared = UnsharedBytes(file.Get());
    // Extents count bytes as written, which a compressed file holds in fewer blocks.
    return unshared ? std::min(*unshared, status.AllocatedBytes) : status.AllocatedBytes;
}

}  // namespace modBinary
