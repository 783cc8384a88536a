/*
 * Opens folders by path and remembers which folder each path first led to, so that a later Open
 * succeeds only on that same folder.
 */
#include "combine/SourceFolders.h"

#include <cerrno>

#include "platform/FileIo.h"

namespace modBinary {

void SourceFolders::Trim() {
    if (openCount_ < maxOpen_) return;
    // Only the descriptor is dropped; the identity stays for Open to compare with when it reopens
    // the path.
    for (auto& [path, folder] : folders_) folder.Fd = FileHandle();
    openCount_ = 0;
}

bool SourceFolders::Replaced(const std::string& path) const {
    const auto known = folders_.find(path);
    if (known == folders_.end()) return false;
    FileStatus now;
    return CurrentFileIo().StatusOfPath(path.c_str(), true, &now) == 0 &&
           now.Id != known->second.Id;
}

OpenedFolder SourceFolders::Open(const std::string& path) {
    auto known = folders_.find(path);
    if (known != folders_.end() && known->second.Fd.IsOpen()) {
        return {known->second.Fd.Get(), known->second.Id, {}};
    }
    FileHandle fd(CurrentFileIo().OpenFolder(path.c_str()));
    FileStatus info;
    if (!fd.IsOpen() || CurrentFileIo().StatusOf(fd.Get(), &info) != 0) {
        return {FileHandle::Invalid(), {}, SystemReason(errno)};
    }
    // Checked before anything is stored, so a refused folder leaves the known identity as it was.
    if (known != folders_.end() && known->second.Id != info.Id) {
        return {FileHandle::Invalid(),
                {},
                "another folder took its place while the files were being combined"};
    }
    Folder& folder = folders_[path];
    folder.Fd = std::move(fd);
    folder.Id = info.Id;
    ++openCount_;
    return {folder.Fd.Get(), folder.Id, {}};
}

}  // namespace modBinary
