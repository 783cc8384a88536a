#include "StagedFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "FileIo.h"
#include "SystemError.h"

namespace modBinary {
namespace {

constexpr int NameAttempts = 16;

std::string RandomTemporaryName() {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t bits = generator();
    char name[40];
    std::snprintf(name, sizeof name, ".korvanel-%016llx.tmp",
                  static_cast<unsigned long long>(bits));
    return name;
}

// File systems without unnamed files answer these; any other error is real.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

StagedFile::StagedFile(int folderFd, std::string finalName, std::string finalPath)
    : folderFd_(folderFd), finalName_(std::move(finalName)), finalPath_(std::move(finalPath)) {
    // An unnamed file vanishes by itself on any failure, even a crash, and
    // taking a free name costs one link instead of a create and a rename.
    fd_ = FileDescriptor(CurrentFileIo().OpenUnnamed(folderFd_));
    if (!fd_.IsOpen()) {
        if (!UnnamedFilesUnsupported(errno)) ThrowSystemError("create", finalPath_, errno);
        CreateNamed();
    }
}

StagedFile::~StagedFile() {
    if (!committed_) RemoveTemporaryName();
}

void StagedFile::CreateNamed() {
    for (int attempt = 0; attempt < NameAttempts && !fd_.IsOpen(); ++attempt) {
        temporaryName_ = RandomTemporaryName();
        fd_ = FileDescriptor(::openat(folderFd_, temporaryName_.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd_.IsOpen() && errno != EEXIST) ThrowSystemError("create", finalPath_, errno);
    }
    if (!fd_.IsOpen()) ThrowSystemError("create", finalPath_, EEXIST);
}

void StagedFile::RemoveTemporaryName() {
    if (!temporaryName_.empty()) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

bool StagedFile::LinkUnnamedAs(const std::string& name) {
    // Linking the descriptor itself saves resolving a /proc path; kernels before
    // 6.10 allow it only to privileged callers and answer ENOENT.
    if (::linkat(fd_.Get(), "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    if (::linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != EEXIST) ThrowSystemError("create", finalPath_, errno);
    return false;
}

void StagedFile::LinkUnderTemporaryName() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = RandomTemporaryName();
        if (LinkUnnamedAs(name)) {
            temporaryName_ = name;
            return;
        }
    }
    ThrowSystemError("create", finalPath_, EEXIST);
}

// Some file systems report lost writes only when the file is closed.
void StagedFile::CloseAfterNaming() {
    if (fd_.Close() == 0) return;
    const int error = errno;
    if (committed_) ::unlinkat(folderFd_, finalName_.c_str(), 0);
    committed_ = false;
    ThrowSystemError("write", finalPath_, error);
}

bool StagedFile::TakeFreeName() {
    if (temporaryName_.empty()) {
        committed_ = LinkUnnamedAs(finalName_);
    } else {
        committed_ = ::renameat2(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str(),
                                 RENAME_NOREPLACE) == 0;
        // EINVAL: the file system cannot promise not to replace; the caller replaces.
        if (!committed_ && errno != EEXIST && errno != EINVAL) {
            ThrowSystemError("create", finalPath_, errno);
        }
    }
    if (committed_) CloseAfterNaming();
    return committed_;
}

void StagedFile::ReplaceExisting(std::optional<mode_t> mode, bool durable) {
    if (mode && ::fchmod(fd_.Get(), *mode) != 0) {
        ThrowSystemError("set the permissions of", finalPath_, errno);
    }
    if (durable && CurrentFileIo().Sync(fd_.Get()) != 0) {
        ThrowSystemError("write", finalPath_, errno);
    }
    if (temporaryName_.empty()) LinkUnderTemporaryName();
    CloseAfterNaming();
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
        ThrowSystemError("create", finalPath_, errno);
    }
    committed_ = true;
    if (durable && CurrentFileIo().Sync(folderFd_) != 0) {
        ThrowSystemError("write the folder of", finalPath_, errno);
    }
}

}  // namespace modBinary
