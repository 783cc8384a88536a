/*
 * Runs the combine command on small files in a fresh folder and compares the exit code, the exact
 * messages and the bytes of the combined file with what is expected. The expected bytes come from
 * CombinedBytes, which does not use the engine, so an error in the engine cannot hide in both
 * sides. The parameterised suites cover how sources are named, deleted and listed; the rest covers
 * names that collide, change or are refused by Windows. A warning leaves the exit code at 0 and
 * the combined file whole, while an error gives exit code 1 and writes no combined file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

// However the source is named, only its bare name reaches the combined file.
struct NamingCase {
    const char* Label;
    const char* WorkingSubfolder;
    const char* Source;
    // When true, Source is joined to the test folder and handed over as a full path; otherwise it
    // is passed as written, relative to WorkingSubfolder.
    bool Absolute;
};

class CombineNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(CombineNaming, WritesExactlyTheFileTheWindowWrites) {
    const NamingCase& naming = GetParam();
    TestFolder scratch;
    std::filesystem::create_directory(scratch.Path() / "src");
    WriteText(scratch.Path() / "src" / "hi.txt", "hi");
    const std::string source = naming.Absolute ? Utf8(scratch / naming.Source) : naming.Source;

    // The output is given as a path inside the test folder, so it lands in the same place
    // whichever working folder the case chooses.
    const CliResult result =
        RunCli({"combine", scratch / "hi.kvl", source}, scratch / naming.WorkingSubfolder);

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(ReadText(scratch.Path() / "hi.kvl"), HiTxtCombined());
}

// All four cases name the same src/hi.txt and must give identical bytes. If any part of "./" or
// "src/" were stored, the comparison with HiTxtCombined would fail.
INSTANTIATE_TEST_SUITE_P(Sources, CombineNaming,
                         testing::Values(NamingCase{"BareName", "src", "hi.txt", false},
                                         NamingCase{"DotSlash", "src", "./hi.txt", false},
                                         NamingCase{"RelativeFolder", "", "src/hi.txt", false},
                                         NamingCase{"AbsolutePath", "", "src/hi.txt", true}),
                         ByLabel());

// The order b, a, b is neither sorted nor free of repeats, so sorting the sources or dropping the
// second b.txt would change the bytes.
TEST(CombineCommand, PacksTheFilesInTheOrderGivenRepeatsIncluded) {
    TestFolder scratch;
    WriteText(scratch.Path() / "a.txt", "AA");
    WriteText(scratch.Path() / "b.txt", "B");

    const CliResult result =
        RunCli({"combine", "out.kvl", "b.txt", "a.txt", "b.txt"}, scratch.Path());

    // An ASSERT, because after a failed combine there may be no out.kvl to read and the next check
    // would tell nothing.
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"),
              CombinedBytes({{"\\b.txt", "B"}, {"\\a.txt", "AA"}, {"\\b.txt", "B"}}));
}

struct DeleteCase {
    const char* Label;
    std::vector<std::string> Flags;
    // Whether a.txt and b.txt must still be there after the combine.
    bool SourcesKept;
};

class CombineDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(CombineDelete, RemovesTheSourcesOnlyWhenAsked) {
    TestFolder scratch;
    WriteText(scratch.Path() / "a.txt", "AA");
    WriteText(scratch.Path() / "b.txt", "B");
    std::vector<std::string> arguments{"combine"};
    // The flags go between the command and the output name, giving for example: combine --delete
    // out.kvl a.txt b.txt.
    arguments.insert(arguments.end(), GetParam().Flags.begin(), GetParam().Flags.end());
    arguments.insert(arguments.end(), {"out.kvl", "a.txt", "b.txt"});

    const CliResult result = RunCli(arguments, scratch.Path());

    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out + result.Err, "");
    const std::vector<std::string> expected =
        GetParam().SourcesKept ? std::vector<std::string>{"a.txt", "b.txt", "out.kvl"}
                               : std::vector<std::string>{"out.kvl"};
    // Comparing the whole folder also catches a stray file left behind, such as a temporary one,
    // besides sources wrongly kept or removed.
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), expected);
    EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"),
              CombinedBytes({{"\\a.txt", "AA"}, {"\\b.txt", "B"}}));
}

INSTANTIATE_TEST_SUITE_P(Flags, CombineDelete,
                         testing::Values(DeleteCase{"WithoutDelete", {}, true},
                                         DeleteCase{"WithDelete", {"--delete"}, false}),
                         ByLabel());

// Two groups of different files that extract under one name (letter case
// aside), and one file named twice, which is no collision.
class CombineCollidingNames : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"a", "b"})
            std::filesystem::create_directory(scratch.Path() / folder);
        // Each file holds a different digit, so the packed bytes show which file an entry came
        // from even where two names are alike.
        WriteText(scratch.Path() / "a" / "notes", "1");
        WriteText(scratch.Path() / "b" / "NOTES", "2");
        WriteText(scratch.Path() / "a" / "report", "3");
        WriteText(scratch.Path() / "b" / "report", "4");
        WriteText(scratch.Path() / "a" / "readme", "5");
    }

    CliResult Combine(std::vector<std::string> flags) {
        flags.insert(flags.begin(), "combine");
        // The members of the two groups are interleaved: a/notes meets b/NOTES three places later,
        // and a/report meets b/report last. A check of neighbours alone would miss both pairs.
        // a/readme comes twice by the same path.
        flags.insert(flags.end(), {"out.kvl", "a/notes", "a/report", "a/readme", "b/NOTES",
                                   "a/readme", "b/report"});
        return RunCli(flags, scratch.Path());
    }

    TestFolder scratch;
    // What the test folder holds before a combine; finding just this afterwards proves that no
    // out.kvl or other file was written.
    const std::vector<std::string> sourcesOnly{"a", "b"};
};

TEST_F(CombineCollidingNames, WarnsOfEachGroupAndStillCombines) {
    const CliResult result = Combine({});

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, "");
    // Groups are reported in the order of their first members, and the name in quotes is spelled
    // as that first member spells it: "notes", although NOTES is the one that would remain. The
    // repeated a/readme gets no line.
    EXPECT_EQ(result.Err,
              "korvanel-cli: warning: these files would all be extracted as \"notes\", and only "
              "the last would remain: a/notes, b/NOTES\n"
              "korvanel-cli: warning: these files would all be extracted as \"report\", and only "
              "the last would remain: a/report, b/report\n");
    // All six entries are packed, colliding and repeated ones included; the warning drops nothing
    // and the stored names keep their letter case.
    EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"), CombinedBytes({{"\\notes", "1"},
                                                                   {"\\report", "3"},
                                                                   {"\\readme", "5"},
                                                                   {"\\NOTES", "2"},
                                                                   {"\\readme", "5"},
                                                                   {"\\report", "4"}}));
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "a"),
              (std::vector<std::string>{"notes", "readme", "report"}));
}

// Extracting everything would leave just "2" of the notes and "4" of the reports, so removing the
// sources could cost the user "1" and "3". That is why the warning becomes an error once --delete
// is given.
TEST_F(CombineCollidingNames, WithDeleteIsRefusedAndWritesNothing) {
    const CliResult result = Combine({"--delete"});

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    // Just the prefix and the two group names are checked, which leaves the rest of the wording
    // free to change. Both names must appear, so stopping at the first group fails the test.
    EXPECT_TRUE(result.Err.starts_with("korvanel-cli: ")) << result.Err;
    EXPECT_NE(result.Err.find("\"notes\""), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("\"report\""), std::string::npos) << result.Err;
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), sourcesOnly);
    // Both source folders are checked, since a refusal that came after some files were removed
    // would still leave the top folder looking right.
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "a"),
              (std::vector<std::string>{"notes", "readme", "report"}));
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "b"),
              (std::vector<std::string>{"NOTES", "report"}));
}

// With or without --delete, every file the combined file gives back under
// another name is named on stderr, once; its bytes come back whole.
TEST(CombineChangedNames, WarnsOfEachAndTheBytesComeBackWhole) {
    for (const bool withDelete : {false, true}) {
        // Made anew in each pass, because the pass with --delete removes its sources and both
        // leave an out.kvl.
        TestFolder scratch;
        std::filesystem::create_directories(scratch.Path() / "photos");
        // The stored field has 16 bytes. The backslash and "Strand in Nizza" take 1 + 15 = 16, so
        // the cut falls right before ".png" and the extension is lost.
        WriteText(scratch.Path() / "photos" / "Strand in Nizza.png", "sea");
        // Five Greek letters, ten bytes in UTF-8, followed by ".png". The expected name has five
        // underscores: one for each letter, not one for each byte.
        WriteText(scratch.Path() / "\u0391\u03b8\u03ae\u03bd\u03b1.png", "city");
        WriteText(scratch.Path() / "kept.txt", "kept");
        std::vector<std::string> arguments{"combine", "out.kvl", "photos/Strand in Nizza.png",
                                           "kept.txt", "\u0391\u03b8\u03ae\u03bd\u03b1.png"};
        // Position 1 is right after "combine", ahead of the output name.
        if (withDelete) arguments.insert(arguments.begin() + 1, "--delete");

        const CliResult result = RunCli(arguments, scratch.Path());

        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        // The lines follow the order of the sources, and kept.txt, which comes back under its own
        // name, gets none. The first file is named by the path the user typed but comes back
        // without its folder.
        EXPECT_EQ(result.Err,
                  "korvanel-cli: warning: photos/Strand in Nizza.png will come back as Strand in "
                  "Nizza\n"
                  "korvanel-cli: warning: \u0391\u03b8\u03ae\u03bd\u03b1.png will come back as "
                  "_____.png\n");
        // The full "\Strand in Nizza.png" is given here; CombinedBytes does the cutting to 16
        // bytes itself.
        EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"),
                  CombinedBytes({{"\\Strand in Nizza.png", "sea"},
                                 {"\\kept.txt", "kept"},
                                 {"\\_____.png", "city"}}));
    }
}

// With or without --delete, every file stored under a name that Windows would
// refuse is named on stderr with why, once, even when its name changed too; the
// combine packs them all as it would without the warning.
TEST(CombineNamesWindowsRefuses, WarnsOfEachWithWhyAndStillCombines) {
    for (const bool withDelete : {false, true}) {
        TestFolder scratch;
        std::filesystem::create_directories(scratch.Path() / "photos");
        // The backslash and "IMG_2024010112." make 1 + 15 = 16 bytes, so the cut falls right after
        // the dot. The name ends with a dot only because it was shortened.
        WriteText(scratch.Path() / "photos" / "IMG_2024010112.jpg", "photo");
        WriteText(scratch.Path() / "nul.txt", "nothing");
        WriteText(scratch.Path() / "kept.txt", "kept");
        // With its backslash this name takes 14 bytes and is stored uncut, so its characters are
        // the sole reason for the warning. The message must list the three offending ones together
        // on one line.
        WriteText(scratch.Path() / "12:30 <notes>", "lunch");
        WriteText(scratch.Path() / "tab\there", "tab");
        std::vector<std::string> arguments{"combine",  "out.kvl",  "photos/IMG_2024010112.jpg",
                                           "nul.txt",  "kept.txt", "12:30 <notes>",
                                           "tab\there"};
        if (withDelete) arguments.insert(arguments.begin() + 1, "--delete");

        const CliResult result = RunCli(arguments, scratch.Path());

        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        // The tab is shown as \x09, so that the raw control character does not reach the terminal.
        // Below, the stored name is still expected to hold the real tab.
        EXPECT_EQ(result.Err,
                  "korvanel-cli: warning: photos/IMG_2024010112.jpg will be stored as "
                  "IMG_2024010112., which Windows and USB sticks do not allow (it ends with a "
                  "dot)\n"
                  "korvanel-cli: warning: nul.txt will be stored as nul.txt, which Windows and USB "
                  "sticks do not allow (NUL is the name of a device)\n"
                  "korvanel-cli: warning: 12:30 <notes> will be stored as 12:30 <notes>, which "
                  "Windows and USB sticks do not allow (it contains \":\", \"<\" and \">\")\n"
                  "korvanel-cli: warning: tab\\x09here will be stored as tab\\x09here, which "
                  "Windows and USB sticks do not allow (it contains a control character)\n");
        EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"),
                  CombinedBytes({{"\\IMG_2024010112.jpg", "photo"},
                                 {"\\nul.txt", "nothing"},
                                 {"\\kept.txt", "kept"},
                                 {"\\12:30 <notes>", "lunch"},
                                 {"\\tab\there", "tab"}}));
        // These names bring a warning and no refusal, so --delete goes ahead: nul.txt is gone when
        // the flag was given and still there when it was not.
        EXPECT_EQ(std::filesystem::exists(scratch.Path() / "nul.txt"), !withDelete);
    }
}

// Where both kinds meet, a file whose name only changes is still named as
// such, and one whose name also changes is named once, by what it is stored as.
TEST(CombineChangedAndRefusedNames, NameEachFileOnceOnTheLineThatTellsItAll) {
    TestFolder scratch;
    WriteText(scratch.Path() / "Strand in Nizza.png", "sea");
    WriteText(scratch.Path() / "IMG_2024010112.jpg", "photo");
    WriteText(scratch.Path() / "nul.txt", "nothing");

    // One file of each kind: the first is only shortened, the second is shortened into a refused
    // name, and the third is refused as it stands. Three sources must give three lines, not four.
    const CliResult result =
        RunCli({"combine", "out.kvl", "Strand in Nizza.png", "IMG_2024010112.jpg", "nul.txt"},
               scratch.Path());

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err,
              "korvanel-cli: warning: Strand in Nizza.png will come back as Strand in Nizza\n"
              "korvanel-cli: warning: IMG_2024010112.jpg will be stored as IMG_2024010112., "
              "which Windows and USB sticks do not allow (it ends with a dot)\n"
              "korvanel-cli: warning: nul.txt will be stored as nul.txt, which Windows and USB "
              "sticks do not allow (NUL is the name of a device)\n");
}

struct FilesFromCase {
    const char* Label;
    std::vector<std::string> Arguments;  // after "combine out.kvl"
    std::string Input;
    std::vector<PackedEntry> Packed;
};

class CombineFilesFrom : public testing::TestWithParam<FilesFromCase> {};

TEST_P(CombineFilesFrom, PacksTheListedFilesWhereTheListStands) {
    TestFolder scratch;
    // Each file holds its own name, so the bytes show which file was read. The one called -T looks
    // like an option and can be reached as a file only after "--".
    for (const char* name : {"a.txt", "b.txt", "c d.txt", "-T"}) {
        WriteText(scratch.Path() / name, name);
    }
    // The empty line in the middle must be skipped and not taken for a file with an empty name,
    // and the space in "c d.txt" must not split it.
    WriteText(scratch.Path() / "lines", "b.txt\n\nc d.txt\n");
    // The length is given because the text holds a NUL, at which the string would otherwise end: 7
    // bytes for "c d.txt", 1 for the NUL and 5 for "b.txt" make 13. The last name has no NUL after
    // it and must still be read.
    WriteText(scratch.Path() / "nul-separated", std::string("c d.txt\0b.txt", 13));
    std::vector<std::string> arguments{"combine", "out.kvl"};
    arguments.insert(arguments.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());

    // Each case runs with a prepared standard input, empty unless the case reads its list from
    // "-".
    const CliResult result = RunCliReading(GetParam().Input, arguments, scratch.Path());

    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(ReadText(scratch.Path() / "out.kvl"), CombinedBytes(GetParam().Packed));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CombineFilesFrom,
    testing::Values(
        FilesFromCase{"OneALineBetweenFiles",
                      {"a.txt", "-T", "lines", "a.txt"},
                      "",
                      {{"\\a.txt", "a.txt"},
                       {"\\b.txt", "b.txt"},
                       {"\\c d.txt", "c d.txt"},
                       {"\\a.txt", "a.txt"}}},
        FilesFromCase{"NulSeparated",
                      {"--null", "--files-from", "nul-separated"},
                      "",
                      {{"\\c d.txt", "c d.txt"}, {"\\b.txt", "b.txt"}}},
        FilesFromCase{"StandardInputWithoutAFinalNewline",
                      {"-T", "-", "-T", "lines"},
                      "a.txt",
                      {{"\\a.txt", "a.txt"}, {"\\b.txt", "b.txt"}, {"\\c d.txt", "c d.txt"}}},
        FilesFromCase{"EndOfOptionsMakesAnOptionAFile",
                      {"-T", "lines", "--", "-T"},
                      "",
                      {{"\\b.txt", "b.txt"}, {"\\c d.txt", "c d.txt"}, {"\\-T", "-T"}}}),
    ByLabel());

TEST(CombineCommand, FailsWithoutWritingWhenAListCannotBeRead) {
    TestFolder scratch;
    WriteText(scratch.Path() / "a.txt", "A");

    // The list comes after a valid source, so a combine that started writing before it had read
    // every argument would leave an out.kvl behind.
    const CliResult result =
        RunCli({"combine", "out.kvl", "a.txt", "-T", "missing"}, scratch.Path());

    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "korvanel-cli: Cannot open the list of files missing: No such file or directory.\n");
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), std::vector<std::string>{"a.txt"});
}

}  // namespace
