#include "extract/ExtractBatches.h"

#include <algorithm>

#include "shared/WorkerPool.h"

namespace modBinary {
namespace {

// Measured on 1,365 entries of 4 KiB and on 8 of 128 MiB: many small entries
// gain up to four workers, past which they queue for the folder's lock; large
// ones gain up to eight. Under a mebibyte in all, starting workers costs more
// than it saves.
constexpr unsigned MaxWorkers = 8;
constexpr unsigned MaxWorkersForSmallEntries = 4;
constexpr std::int64_t ParallelFrom = std::int64_t{1} << 20;
// Entries below a mebibyte are flushed together, by one flush of the file
// system per batch of at most this many bytes: a flush of each would cost far
// more than writing it. A larger entry is flushed by its own writer.
constexpr std::int64_t SmallBatchBytes = std::int64_t{16} << 20;
// Nor more entries than this, where the limit on open files would allow more:
// on 1,365 of 4 KiB over existing files, batches of 512 were 5 to 13 % faster
// than batches of 990, and one batch of all was slower still.
constexpr std::size_t SmallBatchEntries = 512;

}  // namespace

std::vector<Batch> Batches(const CombinedListing& listing, const std::vector<std::size_t>& planned,
                           std::size_t maxEntries) {
    std::vector<Batch> batches;
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const ListedEntry& listed = listing.Entries[planned[i]];
        const bool small = IsSmall(listed);
        const bool fits = !batches.empty() && batches.back().Small == small &&
                          batches.back().Count < maxEntries &&
                          (!small || (batches.back().Count < SmallBatchEntries &&
                                      bytes + listed.Entry.DataSize <= SmallBatchBytes));
        if (!fits) {
            batches.push_back({i, 0, small});
            bytes = 0;
        }
        ++batches.back().Count;
        bytes += listed.Entry.DataSize;
    }
    return batches;
}

std::size_t LargestBatch(const std::vector<Batch>& batches) {
    std::size_t largest = 0;
    for (const Batch& batch : batches) largest = std::max(largest, batch.Count);
    return largest;
}

unsigned WorkerCount(unsigned asked, std::int64_t bytes, std::size_t entries, unsigned budget) {
    unsigned wanted = asked;
    if (wanted == 0 && bytes >= ParallelFrom) {
        const bool large = bytes / static_cast<std::int64_t>(entries) >= LargeEntry;
        wanted = UsefulThreads(large ? MaxWorkers : MaxWorkersForSmallEntries);
    }
    wanted = std::min(wanted, budget);
    return static_cast<unsigned>(std::clamp<std::size_t>(entries, 1, std::max(wanted, 1u)));
}

}  // namespace modBinary
