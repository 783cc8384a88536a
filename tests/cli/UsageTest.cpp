/*
 * Checks how the program reads its command line: wrong arguments, requests for help and for the
 * version, and operands that begin with a dash. The two parameterized suites run one command for
 * each case and compare the exit code and both streams. Tests that involve files run inside a
 * scratch folder, so that short relative names can be used and stray files can be noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

struct BadArguments {
    const char* Label;
    std::vector<std::string> Arguments;
    std::string Message;  // the first line, after the program's name
};

class UsageError : public testing::TestWithParam<BadArguments> {};

TEST_P(UsageError, ExitsWithTwoAMessageAndAHintAndTouchesNothing) {
    TestFolder scratch;
    WriteText(scratch.Path() / "a.txt", "A");

    const CliResult result = RunCli(GetParam().Arguments, scratch.Path());

    // Code 2 sets a wrong command line apart from a failure over the input files, which ends with
    // 1.
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    // The whole of standard error is compared, so a message followed by anything but the hint
    // fails as well.
    EXPECT_EQ(result.Err, "korvanel-cli: " + GetParam().Message + "\n" + HelpHint);
    // Several cases name out.kvl as the output, and its absence here shows that the arguments were
    // refused before it was created.
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), std::vector<std::string>{"a.txt"});
}

// An unknown word or option in front of a subcommand gets the same message as no arguments at all.
// A short flag may be reported under its long name: -T gives a message about --files-from, and -0
// one about --null. Since list takes a single file, a second operand is refused even after "--".
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    testing::Values(
        BadArguments{"Nothing", {}, "A subcommand is required"},
        BadArguments{"UnknownSubcommand", {"pack", "out.kvl", "a.txt"}, "A subcommand is required"},
        BadArguments{"UnknownOption", {"--force"}, "A subcommand is required"},
        BadArguments{
            "CombineWithoutFiles", {"combine", "out.kvl"}, "FILE or --files-from is required"},
        BadArguments{"CombineUnknownFlag",
                     {"combine", "--force", "out.kvl", "a.txt"},
                     "The following argument was not expected: --force"},
        BadArguments{"ExtractWithoutFile", {"extract"}, "COMBINED is required"},
        BadArguments{
            "ExtractCWithoutFolder", {"extract", "a.txt", "-C"}, "-C: 1 required DIR missing"},
        BadArguments{"ListTwoFiles",
                     {"list", "a.txt", "a.txt"},
                     "The following argument was not expected: a.txt"},
        BadArguments{"TwoSubcommands",
                     {"list", "a.txt", "extract", "a.txt"},
                     "The following arguments were not expected: a.txt extract"},
        BadArguments{"CombineListWithoutName",
                     {"combine", "out.kvl", "-T"},
                     "--files-from: 1 required LIST missing"},
        BadArguments{"CombineNullWithoutList",
                     {"combine", "-0", "out.kvl", "a.txt"},
                     "--null requires --files-from"},
        BadArguments{"ExtractToStdoutIntoAFolder",
                     {"extract", "-O", "-C", ".", "a.txt"},
                     "--to-stdout excludes -C"},
        BadArguments{"ExtractToStdoutKeepingOldFiles",
                     {"extract", "-O", "-k", "a.txt"},
                     "--to-stdout excludes --keep-old-files"},
        BadArguments{"ListAfterEndOfOptions",
                     {"list", "a.txt", "--", "a.txt"},
                     "The following argument was not expected: a.txt"}),
    ByLabel());

struct HelpCase {
    const char* Label;
    std::vector<std::string> Arguments;
    // Text looked for anywhere in the help. Where it ends in a newline, the usage line must end
    // there too; without one, more may follow on that line.
    const char* Usage;
};

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, IsPrintedOnStandardOutputEndingWithWhereToReportProblems) {
    const CliResult result = RunCli(GetParam().Arguments);

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_NE(result.Out.find(GetParam().Usage), std::string::npos) << result.Out;
    // The ending is checked apart from the usage line, so the options listed between them can
    // change without touching this test.
    EXPECT_TRUE(result.Out.ends_with(
        "Report problems at\nhttps://github.com/korvanel/korvanel/issues, as the README says.\n"))
        << result.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Help,
    testing::Values(HelpCase{"Program", {"--help"}, "Usage: korvanel-cli [OPTIONS] SUBCOMMAND"},
                    HelpCase{"Combine",
                             {"combine", "--help"},
                             "Usage: korvanel-cli combine [OPTIONS] OUTPUT [FILE...]\n"},
                    HelpCase{"Extract",
                             {"extract", "-h"},
                             "Usage: korvanel-cli extract [OPTIONS] COMBINED [ENTRY...]\n"},
                    HelpCase{
                        "List", {"list", "--help"}, "Usage: korvanel-cli list [OPTIONS] COMBINED"}),
    ByLabel());

TEST(Version, IsTheProjectVersion) {
    const CliResult result = RunCli({"--version"});

    EXPECT_EQ(result.ExitCode, 0);
    // KORVANEL_VERSION is joined with its neighbours as adjacent literals, so the build has to
    // define it as a quoted string.
    EXPECT_EQ(result.Out, "korvanel-cli " KORVANEL_VERSION "\n");
    EXPECT_EQ(result.Err, "");
}

// Operands that look like options, once "--" has ended the options.
TEST(EndOfOptions, LetsTheOutputAndTheFilesStartWithADash) {
    TestFolder scratch;
    WriteText(scratch.Path() / "-a", "A");

    // The names are given relative to the working folder, because a full path would begin with a
    // slash and the dash would not be put to the test.
    const CliResult result = RunCli({"combine", "--", "-out.kvl", "-a"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The stored name keeps its dash after the backslash, and the output is compared byte for
    // byte.
    EXPECT_EQ(ReadText(scratch.Path() / "-out.kvl"), CombinedBytes({{"\\-a", "A"}}));
}

TEST(EndOfOptions, LetsTheCombinedFileAndTheEntriesStartWithADash) {
    TestFolder scratch;
    WriteText(scratch.Path() / "-two.kvl", CombinedBytes({{"\\-a", "A"}, {"\\-v", "V"}}));

    // The entry is named like the verbose flag on purpose. Taken as an entry, -v selects the
    // second file and prints "V" alone; taken as a flag, it would select no entry.
    const CliResult result = RunCli({"extract", "-O", "--", "-two.kvl", "-v"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "V");
    EXPECT_EQ(result.Err, "");
}

}  // namespace
