#include "extract/ProbeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>

namespace modBinary {
namespace {

constexpr int ProbeAttempts = 16;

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

}  // namespace

ProbeFile::ProbeFile(int folderFd) : folderFd_(folderFd) {
    for (int attempt = 0; attempt < ProbeAttempts && !fd_.IsOpen(); ++attempt) {
        name_ = ProbeName();
        fd_ = FileDescriptor(::openat(folderFd_, name_.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd_.IsOpen() && errno != EEXIST) return;
    }
}

ProbeFile::~ProbeFile() {
    if (fd_.IsOpen()) ::unlinkat(folderFd_, name_.c_str(), 0);
}

std::optional<bool> ProbeFile::FoundUnderCapitals() const {
    if (!fd_.IsOpen()) return std::nullopt;
    struct stat found;
    if (::fstatat(folderFd_, Capitals(name_).c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
        return true;
    }
    if (errno == ENOENT) return false;
    return std::nullopt;
}

}  // namespace modBinary
