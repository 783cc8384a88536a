// MinGW's std::filesystem::path takes a std::string one byte a character, so a UTF-8
// name comes out wrong; from std::u8string it converts as UTF-8, and the name goes
// to disk and comes back whole. The port builds every path from std::u8string.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Win32TestFolder.h"

namespace fs = std::filesystem;

namespace {

const std::u8string Utf8Name = u8"\u0101\u4E2D.txt";  // "ā中.txt"
const std::wstring WideName = L"\u0101\u4E2D.txt";

TEST(FilesystemPath, FromStdStringTakesEachByteForACharacter) {
    const std::string bytes(Utf8Name.begin(), Utf8Name.end());
    EXPECT_EQ(fs::path(bytes).wstring(), L"\u00C4\u0081\u00E4\u00B8\u00AD.txt");
}

TEST(FilesystemPath, FromStdU8StringRoundTripsThroughTheDisk) {
    Win32TestFolder folder;
    const fs::path path = fs::path(folder.Path()) / fs::path(Utf8Name);
    EXPECT_EQ(path.filename().wstring(), WideName);
    ASSERT_TRUE(std::ofstream(path) << "bytes");

    ASSERT_EQ(folder.Files().size(), 1u);
    EXPECT_EQ(folder.Files()[0].first, WideName);
    const fs::directory_iterator listed(folder.Path());
    EXPECT_EQ(listed->path().filename().u8string(), Utf8Name);
}

}  // namespace
