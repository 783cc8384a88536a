/*
 * Makes test folders with mkdtemp and describes a path by lstat, so that a symbolic link is
 * described itself and not its target.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>

#include "TestFolderSystem.h"

fs::path MakeFreshFolder(const fs::path& parent) {
    std::string pattern = (parent / "korvanel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test folder");
    return pattern;
}

std::string Describe(const fs::path& path) {
    constexpr std::uintmax_t ReadUpTo = 1 << 20;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat");
    std::string description = std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= ReadUpTo) {
        const Bytes bytes = ReadBytes(path);
        return description + " " + std::string(bytes.begin(), bytes.end());
    }
    // Folders, links and files above 1048576 bytes are told apart by inode and time, without
    // reading them.
    return description + " inode " + std::to_string(info.st_ino) + " mtime " +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}
