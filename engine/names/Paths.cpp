#include "names/Paths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/PathSyntax.h"
#include "platform/SystemError.h"

namespace modBinary {

namespace {

// libstdc++ on Windows reads a std::string one byte a character: the UTF-8 goes in as UTF-8.
std::filesystem::path AsPath(const std::string& path) {
    return std::u8string(path.begin(), path.end());
}

std::string AsText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// A root that is no separator ("C:" on Windows) takes the name as it is.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back()) || RootLength(folder) == folder.size()) return folder + name;
    return folder + PathSeparator + name;
}

std::string SourcePath(const std::string& folder, const std::string& storedName) {
    return JoinPath(folder, storedName.starts_with('\\') ? storedName.substr(1) : storedName);
}

SplitPath SplitLast(const std::string& path) {
    const std::size_t root = RootLength(path);
    std::size_t name = path.size();
    while (name > root && !IsPathSeparator(path[name - 1])) --name;
    if (name == root) return {root == 0 ? "." : path.substr(0, root), path.substr(root)};
    return {path.substr(0, name - 1), path.substr(name)};
}

std::string FollowLinks(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int MaxLinks = 40;  // the kernel's own limit
    fs::path current = AsPath(path);
    for (int hops = 0; hops < MaxLinks; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return AsText(current);
        const fs::path target = fs::read_symlink(current, error);
        if (error) ThrowSystemError("follow the link", AsText(current), error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    ThrowSystemError("follow the link", path, ELOOP);
}

}  // namespace modBinary
