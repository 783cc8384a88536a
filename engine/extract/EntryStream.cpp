// An extract's entries written one after another to an open file, pipe or
// terminal, as korvanel-cli's -O does.
#include "extract/EntryWriter.h"
#include "extract/ExtractPlan.h"
#include "format/CombinedReader.h"
#include "modBinary.h"
#include "shared/ByteTransfer.h"
#include "shared/OutOfMemory.h"
#include "shared/ProgressTracker.h"

namespace modBinary {
namespace {

// Writes the entries in the order given, straight to the output with no staging, so what was
// written before a failure or a stop stays there.
void WriteEntriesTo(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                    SystemHandle Output, ProgressObserver* Observer) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const CombinedListing& listing = combined.Listing;
    // Must come before the indexes are used: the sum of sizes and the loop below both look entries
    // up by them.
    CheckIndexes(listing, Entries, CombinedPath);
    ProgressTracker progress(Observer, DataBytes(listing, Entries), Entries.size(), true);
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const ListedEntry& listed = listing.Entries[Entries[i]];
        EntryProgress entry = progress.Begin(i, listed.FileName, listed.Entry.DataSize);
        const std::string reading = EntryBeingRead(CombinedPath, listed.FileName);
        // DataPosition counts bytes from 1 and the read offset from 0, so position 1 is read at
        // offset 0.
        CopyToStream({combined.Fd.Get(), listed.Entry.DataPosition - 1, reading}, Output,
                     "the output", listed.Entry.DataSize, entry);
        entry.End(true);
    }
}

}  // namespace

void WriteEntries(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                  SystemHandle Output, ProgressObserver* Observer) {
    // Opening and listing the combined file run inside the wrapper too, so running out of memory
    // there is covered as well.
    WithOutOfMemoryAsError("extract", CombinedPath,
                           [&] { WriteEntriesTo(CombinedPath, Entries, Output, Observer); });
}

}  // namespace modBinary
