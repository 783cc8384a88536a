/*
 * Converts names between UTF-8 and one byte per character, in both directions through one table
 * for 0x80 to 0x9F. Encoding decodes one UTF-8 sequence at a time and looks up its byte; where no
 * valid sequence starts, it falls back to the raw byte. Decoding maps each byte to a code point
 * and cannot fail.
 */
#include "format/Windows1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace modBinary {
namespace {

// Code points of the bytes 0x80 to 0x9F; every other byte is its own code point.
constexpr std::array<char32_t, 32> HighControlsBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char Replacement = '_';

// Searches the table backwards: U+2122 stands at index 25, so it becomes byte 0x99. Empty when the
// set has no such character.
std::optional<char> ByteFor(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    for (std::size_t i = 0; i < HighControlsBlock.size(); ++i) {
        if (HighControlsBlock[i] == codePoint) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

char32_t CodePointFor(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return HighControlsBlock[byte - 0x80];
    return byte;
}

// A byte outside any UTF-8 sequence is read as a Windows-1252 character, as an
// older system would have named the file; the five bytes Windows-1252 leaves
// undefined stand for nothing.
char ByteReadAsWindows1252(unsigned char byte) {
    // The undefined bytes map to themselves in the table, so their values lie below 0xA0, while
    // each defined one lies above it.
    const bool undefined = byte >= 0x80 && byte <= 0x9F && HighControlsBlock[byte - 0x80] < 0xA0;
    return undefined ? Replacement : static_cast<char>(byte);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at text[at]; the length is 0 when it is malformed
// (overlong, surrogate, past U+10FFFF or cut short).
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    // Must come before the loop, which would otherwise read past the end of a sequence cut short.
    if (at + length > text.size()) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next)) return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Bytes C0 80 decode to 0, below the smallest value 0x80 for two bytes, and so count as
    // overlong.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) return {0, 0};
    return {codePoint, length};
}

// Three bytes are the most needed, since CodePointFor gives nothing above U+2122: U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

std::string EncodeWindows1252(std::string_view utf8) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        auto [codePoint, length] = NextCodePoint(utf8, at);
        if (length == 0) {
            bytes += ByteReadAsWindows1252(static_cast<unsigned char>(utf8[at]));
            // Only one byte is skipped, so those after it are tried afresh: in E9 74 the E9 is
            // kept as a Latin-1 letter and 74 is then read as "t".
            ++at;
            continue;
        }
        bytes += ByteFor(codePoint).value_or(Replacement);
        at += length;
    }
    return bytes;
}

std::string DecodeWindows1252(std::string_view bytes) {
    std::string utf8;
    for (char byte : bytes) AppendUtf8(utf8, CodePointFor(static_cast<unsigned char>(byte)));
    return utf8;
}

}  // namespace modBinary
