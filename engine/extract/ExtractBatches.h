// How an extract's planned entries are cut into runs written together, and
// how many writers share them: what the disk and the kernel were measured to
// reward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Entries from a mebibyte on are flushed and named by their own writers; those
// below wait for their batch's flush.
inline constexpr std::int64_t LargeEntry = std::int64_t{1} << 20;

inline bool IsSmall(const ListedEntry& listed) { return listed.Entry.DataSize < LargeEntry; }

// A process's table of descriptors holds 64 before it first grows.
inline constexpr std::size_t HeldWithoutGrowing = 48;

// A run of entries of the plan written together: all small, or all large.
struct Batch {
    std::size_t First;
    std::size_t Count;
    bool Small;
};

std::vector<Batch> Batches(const CombinedListing& listing, const std::vector<std::size_t>& planned,
                           std::size_t maxEntries);

std::size_t LargestBatch(const std::vector<Batch>& batches);

// As many as asked, or as many as pay for these bytes in these entries; never
// more than the budget of descriptors allows, nor than there are entries.
unsigned WorkerCount(unsigned asked, std::int64_t bytes, std::size_t entries, unsigned budget);

}  // namespace modBinary
