#include "shared/DescriptorBudget.h"

#include <algorithm>

#include "modBinary.h"
#include "platform/FileIo.h"

namespace modBinary {
namespace {

// With this many, the largest sizes below fit with room to spare for whatever
// else the process holds open, so the open ones need not be counted.
constexpr std::size_t Plenty = 1024;
constexpr std::size_t MaxFolders = 256;
constexpr std::size_t MaxBatchSources = 256;
// A combine's own: the output and its folder, a read-back, a source per reading
// thread, a pipe, the checks before deletion, and a few to spare.
constexpr std::size_t CombineWorking = 16;
// An extract's: the combined file and the folder; each file of a batch its own,
// each writer a pipe.
constexpr std::size_t ExtractWorking = 2;
constexpr std::size_t MaxBatchEntries = 1024;
constexpr std::size_t MaxWriters = 16;
constexpr std::size_t PipePerWriter = 2;

std::size_t Limit() {
    const std::size_t limit = CurrentFileIo().OpenFileLimit();
    return limit == 0 ? Plenty : std::min(limit, Plenty);
}

// The descriptors the limit leaves beside those open already, such as the window's.
std::size_t FreeDescriptors() {
    const std::size_t limit = Limit();
    if (limit >= Plenty) return Plenty;
    return limit - CurrentFileIo().OpenHandlesBelow(limit);
}

[[noreturn]] void ThrowTooFew(const std::string& what, std::size_t needed) {
    throw Error("Cannot " + what + ": the process may have only " + std::to_string(Limit()) +
                " files open at once (ulimit -n), and with those already open that leaves "
                "fewer than the " +
                std::to_string(needed) + " it needs.");
}

}  // namespace

CombineBudget CombineDescriptorBudget() {
    const std::size_t free = FreeDescriptors();
    // At least one folder and a batch of one.
    if (free < CombineWorking + 2) ThrowTooFew("combine these files", CombineWorking + 2);
    const std::size_t budget = free - CombineWorking;
    const std::size_t batch = std::clamp<std::size_t>(budget / 2, 1, MaxBatchSources);
    return {std::min(MaxFolders, budget - batch), batch};
}

ExtractBudget ExtractDescriptorBudget(const std::string& combinedPath) {
    const std::size_t free = FreeDescriptors();
    // One writer may do without its pipe.
    if (free < ExtractWorking + 1) ThrowTooFew("extract " + combinedPath, ExtractWorking + 1);
    const std::size_t budget = free - ExtractWorking;
    // Each flush of a batch costs a flush of the file system: the batches are
    // made as large as the limit allows, beside a few writers.
    const std::size_t writers =
        std::clamp<std::size_t>(budget / (PipePerWriter + 1), 1, MaxWriters);
    const std::size_t pipes = PipePerWriter * writers;
    const std::size_t batch =
        std::clamp<std::size_t>(budget > pipes ? budget - pipes : 1, 1, MaxBatchEntries);
    return {static_cast<unsigned>(writers), batch};
}

// The kernel doubles the process's table of descriptors as they are opened,
// and while other threads share the table each doubling waits until every CPU
// has passed through its scheduler: 15 to 25 ms here, at 256 and at 512 in an
// extract of 1,365 files. Grown at once to what a command may hold, it waits once, or
// not at all before the first thread starts.
void GrowDescriptorTable() { CurrentFileIo().GrowHandleTable(Limit()); }

}  // namespace modBinary
