// Code page 1252 as Windows converts it: every byte is a character, the five that
// the code page leaves undefined included, which become the C1 controls of the same
// value. The engine's decoding of stored names says the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <set>

namespace {

// The one UTF-16 unit a byte converts to, if it converts to one.
std::optional<wchar_t> FromCodePage1252(unsigned char byte) {
    const char text[] = {static_cast<char>(byte)};
    wchar_t converted[2] = {};
    const int units = MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, text, 1, converted, 2);
    if (units != 1) return std::nullopt;
    return converted[0];
}

struct ByteCase {
    unsigned char byte;
    wchar_t character;
};

class CodePage1252 : public testing::TestWithParam<ByteCase> {};

TEST_P(CodePage1252, ConvertsByteTo) {
    EXPECT_EQ(FromCodePage1252(GetParam().byte), GetParam().character);
}

INSTANTIATE_TEST_SUITE_P(Bytes, CodePage1252,
                         testing::Values(ByteCase{0x41, L'A'}, ByteCase{0x80, L'\u20AC'},
                                         ByteCase{0x81, L'\u0081'}, ByteCase{0x8D, L'\u008D'},
                                         ByteCase{0x8F, L'\u008F'}, ByteCase{0x90, L'\u0090'},
                                         ByteCase{0x9D, L'\u009D'}, ByteCase{0x9F, L'\u0178'},
                                         ByteCase{0xA0, L'\u00A0'}, ByteCase{0xFF, L'\u00FF'}));

TEST(CodePage1252, EveryByteIsACharacterOfItsOwn) {
    std::set<wchar_t> characters;
    for (int byte = 0; byte < 256; ++byte) {
        const auto character = FromCodePage1252(static_cast<unsigned char>(byte));
        ASSERT_TRUE(character) << "byte " << byte;
        characters.insert(*character);
    }
    EXPECT_EQ(characters.size(), 256u);
}

}  // namespace
