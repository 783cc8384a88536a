/*
 * Builds combined files with CombinedBytes, runs the extract command on them and checks what lands
 * in the folder, on standard output and on standard error. ExtractSome supplies a shared
 * three-entry file with one name used twice, which most selection and output tests rely on to see
 * which entry was taken. Later tests cover standard output that is full, closed, opened for
 * appending or the combined file itself. The last ones settle when an argument starting with "#"
 * is a number and when it is a name.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <map>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

struct DestinationCase {
    const char* Label;
    const char* WorkingSubfolder;
    // The whole command line, "extract" included, with paths relative to WorkingSubfolder.
    std::vector<std::string> Arguments;
};

class ExtractDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(ExtractDestination, CreatesTheEntriesInTheChosenFolder) {
    TestFolder scratch;
    WriteText(scratch.Path() / "hi.kvl", HiTxtCombined());
    // The folder exists in both cases, so what is tested is the choice of folder and not its
    // creation.
    std::filesystem::create_directory(scratch.Path() / "out");

    const CliResult result = RunCli(GetParam().Arguments, scratch / GetParam().WorkingSubfolder);

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "out"), std::vector<std::string>{"hi.txt"});
    EXPECT_EQ(ReadText(scratch.Path() / "out" / "hi.txt"), "hi");
}

// Both cases must fill out: one stays in the test folder and names it with -C, the other runs
// inside it and reaches the combined file through "..".
INSTANTIATE_TEST_SUITE_P(
    Folders, ExtractDestination,
    testing::Values(DestinationCase{"NamedWithC", "", {"extract", "-C", "out", "hi.kvl"}},
                    DestinationCase{"CurrentByDefault", "out", {"extract", "../hi.kvl"}}),
    ByLabel());

// three.kvl holds a.txt, b.txt and a.txt again, with an empty folder out beside.
class ExtractSome : public testing::Test {
  protected:
    void SetUp() override {
        // The contents 1, 2 and 3 match the entries' numbers, so any output shows at once which
        // entries were taken and in what order. The two a.txt entries differ just in their bytes.
        WriteText(scratch.Path() / "three.kvl",
                  CombinedBytes({{"\\a.txt", "1"}, {"\\b.txt", "2"}, {"\\a.txt", "3"}}));
        std::filesystem::create_directory(scratch.Path() / "out");
    }

    CliResult Extract(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "extract");
        return RunCli(arguments, scratch.Path());
    }

    // Maps each file name in out to its bytes, so one comparison catches missing, extra and wrong
    // files. It is empty when nothing was extracted.
    std::map<std::string, std::string> OutContents() const {
        std::map<std::string, std::string> contents;
        for (const std::string& name : TestFolder::NamesIn(scratch.Path() / "out")) {
            contents[name] = ReadText(scratch.Path() / "out" / name);
        }
        return contents;
    }

    TestFolder scratch;
};

struct SelectionCase {
    const char* Label;
    std::vector<std::string> Entries;
    std::map<std::string, std::string> Extracted;
    const char* Written;  // by -O
};

// ExtractSome already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ExtractSelected : public ExtractSome, public testing::WithParamInterface<SelectionCase> {};

// Into a folder or to standard output, the same entries are chosen.
TEST_P(ExtractSelected, AreTheEntriesNamedOrNumbered) {
    std::vector<std::string> intoFolder{"-C", "out", "three.kvl"};
    std::vector<std::string> toStdout{"-O", "three.kvl"};
    // The same entries are appended to both command lines, which therefore differ just in where
    // the bytes go.
    for (auto* arguments : {&intoFolder, &toStdout}) {
        arguments->insert(arguments->end(), GetParam().Entries.begin(), GetParam().Entries.end());
    }

    const CliResult extracted = Extract(intoFolder);
    const CliResult written = Extract(toStdout);

    EXPECT_EQ(extracted.ExitCode, 0) << extracted.Err;
    EXPECT_EQ(extracted.Out + extracted.Err, "");
    // Read after both runs, so this also shows that -O put nothing into the folder.
    EXPECT_EQ(OutContents(), GetParam().Extracted);
    EXPECT_EQ(written.ExitCode, 0) << written.Err;
    EXPECT_EQ(written.Err, "");
    EXPECT_EQ(written.Out, GetParam().Written);
}

// With no entries named, all three are taken: standard output gets "123", while in the folder the
// later a.txt replaces the earlier one and "3" remains. In the last case #3 and a.txt both mean
// the third entry, which is written once, and b.txt comes first because the file's order counts,
// not the arguments': "23".
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractSelected,
    testing::Values(SelectionCase{"All", {}, {{"a.txt", "3"}, {"b.txt", "2"}}, "123"},
                    SelectionCase{"ByName", {"b.txt"}, {{"b.txt", "2"}}, "2"},
                    SelectionCase{"ANameTakesTheLastOfIt", {"a.txt"}, {{"a.txt", "3"}}, "3"},
                    SelectionCase{"ANumberTakesExactlyOne", {"#1"}, {{"a.txt", "1"}}, "1"},
                    SelectionCase{"InTheFilesOrderEachOnce",
                                  {"#3", "b.txt", "a.txt"},
                                  {{"a.txt", "3"}, {"b.txt", "2"}},
                                  "23"}),
    ByLabel());

struct UnmatchedCase {
    const char* Label;
    std::vector<std::string> Entries;
    const char* Err;
};

class ExtractUnmatched : public ExtractSome, public testing::WithParamInterface<UnmatchedCase> {};

TEST_P(ExtractUnmatched, IsAnErrorNamingItBeforeAnythingIsWritten) {
    std::vector<std::string> intoFolder{"-C", "out", "three.kvl"};
    std::vector<std::string> toStdout{"-O", "three.kvl"};
    for (auto* arguments : {&intoFolder, &toStdout}) {
        arguments->insert(arguments->end(), GetParam().Entries.begin(), GetParam().Entries.end());
    }

    // The two runs must fail with the same message, whether the entries were meant for a folder or
    // for standard output.
    for (const CliResult& result : {Extract(intoFolder), Extract(toStdout)}) {
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, GetParam().Err);
    }
    // Matters most for OneOfSeveral, where b.txt does match: all arguments have to be checked
    // before the first entry is written.
    EXPECT_TRUE(OutContents().empty());
}

// With three entries, #1 is valid and stays out of the message, while #0 and #4 lie just outside
// the range 1 to 3. The twenty-digit number is larger than 64 bits can hold and must be reported
// as typed, not wrapped round to some entry. The hint about "#N" is expected just where a number
// failed.
INSTANTIATE_TEST_SUITE_P(
    Entries, ExtractUnmatched,
    testing::Values(
        UnmatchedCase{
            "UnknownName",
            {"c.txt"},
            "korvanel-cli: Nothing in three.kvl matches \"c.txt\"; it holds 3 entries.\n"},
        UnmatchedCase{
            "OneOfSeveral",
            {"b.txt", "c.txt"},
            "korvanel-cli: Nothing in three.kvl matches \"c.txt\"; it holds 3 entries.\n"},
        UnmatchedCase{"NumbersPastEitherEnd",
                      {"#0", "#1", "#4", "#99999999999999999999"},
                      "korvanel-cli: Nothing in three.kvl matches \"#0\", \"#4\" or "
                      "\"#99999999999999999999\"; it holds 3 entries. \"#N\" picks the Nth "
                      "entry; \"./#0\" picks the entry named \"#0\".\n"},
        UnmatchedCase{
            "CaseMatters",
            {"A.TXT"},
            "korvanel-cli: Nothing in three.kvl matches \"A.TXT\"; it holds 3 entries.\n"}),
    ByLabel());

// Both a.txt entries meet the old file and are skipped, and b.txt between them is still extracted.
// The names on standard output are those really written, so a.txt is missing there and appears in
// the error.
TEST_F(ExtractSome, KeepingOldFilesExtractsTheRestAndThenFails) {
    WriteText(scratch.Path() / "out" / "a.txt", "old");

    const CliResult result = Extract({"-k", "-v", "-C", "out", "three.kvl"});

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Err.starts_with("korvanel-cli: ")) << result.Err;
    EXPECT_NE(result.Err.find("a.txt"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "b.txt\n");
    EXPECT_EQ(OutContents(),
              (std::map<std::string, std::string>{{"a.txt", "old"}, {"b.txt", "2"}}));
}

// Names lost on a full disk must not pass for a whole record of what was extracted.
TEST_F(ExtractSome, FailsWhenTheNamesCannotBeWritten) {
    // /dev/full is a device that refuses each write as if the disk were full; systems without it
    // skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";

    // With -v and a folder the names go to standard output, so that is the stream that has to fail
    // here.
    const CliResult result =
        RunCliWritingTo("/dev/full", {"extract", "-v", "-C", "out", "three.kvl"}, O_WRONLY,
                        scratch.Path().string());

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvanel-cli: Cannot write the names of the entries.\n");
    // The entries are still extracted in full; just the record of them failed, and that alone
    // makes the exit code 1.
    EXPECT_EQ(OutContents(), (std::map<std::string, std::string>{{"a.txt", "3"}, {"b.txt", "2"}}));
}

// With -O standard output carries the entries' bytes, so the names have to go elsewhere or they
// would mix with the data.
TEST_F(ExtractSome, ToStandardOutputNamesTheEntriesOnStandardError) {
    const CliResult result = Extract({"-O", "--verbose", "three.kvl", "#2", "#3"});

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "23");
    EXPECT_EQ(result.Err, "b.txt\na.txt\n");
}

// A combined file comes from strangers: korvanel-cli replaces what stands at an
// entry's name, as it always has, but names first each file that programs read
// when they start; a new one, or one that -k keeps, is no warning.
TEST(ExtractOverStartupFiles, NamesEachOneReplaced) {
    TestFolder scratch;
    WriteText(
        scratch.Path() / "pack.kvl",
        CombinedBytes(
            {{"\\.bashrc", "x"}, {"\\.profile", "x"}, {"\\a.desktop", "x"}, {"\\notes.txt", "x"}}));
    std::filesystem::create_directory(scratch.Path() / "out");
    // .profile is left out on purpose: it is a startup file, but a new one, and so must bring no
    // warning. notes.txt is replaced but is no startup file.
    for (const char* name : {".bashrc", "a.desktop", "notes.txt"})
        WriteText(scratch.Path() / "out" / name, "mine");

    const CliResult replaced = RunCli({"extract", "-C", "out", "pack.kvl"}, scratch.Path());
    // By now the first run has put all four files in place, .profile included, so -k finds each
    // name taken and replaces nothing. The exit code is not checked, since keeping old files makes
    // the command fail.
    const CliResult kept = RunCli({"extract", "-k", "-C", "out", "pack.kvl"}, scratch.Path());

    EXPECT_EQ(kept.Err.find("warning"), std::string::npos) << kept.Err;
    EXPECT_EQ(replaced.ExitCode, 0) << replaced.Err;
    // Two lines for four entries: just the files that were there before and are read at startup,
    // each with the path it is replaced at.
    EXPECT_EQ(replaced.Err,
              "korvanel-cli: warning: replacing out/.bashrc, which programs read when they "
              "start\n"
              "korvanel-cli: warning: replacing out/a.desktop, which programs read when they "
              "start\n");
    EXPECT_EQ(ReadText(scratch.Path() / "out" / ".bashrc"), "x");
}

// As with cat: the reader has what it wanted, so there is nothing to report.
TEST_F(ExtractSome, ToAClosedPipeEndsQuietly) {
    const CliResult result = RunCliIntoClosedPipe({"extract", "-O", "three.kvl"}, scratch.Path());

    // ReaderGoneStatus is 128 + 13 = 141, which sets this ending apart from the 1 of an ordinary
    // error.
    EXPECT_EQ(result.ExitCode, ReaderGoneStatus);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), (std::vector<std::string>{"out", "three.kvl"}));
}

}  // namespace

namespace {

struct SelfCase {
    const char* Label;
    const char* OpenedAs;  // the name standard output is opened by
    int OpenFlags;
};

class WritingOverItsInput : public testing::TestWithParam<SelfCase> {};

// As the shell's 1<>self.kvl or >>self.kvl would: the file is refused before a byte is written.
TEST_P(WritingOverItsInput, IsRefusedAndTheCombinedFileIsUnchanged) {
    TestFolder scratch;
    const std::string combined = CombinedBytes({{"\\a.txt", "AAAA"}, {"\\b.txt", "BB"}});
    WriteText(scratch.Path() / "self.kvl", combined);
    // A second name for the same file. Comparing path names would not notice that link.kvl is
    // self.kvl, so the check has to look at the file itself.
    std::filesystem::create_hard_link(scratch.Path() / "self.kvl", scratch.Path() / "link.kvl");

    // None of the open modes truncates, so the combined file is still whole when the program
    // starts and any change to it would be the program's doing. The error must be printed in spite
    // of -q.
    const CliResult result =
        RunCliWritingTo(scratch / GetParam().OpenedAs, {"extract", "-q", "-O", "self.kvl"},
                        GetParam().OpenFlags, scratch.Path());

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "korvanel-cli: Cannot write the entries to standard output: it is self.kvl "
              "itself, which they would overwrite.\n");
    EXPECT_EQ(ReadText(scratch.Path() / "self.kvl"), combined);
}

// Reading and writing starts at the beginning of the file and appending at its end, so the two
// could damage the input in different ways; both must be refused.
INSTANTIATE_TEST_SUITE_P(OpenModes, WritingOverItsInput,
                         testing::Values(SelfCase{"ReadWrite", "self.kvl", O_RDWR},
                                         SelfCase{"Append", "self.kvl", O_WRONLY | O_APPEND},
                                         SelfCase{"ThroughAnotherLink", "link.kvl", O_RDWR}),
                         ByLabel());

// As the shell's >>log would: what a command prints goes after what the file held.
TEST(StandardOutput, AppendsToAFileOpenedForAppending) {
    TestFolder scratch;
    WriteText(scratch.Path() / "n.kvl", CombinedBytes({{"\\a.txt", "AAAA"}, {"\\b.txt", "BB"}}));
    // One command writes the raw bytes of entries and the other writes text, so both kinds of
    // output are checked.
    const std::pair<const char*, CliArguments> commands[] = {
        {"the entries", {"extract", "-q", "-O", "n.kvl"}}, {"a listing", {"list", "n.kvl"}}};
    for (const auto& [label, command] : commands) {
        SCOPED_TRACE(label);
        // Written anew for each command, so the second does not find the first one's output in the
        // log.
        WriteText(scratch.Path() / "log", "kept\n");
        // The output captured here serves as the reference: the log must hold the old line and
        // then exactly these bytes, with nothing overwritten.
        const CliResult alone = RunCli(command, scratch.Path());

        const CliResult result =
            RunCliWritingTo(scratch / "log", command, O_WRONLY | O_APPEND, scratch.Path());

        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(ReadText(scratch.Path() / "log"), "kept\n" + alone.Out);
    }
}

// A name that reads as a number is still a name after "./".
TEST(ExtractByName, TakesANameThatReadsAsANumberAfterDotSlash) {
    TestFolder scratch;
    // The entry named "#1" stands second, so the two readings give different bytes: number 1 is
    // "first" and the name is "named".
    WriteText(scratch.Path() / "n.kvl", CombinedBytes({{"\\x", "first"}, {"\\#1", "named"}}));

    const CliResult byName = RunCli({"extract", "-O", "n.kvl", "./#1"}, scratch.Path());
    const CliResult byNumber = RunCli({"extract", "-O", "n.kvl", "#1"}, scratch.Path());

    EXPECT_EQ(byName.ExitCode, 0) << byName.Err;
    EXPECT_EQ(byName.Out, "named");
    EXPECT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
    EXPECT_EQ(byNumber.Out, "first");
}

// Only "#" and digits, at least one, pick by number; any other "#..." is a name.
TEST(ExtractByName, TakesWhatIsNotHashAndDigitsAsAName) {
    TestFolder scratch;
    WriteText(
        scratch.Path() / "n.kvl",
        CombinedBytes({{"\\#", "hash"}, {"\\#x1", "letter first"}, {"\\#1x", "letter last"}}));

    // Each name is extracted in a run of its own, so a failure message can tell which one was
    // misread.
    for (const auto& [name, bytes] : std::map<std::string, std::string>{
             {"#", "hash"}, {"#x1", "letter first"}, {"#1x", "letter last"}}) {
        const CliResult result = RunCli({"extract", "-O", "n.kvl", name}, scratch.Path());
        EXPECT_EQ(result.ExitCode, 0) << name << ": " << result.Err;
        EXPECT_EQ(result.Out, bytes) << name;
    }
}

}  // namespace
