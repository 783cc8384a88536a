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

std::string RandomTemporaryName() {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::uint64_t bits = generator();
    char name[40];
    std::snprintf(name, sizeof name, ".korvanel-%016llx.tmp",
                  static_cast<unsigned long long>(bits));
    return name;
}

}  // namespace

StagedFile::StagedFile(int folderFd, std::string finalName, std::string finalPath,
                       std::optional<mode_t> mode)
    : folderFd_(folderFd), finalName_(std::move(finalName)), finalPath_(std::move(finalPath)) {
    constexpr int Attempts = 16;
    for (int attempt = 0; attempt < Attempts && !fd_.IsOpen(); ++attempt) {
        temporaryName_ = RandomTemporaryName();
        fd_ = FileDescriptor(::openat(folderFd_, temporaryName_.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd_.IsOpen() && errno != EEXIST) ThrowSystemError("create", finalPath_, errno);
    }
    if (!fd_.IsOpen()) ThrowSystemError("create", finalPath_, EEXIST);
    if (mode && ::fchmod(fd_.Get(), *mode) != 0) {
        const int error = errno;
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        ThrowSystemError("set the permissions of", finalPath_, error);
    }
}

StagedFile::~StagedFile() {
    if (!committed_) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

void StagedFile::Commit(bool durable) {
    if (durable && CurrentFileIo().Sync(fd_.Get()) != 0)
        ThrowSystemError("write", finalPath_, errno);
    if (fd_.Close() != 0) ThrowSystemError("write", finalPath_, errno);
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
        ThrowSystemError("create", finalPath_, errno);
    }
    committed_ = true;
    if (durable && CurrentFileIo().Sync(folderFd_) != 0) {
        ThrowSystemError("write the folder of", finalPath_, errno);
    }
}

}  // namespace modBinary
