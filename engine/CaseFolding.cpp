#include "CaseFolding.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "FileDescriptor.h"
#include "FolderFileSystem.h"

namespace modBinary {
namespace {

constexpr int ProbeAttempts = 16;

// Nothing when the file system cannot say for itself.
std::optional<bool> FileSystemFolds(int folderFd) {
    struct statfs info;
    if (CurrentFolderFileSystem().StatFs(folderFd, &info) != 0) return std::nullopt;
    switch (static_cast<unsigned long>(info.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case EXFAT_SUPER_MAGIC:
            return true;
        // These fold, if at all, folder by folder, and say so in its flags.
        case EXT4_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case XFS_SUPER_MAGIC: {
            unsigned flags = 0;
            if (CurrentFolderFileSystem().GetFlags(folderFd, &flags) != 0) return false;
            return (flags & FS_CASEFOLD_FL) != 0;
        }
        default:
            return std::nullopt;
    }
}

// Longer than any stored name, so no entry ever extracts under it, and saying
// whose it is: one that a kill left behind is taken neither for an extracted
// file nor, by -k or a later run, for the user's.
std::string ProbeName() {
    std::random_device random;
    char name[48];
    std::snprintf(name, sizeof name, ".korvanel-case-probe-%08x%08x", random(), random());
    return name;
}

std::string Capitals(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// An empty file of our own, removed as soon as it has answered, whatever happens meanwhile.
class ProbeFile {
  public:
    explicit ProbeFile(int folderFd) : folderFd_(folderFd) {
        for (int attempt = 0; attempt < ProbeAttempts && !fd_.IsOpen(); ++attempt) {
            name_ = ProbeName();
            fd_ = FileDescriptor(::openat(folderFd_, name_.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                          0600));
            if (!fd_.IsOpen() && errno != EEXIST) return;
        }
    }
    ~ProbeFile() {
        if (fd_.IsOpen()) ::unlinkat(folderFd_, name_.c_str(), 0);
    }
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;

    // Nothing when the folder would not take the file or the lookup failed otherwise.
    // No one else makes a name so random: whatever answers to its capitals is
    // our file, though FUSE may number the two spellings as two files.
    std::optional<bool> FoundUnderCapitals() const {
        if (!fd_.IsOpen()) return std::nullopt;
        struct stat found;
        if (::fstatat(folderFd_, Capitals(name_).c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
            return true;
        }
        if (errno == ENOENT) return false;
        return std::nullopt;
    }

  private:
    int folderFd_;
    std::string name_;
    FileDescriptor fd_;
};

}  // namespace

bool FoldsCase(int folderFd) {
    if (const auto answer = FileSystemFolds(folderFd)) return *answer;
    return ProbeFile(folderFd).FoundUnderCapitals().value_or(true);
}

}  // namespace modBinary
