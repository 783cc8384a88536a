#include "combine/OutputTarget.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

#include "names/Paths.h"
#include "platform/FileId.h"
#include "shared/SystemError.h"

namespace modBinary {
namespace {

OutputSeen SeenAs(const std::optional<struct stat>& there) {
    if (!there) return {};
    return {true, static_cast<std::uint64_t>(there->st_dev),
            static_cast<std::uint64_t>(there->st_ino)};
}

[[noreturn]] void ThrowNotAsPlanned(const std::string& path, const std::string& what) {
    throw Error("Cannot write " + path + ": " + what +
                ", so it was left as it is and no source was deleted.");
}

}  // namespace

OutputTarget OpenOutputTarget(const std::string& OutputPath,
                              const std::optional<OutputSeen>& askedAbout) {
    namespace fs = std::filesystem;
    OutputTarget target;
    target.Path = FollowLinks(OutputPath);
    const fs::path path = target.Path;
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    target.Name = path.filename().string();
    if (target.Name.empty() || target.Name == "." || target.Name == "..") {
        throw Error("Cannot write " + OutputPath + ": it names a folder, not a file.");
    }
    target.FolderFd = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.FolderFd.IsOpen()) ThrowSystemError("open the folder", folder, errno);
    struct stat existing;
    if (::fstatat(target.FolderFd.Get(), target.Name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) ==
        0) {
        if (!S_ISREG(existing.st_mode)) {
            throw Error("Cannot write " + target.Path + ": something other than a file is there.");
        }
        target.Replaced = existing;
    }
    // A file gone since the question is nothing to lose: the name is then taken only while free.
    if (askedAbout && target.Replaced && SeenAs(target.Replaced) != *askedAbout) {
        ThrowNotAsPlanned(target.Path, askedAbout->Exists
                                           ? "another file took the place of the one you agreed "
                                             "to replace"
                                           : "a file appeared at that name after you chose it");
    }
    return target;
}

void NameOutput(StagedFile& output, const OutputTarget& target, bool durable) {
    if (!target.Replaced) {
        if (output.TakeFreeName(durable)) return;
        ThrowNotAsPlanned(target.Path, "another file took that name while the files were combined");
    }
    const std::optional<mode_t> mode = ModeKeptFrom(*target.Replaced);
    if (!output.ReplaceIfStill(IdOf(*target.Replaced), mode, true)) {
        ThrowNotAsPlanned(target.Path,
                          "another file took the place of the one there while the files were "
                          "combined");
    }
}

OutputSeen SeeOutput(const std::string& OutputPath) {
    struct stat there;
    if (::lstat(FollowLinks(OutputPath).c_str(), &there) != 0 || !S_ISREG(there.st_mode)) {
        return {};
    }
    return SeenAs(there);
}

}  // namespace modBinary
