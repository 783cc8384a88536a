#include "shared/DescriptorBudget.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

#include "modBinary.h"
#include "platform/FileDescriptor.h"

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
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Plenty;
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur, Plenty));
}

// The descriptors the limit leaves beside those open already, such as the window's.
std::size_t FreeDescriptors() {
    const std::size_t limit = Limit();
    if (limit >= Plenty) return Plenty;
    std::size_t open = 0;
    for (std::size_t fd = 0; fd < limit; ++fd) {
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
    }
    return limit - open;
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

void GrowDescriptorTable() {
    const FileDescriptor any(::open("/", O_PATH | O_CLOEXEC));
    if (!any.IsOpen()) return;
    // The lowest free descriptor from the highest the limit allows: the table
    // grows to hold it, and stays so once it is closed.
    const int highest = static_cast<int>(Limit()) - 1;
    const FileDescriptor grown(::fcntl(any.Get(), F_DUPFD_CLOEXEC, highest));
}

}  // namespace modBinary
