#include "names/Paths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/SystemError.h"

namespace modBinary {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string SourcePath(const std::string& folder, const std::string& storedName) {
    return JoinPath(folder, storedName.starts_with('\\') ? storedName.substr(1) : storedName);
}

SplitPath SplitLast(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string FollowLinks(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int MaxLinks = 40;  // the kernel's own limit
    fs::path current = path;
    for (int hops = 0; hops < MaxLinks; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current.string();
        const fs::path target = fs::read_symlink(current, error);
        if (error) ThrowSystemError("follow the link", current.string(), error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    ThrowSystemError("follow the link", path, ELOOP);
}

}  // namespace modBinary
