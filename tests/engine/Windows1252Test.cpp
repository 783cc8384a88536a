#include <gtest/gtest.h>

#include "Windows1252.h"

using modBinary::DecodeWindows1252;
using modBinary::EncodeWindows1252;

TEST(Windows1252, EveryByteDecodesAndEncodesBackToItself) {
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::string text = DecodeWindows1252(byte);
        EXPECT_EQ(EncodeWindows1252(text), byte) << "byte " << value;
    }
}

struct Mapping {
    unsigned char Byte;
    const char* Utf8;
};

class Windows1252Mapping : public testing::TestWithParam<Mapping> {};

TEST_P(Windows1252Mapping, DecodesToTheCharacterWindowsShows) {
    EXPECT_EQ(DecodeWindows1252(std::string(1, static_cast<char>(GetParam().Byte))),
              GetParam().Utf8);
}

INSTANTIATE_TEST_SUITE_P(Samples, Windows1252Mapping,
                         testing::Values(Mapping{0x41, "A"}, Mapping{0x5C, "\\"},
                                         Mapping{0x80, "\u20AC"}, Mapping{0x81, "\u0081"},
                                         Mapping{0x8D, "\u008D"}, Mapping{0x8F, "\u008F"},
                                         Mapping{0x90, "\u0090"}, Mapping{0x9D, "\u009D"},
                                         Mapping{0x8A, "\u0160"}, Mapping{0x99, "\u2122"},
                                         Mapping{0x9F, "\u0178"}, Mapping{0xA0, "\u00A0"},
                                         Mapping{0xE9, "\u00E9"}, Mapping{0xFF, "\u00FF"}));

struct Encoding {
    const char* Utf8;
    const char* Expected;
};

class Windows1252Encoding : public testing::TestWithParam<Encoding> {};

TEST_P(Windows1252Encoding, ReplacesWhatItCannotHoldWithUnderscores) {
    EXPECT_EQ(EncodeWindows1252(GetParam().Utf8), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1252Encoding,
    testing::Values(Encoding{"caf\u00E9", "caf\xE9"},
                    Encoding{"\u20AC5",
                             "\x80"
                             "5"},
                    Encoding{"\u4E2D.txt", "_.txt"}, Encoding{"\U0001F600", "_"},
                    Encoding{"\u0080", "_"},  // a C1 control Windows-1252 lacks
                    Encoding{"a\xFF"
                             "b",
                             "a_b"},                      // not UTF-8 at all
                    Encoding{"\xC3", "_"},                // cut short
                    Encoding{"\xC0\xAF", "__"},           // overlong
                    Encoding{"\xED\xA0\x80", "___"},      // a surrogate
                    Encoding{"\xF4\x90\x80\x80", "____"}  // past U+10FFFF
                    ));
