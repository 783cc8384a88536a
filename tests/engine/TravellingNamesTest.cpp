/*
 * Checks which names in a list Windows would refuse, and the exact wording of each reason. A table
 * runs the list function on one name at a time and expects it to judge the name as stored, after
 * cutting and trimming, because those steps can bring a refusal about or remove one. Two plain
 * tests then cover the check of a single bare name, and the positions reported for a longer list
 * with a repeated name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "modBinary.h"
#include "names/TravellingNames.h"

struct TravellingNameCase {
    const char* Label;
    const char* FileName;  // as listed: "\" and the bare name
    const char* StoredAs;  // empty: Windows takes it
    // Compared as a whole string, so wording and order both count: "\con.a:b\x02." expects the
    // device first, then the colon, the control character and the final dot, joined by "; ". Not
    // read when StoredAs is empty.
    const char* Reason;
};

class NamesWindowsRefuses : public testing::TestWithParam<TravellingNameCase> {};

TEST_P(NamesWindowsRefuses, AreJudgedByTheNameTheyAreStoredUnder) {
    const TravellingNameCase& name = GetParam();
    // The accepted name in front takes position 0, so the name under test must come back as Entry
    // 1: a place in the input list, not among the refusals.
    const std::vector<modBinary::RefusedOnWindows> refused =
        modBinary::FindNamesWindowsRefuses({"\\fine.txt", name.FileName});
    if (std::string(name.StoredAs).empty()) {
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(refused.empty()) << refused.front().Reason;
        return;
    }
    // An ASSERT, because it ends the test on a wrong count before refused[0] could be read from an
    // empty vector.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].Entry, 1u);
    EXPECT_EQ(refused[0].StoredAs, name.StoredAs);
    EXPECT_EQ(refused[0].Reason, name.Reason);
}

// The expected names follow from a cut at 15 characters and then a trim of trailing spaces. In
// "IMG_2024010112.jpg" the dot is the 15th character, so it ends the stored name; one more digit
// pushes the dot out and the name is accepted. "abcdefghijklm. z" is cut after its space, and
// trimming that space leaves the dot last.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesWindowsRefuses,
    testing::Values(
        TravellingNameCase{"dot", "\\notes.", "notes.", "it ends with a dot"},
        TravellingNameCase{"cut to a dot", "\\IMG_2024010112.jpg", "IMG_2024010112.",
                           "it ends with a dot"},
        TravellingNameCase{"cut to a space then trimmed to a dot", "\\abcdefghijklm. z",
                           "abcdefghijklm.", "it ends with a dot"},
        TravellingNameCase{"less than", "\\a<b", "a<b", "it contains \"<\""},
        TravellingNameCase{"greater than", "\\a>b", "a>b", "it contains \">\""},
        TravellingNameCase{"colon", "\\12:30.txt", "12:30.txt", "it contains \":\""},
        TravellingNameCase{"quote", "\\say \"hi\"", "say \"hi\"", "it contains \"\"\""},
        TravellingNameCase{"bar", "\\a|b", "a|b", "it contains \"|\""},
        TravellingNameCase{"question mark", "\\why?.txt", "why?.txt", "it contains \"?\""},
        TravellingNameCase{"star", "\\*.txt", "*.txt", "it contains \"*\""},
        TravellingNameCase{"each character once in order", "\\a?b*c?d:e", "a?b*c?d:e",
                           "it contains \"?\", \"*\" and \":\""},
        TravellingNameCase{"first control character", "\\a\x01.txt", "a\x01.txt",
                           "it contains a control character"},
        TravellingNameCase{"tab", "\\a\tb.txt", "a\tb.txt", "it contains a control character"},
        TravellingNameCase{"last control character", "\\a\x1f", "a\x1f",
                           "it contains a control character"},
        TravellingNameCase{"device", "\\CON", "CON", "CON is the name of a device"},
        TravellingNameCase{"device in small letters", "\\prn", "prn",
                           "PRN is the name of a device"},
        TravellingNameCase{"device with an extension", "\\nul.txt", "nul.txt",
                           "NUL is the name of a device"},
        TravellingNameCase{"device with two extensions", "\\Com1.tar.gz", "Com1.tar.gz",
                           "COM1 is the name of a device"},
        TravellingNameCase{"last serial port", "\\COM9", "COM9", "COM9 is the name of a device"},
        TravellingNameCase{"printer port", "\\lpt1.log", "lpt1.log",
                           "LPT1 is the name of a device"},
        TravellingNameCase{"superscript port", "\\COM\u00B9.txt", "COM\u00B9.txt",
                           "COM\u00B9 is the name of a device"},
        TravellingNameCase{"every reason at once", "\\con.a:b\x02.", "con.a:b\x02.",
                           "CON is the name of a device; it contains \":\"; it contains a control "
                           "character; it ends with a dot"},
        TravellingNameCase{"device name inside a longer name", "\\CONSOLE.txt", "", ""},
        TravellingNameCase{"device name after the dot", "\\a.con", "", ""},
        TravellingNameCase{"dot inside", "\\a.b", "", ""},
        TravellingNameCase{"port ten", "\\COM10.txt", "", ""},
        TravellingNameCase{"port nought", "\\LPT0", "", ""},
        TravellingNameCase{"leading dot", "\\.profile", "", ""},
        TravellingNameCase{"trailing spaces are trimmed", "\\notes  ", "", ""},
        TravellingNameCase{"cut before the dot", "\\IMG_20240101123.jpg", "", ""},
        TravellingNameCase{"accents and the euro", "\\caf\u00E9 \u20AC.txt", "", ""},
        TravellingNameCase{"characters it cannot hold become underscores", "\\\uFF1F.txt", "", ""},
        TravellingNameCase{"would not extract at all", "\\ ", "", ""}),
    ByLabel());

// A name that reaches Windows some other way than a combine, where no trim came first.
TEST(WhyWindowsRefuses, ANameThatEndsWithASpace) {
    // Takes the bare name, without the leading backslash. In the table above "\notes  " is
    // accepted, since there the spaces are trimmed before the name is judged.
    EXPECT_EQ(modBinary::WhyWindowsRefuses("notes "), "it ends with a space");
    EXPECT_EQ(modBinary::WhyWindowsRefuses("notes"), "");
}

TEST(NamesWindowsRefusesOfAList, AreInListOrderEachTimeItIsListed) {
    const std::vector<modBinary::RefusedOnWindows> refused = modBinary::FindNamesWindowsRefuses(
        {"\\nul.txt", "\\kept.txt", "\\IMG_2024010112.jpg", "\\nul.txt"});

    // The accepted "\kept.txt" leaves a gap at 1, and the repeated "\nul.txt" is reported both
    // times: entries 0, 2 and 3.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].Entry, 0u);
    EXPECT_EQ(refused[1].Entry, 2u);
    EXPECT_EQ(refused[1].StoredAs, "IMG_2024010112.");
    EXPECT_EQ(refused[2].Entry, 3u);
}
