/*
 * Makes a test folder by drawing random names until one is free, and describes a path from the
 * engine's StatusOfPath, adding either the content or the index and time.
 */
#include <random>
#include <stdexcept>

#include "TestFolderSystem.h"
#include "modBinary.h"

fs::path MakeFreshFolder(const fs::path& parent) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = parent / ("korvanel-test-" + std::to_string(random()));
        // False means that the folder was there already, so a taken name leads to another draw and
        // no existing folder is handed out.
        if (fs::create_directory(folder)) return folder;
    }
    throw std::runtime_error("cannot create a test folder");
}

// As the engine sees it, which is what a test of the engine asks about.
std::string Describe(const fs::path& path) {
    constexpr std::int64_t ReadUpTo = 1 << 20;
    const std::u8string text = path.u8string();
    const auto info = modBinary::StatusOfPath(std::string(text.begin(), text.end()), false);
    if (!info) throw std::runtime_error("cannot look at " + path.string());
    std::string description = std::to_string(static_cast<int>(info->Kind)) + " " +
                              std::to_string(info->Permissions) + " " + std::to_string(info->Size);
    if (info->Kind == modBinary::FileKind::File && info->Size <= ReadUpTo) {
        const Bytes bytes = ReadBytes(path);
        return description + " " + std::string(bytes.begin(), bytes.end());
    }
    // Whatever is not a file, or is larger than 1048576 bytes, is not read: a changed index or
    // modification time has to show the difference.
    return description + " index " + std::to_string(info->Id.Index) + " mtime " +
           std::to_string(info->Modified.Seconds) + "." +
           std::to_string(info->Modified.Nanoseconds);
}
