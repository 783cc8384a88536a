/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 text in both directions. A loop
 * proves that decoding loses no byte value, and a table of samples pins down which character a
 * byte becomes, which a round trip alone would not show. A second table covers encoding of text
 * that Windows-1252 cannot hold or that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "CaseNames.h"
#include "format/Windows1252.h"

using modBinary::DecodeWindows1252;
using modBinary::EncodeWindows1252;

namespace {}  // namespace

TEST(Windows1252, EveryByteDecodesAndEncodesBackToItself) {
    // An int counter, since an unsigned char would wrap to 0 after 255 and the loop would never
    // end.
    for (int value = 0; value < 256; ++value) {
        // Built with an explicit length, so that value 0 gives a string of one null byte and not
        // an empty one.
        const std::string byte(1, static_cast<char>(value));
        const std::string text = DecodeWindows1252(byte);
        EXPECT_EQ(EncodeWindows1252(text), byte) << "byte " << value;
    }
}

struct Mapping {
    const char* Label;
    // Unsigned, because values from 0x80 up would be a narrowing error in the braces below where
    // char is signed.
    unsigned char Byte;
    const char* Utf8;
};

// What gtest shows for GetParam(): the label, not the struct's bytes.
void PrintTo(const Mapping& mapping, std::ostream* out) { *out << mapping.Label; }

class Windows1252Mapping : public testing::TestWithParam<Mapping> {};

TEST_P(Windows1252Mapping, DecodesToTheCharacterWindowsShows) {
    EXPECT_EQ(DecodeWindows1252(std::string(1, static_cast<char>(GetParam().Byte))),
              GetParam().Utf8);
}

// The five unassigned bytes decode to the code point of the same number, 0x81 to U+0081, which
// lets them survive the round trip above.
INSTANTIATE_TEST_SUITE_P(
    Samples, Windows1252Mapping,
    testing::Values(
        Mapping{"Letter A", 0x41, "A"}, Mapping{"Backslash", 0x5C, "\\"},
        Mapping{"Euro sign", 0x80, "\u20AC"}, Mapping{"Unassigned 81", 0x81, "\u0081"},
        Mapping{"Unassigned 8D", 0x8D, "\u008D"}, Mapping{"Unassigned 8F", 0x8F, "\u008F"},
        Mapping{"Unassigned 90", 0x90, "\u0090"}, Mapping{"Unassigned 9D", 0x9D, "\u009D"},
        Mapping{"Capital S caron", 0x8A, "\u0160"}, Mapping{"Trade mark sign", 0x99, "\u2122"},
        Mapping{"Capital Y diaeresis", 0x9F, "\u0178"}, Mapping{"No-break space", 0xA0, "\u00A0"},
        Mapping{"Small e acute", 0xE9, "\u00E9"}, Mapping{"Small y diaeresis", 0xFF, "\u00FF"}),
    ByLabel());

struct Encoding {
    const char* Label;
    const char* Utf8;
    // Windows-1252 bytes, not UTF-8. Some literals below are split because a hex escape takes in
    // every hex digit after it: "\x805" would be one escape.
    const char* Expected;
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.Label; }

class Windows1252Encoding : public testing::TestWithParam<Encoding> {};

// Bytes of a broken sequence are judged singly: in F4 90 80 80 only 90 has no character in
// Windows-1252, so the result is F4, an underscore, 80 and 80.
TEST_P(Windows1252Encoding, KeepsWhatItCanHoldAndReplacesTheRestWithUnderscores) {
    EXPECT_EQ(EncodeWindows1252(GetParam().Utf8), GetParam().Expected);
}

// Bytes outside UTF-8 sequences are read as Windows-1252 one by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1252Encoding,
    testing::Values(Encoding{"Accented letter", "caf\u00E9", "caf\xE9"},
                    Encoding{"Euro sign", "\u20AC5",
                             "\x80"
                             "5"},
                    Encoding{"Chinese character", "\u4E2D.txt", "_.txt"},
                    Encoding{"Emoji beyond the BMP", "\U0001F600", "_"},
                    Encoding{"C1 control Windows-1252 lacks", "\u0080", "_"},
                    Encoding{"Latin-1 name", "caf\xE9.txt", "caf\xE9.txt"},
                    Encoding{"Latin-1 beside UTF-8", "\xE9t\u00E9", "\xE9t\xE9"},
                    Encoding{"Windows-1252 euro byte", "\x80", "\x80"},
                    Encoding{"Byte Windows-1252 leaves undefined",
                             "a\x81"
                             "b",
                             "a_b"},
                    Encoding{"Sequence cut short", "\xC3", "\xC3"},
                    Encoding{"Overlong sequence", "\xC0\xAF", "\xC0\xAF"},
                    Encoding{"Surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
                    Encoding{"Past U+10FFFF", "\xF4\x90\x80\x80", "\xF4_\x80\x80"}),
    ByLabel());
