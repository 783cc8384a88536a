#include "extract/FreeSpace.h"

#include "modBinary.h"
#include "platform/FolderFileSystem.h"
#include "shared/NumberText.h"

namespace modBinary {
namespace {

std::int64_t InWholeBlocks(std::int64_t size, std::int64_t block) {
    return (size + block - 1) / block * block;
}

std::string Bytes(std::int64_t count) { return Grouped(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

void CheckFreeSpace(int folderFd, const std::string& DestFolder,
                    const std::vector<std::int64_t>& newSizes, std::int64_t givenBack) {
    struct statvfs info;
    if (CurrentFolderFileSystem().StatVfs(folderFd, &info) != 0 || info.f_blocks == 0) return;
    const auto block = static_cast<std::int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    if (block <= 0) return;
    std::int64_t needed = 0;
    for (const std::int64_t size : newSizes) needed += InWholeBlocks(size, block);
    needed -= givenBack;
    const auto free = static_cast<std::int64_t>(info.f_bavail) * block;
    if (needed <= free) return;
    throw Error("There is not enough free space in " + DestFolder +
                " for the files to extract: they need " + Bytes(needed) + ", and " + Bytes(free) +
                " " + (free == 1 ? "is" : "are") + " free.");
}

}  // namespace modBinary
