#include <gtest/gtest.h>

#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TerminalRunner.h"
#include "TestFolder.h"

namespace {

// a.txt and b.txt, and two.kvl holding them, with an empty folder out beside.
class ProgressOutput : public testing::Test {
  protected:
    void SetUp() override {
        WriteText(scratch.Path() / "a.txt", "AA");
        WriteText(scratch.Path() / "b.txt", "B");
        // The contents are 2 and 1 bytes, which gives the total of 3 B that the progress line is
        // checked for, whether the files are combined or extracted.
        WriteText(scratch.Path() / "two.kvl", CombinedBytes({{"\\a.txt", "AA"}, {"\\b.txt", "B"}}));
        std::filesystem::create_directory(scratch.Path() / "out");
    }

    TestFolder scratch;
};

struct OutputCase {
    const char* Label;
    std::vector<std::string> Arguments;
    const char* Out;
};

class VerboseNames : public ProgressOutput, public testing::WithParamInterface<OutputCase> {};

TEST_P(VerboseNames, AreEachEntryOnceItIsDoneOneALine) {
    const CliResult result = RunCli(GetParam().Arguments, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, GetParam().Out);
}

// The flag is tried on both sides of the subcommand, and NotAsked is the contrast: the same
// extract without it prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, VerboseNames,
    testing::Values(
        OutputCase{"Combine", {"combine", "-v", "new.kvl", "a.txt", "b.txt"}, "a.txt\nb.txt\n"},
        OutputCase{"BeforeTheCommand",
                   {"--verbose", "combine", "new.kvl", "a.txt", "b.txt"},
                   "a.txt\nb.txt\n"},
        OutputCase{"Extract", {"extract", "-v", "-C", "out", "two.kvl"}, "a.txt\nb.txt\n"},
        OutputCase{"NotAsked", {"extract", "-C", "out", "two.kvl"}, ""}),
    ByLabel());

// The first line names a file too long for any of these terminals: it fills all
// but the last column of each, of 80 where the terminal does not know its width.
TEST_F(ProgressOutput, FillsTheTerminalsWidthOrEightyColumnsWhereItIsUnknown) {
    const std::string longName(200, 'n');
    WriteText(scratch.Path() / longName, "N");
    for (const auto& [columns, filled] :
         std::vector<std::pair<unsigned short, std::size_t>>{{40, 39}, {0, 79}, {120, 119}}) {
        SCOPED_TRACE(columns);
        const CliResult result =
            RunCliOnTerminal({"combine", "out/" + std::to_string(columns) + ".kvl", longName},
                             scratch.Path(), columns);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        // After the warning that the name comes back cut.
        const std::size_t line = result.Err.find("\r0 B / 1 B  0%  nnn");
        ASSERT_NE(line, std::string::npos) << result.Err;
        EXPECT_EQ(result.Err.find('\r', line + 1) - line - 1, filled) << result.Err;
    }
}

struct TerminalCase {
    const char* Label;
    std::vector<std::string> Arguments;
    bool LineShown;
};

class TerminalProgress : public ProgressOutput, public testing::WithParamInterface<TerminalCase> {};

// The first report comes at the first entry's start; what follows depends on the clock.
TEST_P(TerminalProgress, IsOneLineRewrittenInPlaceAndClearedAtTheEnd) {
    const CliResult result = RunCliOnTerminal(GetParam().Arguments, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    // With the quiet flag nothing may reach the terminal, not even the carriage returns that would
    // clear a line.
    if (!GetParam().LineShown) {
        EXPECT_EQ(result.Err, "");
        return;
    }
    const std::string& terminal = result.Err;
    EXPECT_TRUE(terminal.starts_with("\r0 B / 3 B  0%  ")) << terminal;
    EXPECT_NE(terminal.find("a.txt (1 of 2)"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find('\n'), std::string::npos) << terminal;
    // The output ends in a carriage return, so the search starts one character before it and finds
    // the return that opens the final blanking.
    const std::size_t clearedFrom = terminal.rfind('\r', terminal.size() - 2);
    ASSERT_NE(clearedFrom, std::string::npos) << terminal;
    const std::string cleared = terminal.substr(clearedFrom);
    // What is left must be a return, blanks and a return: of a tail of 30 characters, 28 have to
    // be spaces.
    EXPECT_EQ(cleared, "\r" + std::string(cleared.size() - 2, ' ') + "\r") << terminal;
    // The second return in the output ends the first line drawn, so its position less one is that
    // line's width. For "\rabc\r   \r" it is at 4, the width is 3, and the 3 blanks just cover it.
    EXPECT_GE(cleared.size() - 2, terminal.find('\r', 1) - 1) << "the first line is not covered";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TerminalProgress,
    testing::Values(TerminalCase{"Combine", {"combine", "new.kvl", "a.txt", "b.txt"}, true},
                    TerminalCase{"Extract", {"extract", "-C", "out", "two.kvl"}, true},
                    TerminalCase{"Quiet", {"combine", "-q", "new.kvl", "a.txt", "b.txt"}, false},
                    TerminalCase{"QuietBeforeTheCommand",
                                 {"--quiet", "extract", "-C", "out", "two.kvl"},
                                 false}),
    ByLabel());

// A line drawn among the bytes would end up in what the user reads or copies.
TEST_F(ProgressOutput, ExtractToATerminalShowsTheBytesAndNoProgressLine) {
    const CliResult result =
        RunCliWithOutputOnTerminal({"extract", "-O", "two.kvl"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Both streams go to the one terminal here, so Err holds the extracted bytes, and a progress
    // line would show up between or around them.
    EXPECT_EQ(result.Err, "AAB");
}

}  // namespace
