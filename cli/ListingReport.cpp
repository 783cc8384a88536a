#include "ListingReport.h"

#include <cstdio>
#include <string>

namespace {

std::string Hex(unsigned char byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    return digits;
}

// Control characters in a stored name would break the one-line-per-entry shape
// or drive the terminal, so they are shown as \xNN. A name never holds a "\".
std::string PrintableName(const std::string& utf8Name) {
    std::string shown;
    for (std::size_t i = 0; i < utf8Name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8Name[i]);
        const bool c1Control = byte == 0xC2 && i + 1 < utf8Name.size() &&
                               static_cast<unsigned char>(utf8Name[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x" + Hex(byte);
        } else if (c1Control) {
            shown += "\\x" + Hex(static_cast<unsigned char>(utf8Name[++i]));
        } else {
            shown += utf8Name[i];
        }
    }
    return shown;
}

}  // namespace

void PrintListing(const modBinary::CombinedListing& listing, std::ostream& out) {
    const auto count = listing.Entries.size();
    out << count << (count == 1 ? " entry, " : " entries, ") << listing.Header.TotalLength
        << " bytes\n";
    for (std::size_t i = 0; i < count; ++i) {
        const modBinary::ListedEntry& listed = listing.Entries[i];
        out << i + 1 << '\t' << listed.Entry.DataSize << '\t' << listed.Entry.DataPosition << '\t'
            << PrintableName(listed.FileName) << '\n';
    }
}
