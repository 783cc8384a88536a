#include "combine/SourceFolders.h"

#include <fcntl.h>

#include <cerrno>

#include "shared/SystemError.h"

namespace modBinary {

void SourceFolders::Trim() {
    if (openCount_ < maxOpen_) return;
    for (auto& [path, folder] : folders_) folder.Fd = FileDescriptor();
    openCount_ = 0;
}

bool SourceFolders::Replaced(const std::string& path) const {
    const auto known = folders_.find(path);
    if (known == folders_.end()) return false;
    struct stat now;
    return ::stat(path.c_str(), &now) == 0 && IdOf(now) != known->second.Id;
}

OpenedFolder SourceFolders::Open(const std::string& path) {
    auto known = folders_.find(path);
    if (known != folders_.end() && known->second.Fd.IsOpen()) {
        return {known->second.Fd.Get(), known->second.Id, {}};
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info;
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0) return {-1, {}, SystemReason(errno)};
    if (known != folders_.end() && known->second.Id != IdOf(info)) {
        return {-1, {}, "another folder took its place while the files were being combined"};
    }
    Folder& folder = folders_[path];
    folder.Fd = std::move(fd);
    folder.Id = IdOf(info);
    ++openCount_;
    return {folder.Fd.Get(), folder.Id, {}};
}

}  // namespace modBinary
