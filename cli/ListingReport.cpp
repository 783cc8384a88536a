#include "ListingReport.h"

#include "modBinary.h"

void PrintListing(const modBinary::CombinedListing& listing, std::ostream& out) {
    const auto count = listing.Entries.size();
    out << count << (count == 1 ? " entry, " : " entries, ") << listing.Header.TotalLength
        << " bytes\n";
    for (std::size_t i = 0; i < count; ++i) {
        const modBinary::ListedEntry& listed = listing.Entries[i];
        out << i + 1 << '\t' << listed.Entry.DataSize << '\t' << listed.Entry.DataPosition << '\t'
            << modBinary::PrintableName(listed.FileName) << '\n';
    }
}
