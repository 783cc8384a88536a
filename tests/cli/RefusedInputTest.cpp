/*
 * Feeds the program damaged combined files and names that do not exist, and checks that it fails
 * with exit code 1, a fixed message and no leftovers. The first suite writes bad bytes to a file
 * and gives it to both list and extract, comparing the two outcomes. The second runs inside a
 * folder that holds one good combined file and compares the folder's contents afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

struct InvalidCase {
    const char* Label;
    std::string Bytes;
};

// Flipping the lowest bit makes the byte differ whatever it was, while the length stays the same.
// The offset must lie inside the bytes, since it is not checked.
std::string WithByteChanged(std::string bytes, std::size_t offset) {
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
    return bytes;
}

class InvalidFile : public testing::TestWithParam<InvalidCase> {};

// list and extract share one reader, so they refuse a file in the same words.
TEST_P(InvalidFile, IsRefusedAlikeByListAndExtract) {
    TestFolder scratch;
    WriteText(scratch.Path() / "bad.kvl", GetParam().Bytes);
    std::filesystem::create_directory(scratch.Path() / "out");

    const CliResult listed = RunCli({"list", scratch / "bad.kvl"});
    const CliResult extracted = RunCli({"extract", "-C", scratch / "out", scratch / "bad.kvl"});

    EXPECT_EQ(listed.ExitCode, 1);
    EXPECT_EQ(extracted.ExitCode, 1);
    // Just the opening line is fixed here; the rest of the message is held to be the same for both
    // commands by the comparison that follows.
    EXPECT_TRUE(listed.Err.starts_with("korvanel-cli: This is not a valid file format.\n"))
        << listed.Err;
    EXPECT_EQ(extracted.Err, listed.Err);
    // Joining the two outputs lets one comparison show that neither command printed anything.
    EXPECT_EQ(listed.Out + extracted.Out, "");
    EXPECT_TRUE(TestFolder::NamesIn(scratch.Path() / "out").empty());
}

// The cases go from bytes with no structure to a good file altered by one byte. The last one
// passes its length of 6 because its literal contains zero bytes: without the length the string
// would end at the first zero and hold a single byte.
INSTANTIATE_TEST_SUITE_P(Files, InvalidFile,
                         testing::Values(InvalidCase{"TextFile", "Just a few words of text.\n"},
                                         InvalidCase{"TooShortForTheHeader", "abc"},
                                         InvalidCase{"CutByOneByte", HiTxtCombined().substr(0, 31)},
                                         InvalidCase{"OneByteAppended", HiTxtCombined() + "!"},
                                         InvalidCase{"TotalLengthChanged",
                                                     WithByteChanged(HiTxtCombined(), 2)},
                                         InvalidCase{"DirectoryBeyondTheEnd",
                                                     std::string("\x01\x00\x06\x00\x00\x00", 6)}),
                         ByLabel());

struct MissingCase {
    const char* Label;
    std::vector<std::string> Arguments;
    const char* Err;
};

class MissingFile : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingFile, FailsWithTheEngineMessageAndCreatesNothing) {
    TestFolder scratch;
    WriteText(scratch.Path() / "hi.kvl", HiTxtCombined());

    // The scratch folder is the working folder, so the relative names in the arguments come back
    // in the messages without a path that changes from run to run.
    const CliResult result = RunCli(GetParam().Arguments, scratch.Path());

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, GetParam().Err);
    // In the combine case the first source exists and the second does not, so this also shows that
    // no out.kvl is left behind after a good start.
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), std::vector<std::string>{"hi.kvl"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingFile,
    testing::Values(
        MissingCase{"CombineSource",
                    {"combine", "out.kvl", "hi.kvl", "missing.txt"},
                    "korvanel-cli: Cannot open ./missing.txt: No such file or directory.\n"},
        MissingCase{"ExtractCombined",
                    {"extract", "missing.kvl"},
                    "korvanel-cli: Cannot open missing.kvl: No such file or directory.\n"},
        MissingCase{"ExtractFolder",
                    {"extract", "-C", "nowhere", "hi.kvl"},
                    "korvanel-cli: Cannot open the folder nowhere: No such file or directory.\n"},
        MissingCase{"ListCombined",
                    {"list", "missing.kvl"},
                    "korvanel-cli: Cannot open missing.kvl: No such file or directory.\n"}),
    ByLabel());

}  // namespace
