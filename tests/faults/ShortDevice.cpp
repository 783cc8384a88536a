// A device that claims more bytes than it keeps, as counterfeit USB sticks do:
// a FUSE file system of one file, "disk", of the claimed size, that stores only
// its first bytes; writes past them are dropped and reads there give zeros.
// Usage: short_device CLAIMED_MIB KEPT_MIB MOUNTPOINT [FUSE OPTIONS]
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* DiskPath = "/disk";

struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
};

off_t claimed = 0;
off_t kept = 0;
// Zeroed lazily by the system: only what is written takes memory.
std::unique_ptr<char[], FreeBytes> stored;

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, DiskPath) != 0) return -ENOENT;
    info->st_mode = S_IFREG | 0600;
    info->st_nlink = 1;
    info->st_size = claimed;
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, DiskPath + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

// No page cache of our own in front of the device: every read reaches it.
int Open(const char* path, fuse_file_info* file) {
    if (std::strcmp(path, DiskPath) != 0) return -ENOENT;
    file->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (offset >= claimed) return 0;
    const auto length =
        static_cast<off_t>(std::min<off_t>(static_cast<off_t>(size), claimed - offset));
    std::memset(buffer, 0, static_cast<size_t>(length));
    if (offset < kept) {
        std::memcpy(buffer, stored.get() + offset,
                    static_cast<size_t>(std::min(length, kept - offset)));
    }
    return static_cast<int>(length);
}

// Says every byte was written, as the counterfeit does.
int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (offset >= claimed) return -ENOSPC;
    const auto length =
        static_cast<off_t>(std::min<off_t>(static_cast<off_t>(size), claimed - offset));
    if (offset < kept) {
        std::memcpy(stored.get() + offset, buffer,
                    static_cast<size_t>(std::min(length, kept - offset)));
    }
    return static_cast<int>(length);
}

int Flushed(const char*, int, fuse_file_info*) { return 0; }

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) return 2;
    claimed = static_cast<off_t>(std::atoll(argv[1])) << 20;
    kept = static_cast<off_t>(std::atoll(argv[2])) << 20;
    stored.reset(static_cast<char*>(std::calloc(static_cast<size_t>(kept), 1)));
    if (!stored) return 1;
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.fsync = Flushed;
    std::vector<char*> fuseArgs{argv[0]};
    for (int i = 3; i < argc; ++i) fuseArgs.push_back(argv[i]);
    return fuse_main(static_cast<int>(fuseArgs.size()), fuseArgs.data(), &operations, nullptr);
}
