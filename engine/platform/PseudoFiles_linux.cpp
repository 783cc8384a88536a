/*
 * Judges a file by the type number statfs gives, and remembers the answer by folder for files that
 * are no links.
 */
#include <algorithm>

#include "platform/FileSystemTypes_linux.h"
#include "platform/PseudoFiles.h"

namespace modBinary {
namespace {

bool IsPseudo(const struct statfs& info) {
    return std::ranges::find(PseudoFileSystemTypes, info.f_type) != std::end(PseudoFileSystemTypes);
}

}  // namespace

// A file that is no link lies on its folder's file system.
bool PseudoFileSystems::Holds(SystemHandle folderHandle, const FileId& folder,
                              const FileStatus& atName, const std::string& path) {
    struct statfs info;
    // A link may lead to another file system, so its path is followed and the folder's stored
    // answer is neither used nor set.
    if (atName.Kind == FileKind::Link) return ::statfs(path.c_str(), &info) == 0 && IsPseudo(info);
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    // A failed call counts as not pseudo, and that is remembered too.
    const bool pseudo = ::fstatfs(folderHandle, &info) == 0 && IsPseudo(info);
    folders_.emplace(folder, pseudo);
    return pseudo;
}

}  // namespace modBinary
