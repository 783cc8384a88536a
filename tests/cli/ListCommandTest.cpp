/*
 * Runs the list command on combined files built in a scratch folder and compares its output byte
 * for byte. The fields of a line are separated by tabs, so a raw newline or control character in a
 * name would break the format; the name cases pin how each is shown. The last test makes the
 * output itself fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

TEST(ListCommand, ShowsTheFileThenOneLinePerEntry) {
    TestFolder scratch;
    WriteText(scratch.Path() / "three.kvl", CombinedBytes({{"\\notes.txt", "abc"},
                                                           {"\\empty", ""},
                                                           {"\\a-very-long-file-name.txt", "xy"}}));

    const CliResult result = RunCli({"list", scratch / "three.kvl"});

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // The third column is the one-based start of the data: 3 bytes from 79, none at 82, and 2
    // bytes at 82 and 83, the end of the file. The last name is cut to the 15 characters that are
    // stored.
    EXPECT_EQ(result.Out,
              "3 entries, 83 bytes\n"
              "1\t3\t79\tnotes.txt\n"
              "2\t0\t82\tempty\n"
              "3\t2\t82\ta-very-long-fil\n");
}

// The name shown is the one extract would create, with control characters made visible.
struct NameCase {
    const char* Label;
    std::string Stored;
    std::string Shown;
};

class ListedName : public testing::TestWithParam<NameCase> {};

TEST_P(ListedName, IsTheExtractedNameOnOneLine) {
    TestFolder scratch;
    WriteText(scratch.Path() / "one.kvl", CombinedBytes({{GetParam().Stored, "x"}}));

    const CliResult result = RunCli({"list", scratch / "one.kvl"});

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The size stays 31 whatever the name, as names take a fixed width in the file.
    EXPECT_EQ(result.Out, "1 entry, 31 bytes\n1\t1\t31\t" + GetParam().Shown + "\n");
}

// Stored bytes are read as Windows-1252: 0x80 is the euro sign and 0x9B a quotation mark, so both
// are printed as UTF-8. 0x81 has no character there and is escaped.
INSTANTIATE_TEST_SUITE_P(
    Names, ListedName,
    testing::Values(NameCase{"Plain", "\\hi.txt", "hi.txt"},
                    NameCase{"LastComponentOnly", "\\..\\dir/x", "x"},
                    NameCase{"Windows1252", "\\caf\xE9 \x80.txt", "caf\xC3\xA9 \xE2\x82\xAC.txt"},
                    NameCase{"Newline", "\\a\nb", "a\\x0Ab"},
                    NameCase{"Escape", "\\\x1B[2J", "\\x1B[2J"},
                    NameCase{"Delete", "\\x\x7F", "x\\x7F"},
                    NameCase{"C1Control", "\\\x9Bx\x81", "\xE2\x80\xBAx\\x81"}),
    ByLabel());

// Writes to /dev/full fail as on a full disk.
TEST(ListCommand, FailsWhenTheListingCannotBeWritten) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TestFolder scratch;
    WriteText(scratch.Path() / "hi.kvl", HiTxtCombined());

    const CliResult result = RunCliWritingTo("/dev/full", {"list", scratch / "hi.kvl"});

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvanel-cli: Cannot write the listing.\n");
}

}  // namespace
