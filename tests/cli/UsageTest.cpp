#include <gtest/gtest.h>

#include <algorithm>

#include "CliRunner.h"
#include "CombinedBytes.h"
#include "ScratchFolder.h"

namespace {

struct BadArguments {
    const char* Label;
    std::vector<std::string> Arguments;
};

class UsageError : public testing::TestWithParam<BadArguments> {};

TEST_P(UsageError, ExitsWithTwoAMessageAndAHintAndTouchesNothing) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path() / "a.txt", "A");

    const CliResult result = RunCli(GetParam().Arguments, scratch.Path());

    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_TRUE(result.Err.starts_with("korvanel-cli: ")) << result.Err;
    EXPECT_TRUE(result.Err.ends_with(HelpHint)) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 2) << result.Err;
    EXPECT_EQ(FolderContents(scratch.Path()), std::vector<std::string>{"a.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    testing::Values(
        BadArguments{"Nothing", {}},
        BadArguments{"UnknownSubcommand", {"pack", "out.kvl", "a.txt"}},
        BadArguments{"UnknownOption", {"--force"}},
        BadArguments{"CombineWithoutFiles", {"combine", "out.kvl"}},
        BadArguments{"CombineUnknownFlag", {"combine", "--force", "out.kvl", "a.txt"}},
        BadArguments{"ExtractWithoutFile", {"extract"}},
        BadArguments{"ExtractCWithoutFolder", {"extract", "a.txt", "-C"}},
        BadArguments{"ListTwoFiles", {"list", "a.txt", "a.txt"}},
        BadArguments{"TwoSubcommands", {"list", "a.txt", "extract", "a.txt"}},
        BadArguments{"CombineListWithoutName", {"combine", "out.kvl", "-T"}},
        BadArguments{"CombineNullWithoutList", {"combine", "-0", "out.kvl", "a.txt"}},
        BadArguments{"ExtractToStdoutIntoAFolder", {"extract", "-O", "-C", ".", "a.txt"}},
        BadArguments{"ExtractToStdoutKeepingOldFiles", {"extract", "-O", "-k", "a.txt"}},
        BadArguments{"ListAfterEndOfOptions", {"list", "a.txt", "--", "a.txt"}}),
    [](const auto& info) { return info.param.Label; });

struct HelpCase {
    const char* Label;
    std::vector<std::string> Arguments;
    const char* Usage;
};

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, IsPrintedOnStandardOutputEndingWithWhereToReportProblems) {
    const CliResult result = RunCli(GetParam().Arguments);

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_NE(result.Out.find(GetParam().Usage), std::string::npos) << result.Out;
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
    [](const auto& info) { return info.param.Label; });

TEST(Version, IsTheProjectVersion) {
    const CliResult result = RunCli({"--version"});

    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Out, "korvanel-cli " KORVANEL_VERSION "\n");
    EXPECT_EQ(result.Err, "");
}

// Operands that look like options, once "--" has ended the options.
TEST(EndOfOptions, LetsTheOutputAndTheFilesStartWithADash) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path() / "-a", "A");

    const CliResult result = RunCli({"combine", "--", "-out.kvl", "-a"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(ReadBytes(scratch.Path() / "-out.kvl"), CombinedBytes({{"\\-a", "A"}}));
}

TEST(EndOfOptions, LetsTheCombinedFileAndTheEntriesStartWithADash) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path() / "-two.kvl", CombinedBytes({{"\\-a", "A"}, {"\\-v", "V"}}));

    const CliResult result = RunCli({"extract", "-O", "--", "-two.kvl", "-v"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "V");
    EXPECT_EQ(result.Err, "");
}

}  // namespace
