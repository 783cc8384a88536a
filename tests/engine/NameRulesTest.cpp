/*
 * Checks which file name a stored name extracts to, and which of the listed files would end up
 * under one name. One table feeds stored names straight to modBinary::ExtractedName. The other
 * makes real files, hard links among them, because a file listed twice must be told apart from two
 * files of one name, and compares the groups found as the text shown to the user. A last test
 * takes a name that is not UTF-8 through a whole combine and extract. Each test that touches the
 * disk works in its own TestFolder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaseNames.h"
#include "TestFolder.h"
#include "names/NameCollisions.h"

struct ExtractedNameCase {
    const char* Label;
    const char* FileName;                 // as listed: "\" and the bare name
    std::optional<std::string> Expected;  // nothing: it would not extract
};

class ExtractedName : public testing::TestWithParam<ExtractedNameCase> {};

// Comparing optionals checks both outcomes at once: nullopt equals only nullopt, so a row that
// expects no name fails as soon as one comes back.
TEST_P(ExtractedName, IsWhatTheStoredNameExtractsTo) {
    EXPECT_EQ(modBinary::ExtractedName(GetParam().FileName), GetParam().Expected);
}

// Fifteen characters are kept, so the 19 of "changelog.Debian.gz" become "changelog.Debia". The
// cut comes before the name is taken from after the last backslash: "fourteen-chars" and its
// backslash fill all fifteen, "tail" is lost, and nothing is left to extract under.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractedName,
    testing::Values(ExtractedNameCase{"plain", "\\hi.txt", "hi.txt"},
                    ExtractedNameCase{"cut to fifteen", "\\changelog.Debian.gz", "changelog.Debia"},
                    ExtractedNameCase{"trailing spaces dropped", "\\notes  ", "notes"},
                    ExtractedNameCase{"leading spaces kept", "\\  notes", "  notes"},
                    ExtractedNameCase{"unrepresentable", "\\\u4E2D.txt", "_.txt"},
                    ExtractedNameCase{"eight bit", "\\caf\u00E9", "caf\u00E9"},
                    ExtractedNameCase{"Latin-1, not UTF-8", "\\caf\xE9.txt", "caf\u00E9.txt"},
                    ExtractedNameCase{"backslash inside", "\\a\\b", "b"},
                    ExtractedNameCase{"only a space", "\\ ", std::nullopt},
                    ExtractedNameCase{"empty", "\\", std::nullopt},
                    ExtractedNameCase{"backslash at the end", "\\report\\", std::nullopt},
                    ExtractedNameCase{"cut at a backslash", "\\fourteen-chars\\tail", std::nullopt},
                    ExtractedNameCase{"dot", "\\.", std::nullopt},
                    ExtractedNameCase{"dot dot and spaces", "\\..   ", std::nullopt},
                    ExtractedNameCase{"dot dot after a backslash", "\\x\\..", std::nullopt}),
    ByLabel());

// SameFileAsFirst holds indices into Names, counted from 0. Index 0 must not be among them,
// because file 0 is what the links are made to.
struct CollisionCase {
    const char* Label;
    std::vector<std::string> Names;  // each a different file unless repeated in Same
    std::vector<std::size_t> SameFileAsFirst;
    std::string Described;  // "" when nothing collides
};

class NameCollisions : public testing::TestWithParam<CollisionCase> {};

TEST_P(NameCollisions, GroupDifferentFilesThatWouldExtractUnderOneName) {
    TestFolder folder;
    Selection selection;
    for (std::size_t i = 0; i < GetParam().Names.size(); ++i) {
        // A numbered folder for each file lets names repeat without one file overwriting another.
        const fs::path place = folder / std::to_string(i);
        fs::create_directory(place);
        const fs::path file = place / GetParam().Names[i];
        const bool same =
            std::count(GetParam().SameFileAsFirst.begin(), GetParam().SameFileAsFirst.end(), i) > 0;
        if (same) {
            // Two paths to one file: only the file's identity on disk, not its path, shows that
            // nothing would be lost.
            fs::create_hard_link(folder / "0" / GetParam().Names[0], file);
        } else {
            WriteText(file, std::to_string(i));
        }
        selection.Add(file);
    }
    const auto collisions = modBinary::FindNameCollisions(selection.FilePaths, selection.FileNames);
    EXPECT_EQ(modBinary::DescribeCollisions(collisions), GetParam().Described);
}

// A group is shown under the spelling listed first, and groups stand in the order of their first
// names: a, b, A, B gives "a" before "b". Once a different file shares the name, each listing
// counts, so one file twice and another make 3 entries. Of seven groups five are named, and 7 - 5
// = 2 are counted as "2 more".
INSTANTIATE_TEST_SUITE_P(
    Cases, NameCollisions,
    testing::Values(
        CollisionCase{"distinct names", {"a", "b", "c"}, {}, ""},
        CollisionCase{"the same name twice",
                      {"copyright", "x", "copyright"},
                      {},
                      "\"copyright\" (2 entries)"},
        CollisionCase{"one file listed twice", {"copyright", "copyright"}, {1}, ""},
        CollisionCase{"one file twice and another",
                      {"notes", "notes", "notes"},
                      {1},
                      "\"notes\" (3 entries)"},
        CollisionCase{"cut to the same fifteen",
                      {"changelog.Debian.gz", "changelog.Debian.old"},
                      {},
                      "\"changelog.Debia\" (2 entries)"},
        CollisionCase{"letter case", {"README", "readme", "ReadMe"}, {}, "\"README\" (3 entries)"},
        CollisionCase{
            "eight-bit letter case", {"caf\u00E9", "CAF\u00C9"}, {}, "\"caf\u00E9\" (2 entries)"},
        // Each end of the Windows-1252 capitals, the sign inside them, and the four
        // capitals that sit elsewhere.
        CollisionCase{"A grave", {"\u00C0", "\u00E0"}, {}, "\"\u00C0\" (2 entries)"},
        CollisionCase{"multiplication sign is no letter", {"\u00D7", "\u00F7"}, {}, ""},
        CollisionCase{"thorn", {"\u00DE", "\u00FE"}, {}, "\"\u00DE\" (2 entries)"},
        CollisionCase{"sharp s is no capital", {"\u00DF", "\u00FF"}, {}, ""},
        CollisionCase{"S caron", {"\u0160", "\u0161"}, {}, "\"\u0160\" (2 entries)"},
        CollisionCase{"OE", {"\u0152", "\u0153"}, {}, "\"\u0152\" (2 entries)"},
        CollisionCase{"Z caron", {"\u017D", "\u017E"}, {}, "\"\u017D\" (2 entries)"},
        CollisionCase{"Y diaeresis", {"\u0178", "\u00FF"}, {}, "\"\u0178\" (2 entries)"},
        CollisionCase{"Latin-1 and UTF-8 spellings",
                      {"caf\xE9", "caf\u00E9"},
                      {},
                      "\"caf\u00E9\" (2 entries)"},
        CollisionCase{
            "the same replacement", {"\u4E2D.txt", "\u6587.txt"}, {}, "\"_.txt\" (2 entries)"},
        CollisionCase{"trailing spaces", {"notes", "notes  "}, {}, "\"notes\" (2 entries)"},
        CollisionCase{"many groups",
                      {"a", "a", "b", "b", "c", "c", "d", "d", "e", "e", "f", "f", "g", "g"},
                      {},
                      "\"a\" (2 entries), \"b\" (2 entries), \"c\" (2 entries), \"d\" (2 "
                      "entries), \"e\" (2 entries) and 2 more"},
        CollisionCase{
            "two groups", {"a", "b", "A", "B"}, {}, "\"a\" (2 entries) and \"b\" (2 entries)"}),
    ByLabel());

// The lone byte E9 is no valid UTF-8, so it is read as Latin-1 and comes back as the two bytes C3
// A9. Comparing the whole folder listing also shows that no file appeared under the raw spelling.
TEST(NameInAnyEncoding, ALatin1NameComesBackInUtf8) {
    TestFolder folder;
    fs::create_directory(folder / "from");
    fs::create_directory(folder / "to");
    WriteText(folder / "from" / "caf\xE9.txt", "latte");
    Combine({folder / "from" / "caf\xE9.txt"}, folder / "out.bin");
    modBinary::ExtractFiles((folder / "out.bin").string(), (folder / "to").string());
    EXPECT_EQ(TestFolder::NamesIn(folder / "to"), std::vector<std::string>{"caf\u00E9.txt"});
}
