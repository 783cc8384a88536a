/*
 * Turns a name that may hold control characters or malformed bytes into text fit to show, one
 * UTF-8 character at a time. Well-formed printable characters are copied whole and the rest become
 * hexadecimal escapes. The walk relies on a length of 0 to mean malformed.
 */
#include <cstdio>

#include "modBinary.h"

namespace modBinary {
namespace {

std::string Hex(unsigned char byte) {
    // Four characters, such as \x1B, and the terminating zero fill the array exactly.
    char digits[5];
    std::snprintf(digits, sizeof digits, "\\x%02X", byte);
    return digits;
}

bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at I, or 0.
std::size_t CharacterLength(const std::string& text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    // C0 and C1 could only start overlong forms and 80 to BF only continue a character, so none of
    // them may lead.
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
        if (byte == 0xE0) low = 0xA0;   // no overlong forms
        if (byte == 0xED) high = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
        if (byte == 0xF0) low = 0x90;
        if (byte == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the later bytes are read: a character cut short by the end of the text is
    // malformed.
    if (i + length > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!Continues(static_cast<unsigned char>(text[i + k]))) return 0;
    }
    return length;
}

}  // namespace

std::string PrintableName(const std::string& utf8Name) {
    std::string shown;
    for (std::size_t i = 0; i < utf8Name.size();) {
        const auto byte = static_cast<unsigned char>(utf8Name[i]);
        const std::size_t length = CharacterLength(utf8Name, i);
        // U+0080 to U+009F are control characters too, stored as C2 80 to C2 9F; the length test
        // first ensures that a second byte exists.
        const bool c1Control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(utf8Name[i + 1]) <= 0x9F;
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            shown += Hex(byte);
            // Only the one byte is passed over, so a good character after it survives: E2 41 is
            // shown as \xE2 and then A.
            ++i;
        } else if (c1Control) {
            shown += Hex(static_cast<unsigned char>(utf8Name[i + 1]));
            i += 2;
        } else {
            shown.append(utf8Name, i, length);
            i += length;
        }
    }
    return shown;
}

std::string PrintableMessage(const std::string& message) {
    // The line break after the fixed first line is kept; one in the remaining text becomes \x0A.
    const std::string detailed = std::string(InvalidFileMessage) + "\n";
    if (message.starts_with(detailed)) {
        return detailed + PrintableName(message.substr(detailed.size()));
    }
    return PrintableName(message);
}

}  // namespace modBinary
