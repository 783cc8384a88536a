/*
 * Compares the space an extract needs with what the folder has free, and rewords a later write
 * failure when that comparison could not be made. The result of CheckFreeSpace tells the caller
 * which case holds.
 */
#include "extract/FreeSpace.h"

#include "modBinary.h"
#include "platform/FolderFacts.h"
#include "platform/SystemError.h"

namespace modBinary {
namespace {

std::int64_t InWholeBlocks(std::int64_t size, std::int64_t block) {
    // Rounds up to whole blocks: with blocks of 4,096, a size of 4,097 takes 8,192 and a size of 0
    // takes none. The block must not be zero.
    return (size + block - 1) / block * block;
}

std::string Bytes(std::int64_t count) { return Grouped(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

bool CheckFreeSpace(SystemHandle folder, const std::string& DestFolder,
                    const std::vector<std::int64_t>& newSizes, std::int64_t givenBack) {
    const std::optional<FolderSpace> space = SpaceOf(folder);
    if (!space) return false;
    std::int64_t needed = 0;
    for (const std::int64_t size : newSizes) needed += InWholeBlocks(size, space->Block);
    // May go below zero when the replaced files hold more than the new ones need; the comparison
    // below then passes.
    needed -= givenBack;
    const std::int64_t free = space->FreeBlocks * space->Block;
    // What a compressing file system takes is known only once written.
    if (needed <= free || FileSystemCompresses(folder)) return true;
    throw Error("There is not enough free space in " + DestFolder +
                " for the files to extract: they need " + Bytes(needed) + ", and " + Bytes(free) +
                " " + (free == 1 ? "is" : "are") + " free.");
}

std::exception_ptr WithUncheckedSpaceSaid(const std::exception_ptr& failure,
                                          const std::string& DestFolder) {
    try {
        std::rethrow_exception(failure);
    } catch (const SystemError& error) {
        // Only a failed write can come from a full disk, so other failures return as the same
        // pointer, their type kept.
        if (error.Action != WriteAction) return failure;
        return std::make_exception_ptr(
            Error(std::string(error.what()) + " The file system of " + DestFolder +
                  " does not say how much space is free, so it could not be checked before "
                  "writing: it may be full."));
    } catch (...) {
        return failure;
    }
}

}  // namespace modBinary
