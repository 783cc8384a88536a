#include "extract/FreeSpace.h"

#include "modBinary.h"
#include "platform/FolderFacts.h"

namespace modBinary {
namespace {

std::int64_t InWholeBlocks(std::int64_t size, std::int64_t block) {
    return (size + block - 1) / block * block;
}

std::string Bytes(std::int64_t count) { return Grouped(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

void CheckFreeSpace(SystemHandle folder, const std::string& DestFolder,
                    const std::vector<std::int64_t>& newSizes, std::int64_t givenBack) {
    const std::optional<FolderSpace> space = SpaceOf(folder);
    if (!space) return;
    std::int64_t needed = 0;
    for (const std::int64_t size : newSizes) needed += InWholeBlocks(size, space->Block);
    needed -= givenBack;
    const std::int64_t free = space->FreeBlocks * space->Block;
    if (needed <= free) return;
    throw Error("There is not enough free space in " + DestFolder +
                " for the files to extract: they need " + Bytes(needed) + ", and " + Bytes(free) +
                " " + (free == 1 ? "is" : "are") + " free.");
}

}  // namespace modBinary
