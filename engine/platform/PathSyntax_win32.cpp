/*
 * Measures a root by its longest form first: a leading pair of separators, then a drive letter,
 * then a single separator.
 */
#include "platform/PathSyntax.h"

namespace modBinary {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "\\server\share\", "\\?\C:\", "\\.\device\": two parts past the leading pair.
std::size_t ShareRootLength(std::string_view path) {
    // For "\\server\share\dir" this goes from 2 to 9 to 15; "\\server" ends early and gives its
    // whole length, 8.
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
        while (at < path.size() && !IsPathSeparator(path[at])) ++at;
        if (at < path.size()) ++at;
    }
    return at;
}

}  // namespace

const char PathSeparator = '\\';

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t RootLength(std::string_view path) {
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        return ShareRootLength(path);
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        // "C:\dir" gives 3 but "C:dir" 2, being relative to the drive's current folder.
        return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    }
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

}  // namespace modBinary
