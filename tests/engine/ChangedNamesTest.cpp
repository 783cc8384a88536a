/*
 * Checks which listed names would come back from extraction changed, and as what. The table's
 * names each go in behind one that is kept, so a change must be reported with index 1; a separate
 * test mixes the causes in one list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "modBinary.h"
#include "names/ChangedNames.h"

struct ChangedNameCase {
    const char* Label;
    const char* FileName;                    // as listed: "\" and the bare name
    std::optional<std::string> ExtractedAs;  // nothing: it comes back as it is
};

class ChangedNames : public testing::TestWithParam<ChangedNameCase> {};

TEST_P(ChangedNames, AreTheNamesThatComeBackOtherwise) {
    const std::vector<std::string> names{"\\same.txt", GetParam().FileName};
    const std::vector<modBinary::ChangedName> changed = modBinary::FindChangedNames(names);
    if (!GetParam().ExtractedAs) {
        // The message is evaluated only if the check fails, and then the list does have a first
        // element.
        EXPECT_TRUE(changed.empty()) << changed.front().ExtractedAs;
        return;
    }
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Entry, 1u);
    EXPECT_EQ(changed[0].ExtractedAs, *GetParam().ExtractedAs);
}

// The backslash takes one of the 16 bytes of a stored name, which leaves 15: "Strand in Nizza.png"
// is cut right before its dot and loses the extension, while "exactly15chars!" just fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedNames,
    testing::Values(
        ChangedNameCase{"cut", "\\changelog.Debian.gz", "changelog.Debia"},
        ChangedNameCase{"extension lost", "\\Strand in Nizza.png", "Strand in Nizza"},
        ChangedNameCase{"replaced Greek", "\\\u0391\u03b8\u03ae\u03bd\u03b1.png", "_____.png"},
        ChangedNameCase{"replaced CJK", "\\\u6771\u4eac \u99c5.png", "__ _.png"},
        ChangedNameCase{"trailing spaces dropped", "\\notes  ", "notes"},
        ChangedNameCase{"Latin-1 bytes come back as UTF-8", "\\caf\xE9.txt", "caf\u00E9.txt"},
        ChangedNameCase{"fifteen characters", "\\exactly15chars!", std::nullopt},
        ChangedNameCase{"eight bit kept", "\\caf\u00E9 cr\u00E8me.txt", std::nullopt},
        ChangedNameCase{"euro sign kept", "\\\u20AC 12.txt", std::nullopt},
        ChangedNameCase{"would not extract at all", "\\..", std::nullopt}),
    ByLabel());

TEST(ChangedNamesOfAList, AreInListOrderWhicheverTheirCause) {
    // Entries 0 and 3 are the same name and both are reported, so duplicates are not folded. Entry
    // 2 is short enough but has one letter that is replaced by an underscore.
    const std::vector<modBinary::ChangedName> changed = modBinary::FindChangedNames(
        {"\\a very long name.txt", "\\kept.txt", "\\\u00C5\u0106.txt", "\\a very long name.txt"});

    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].Entry, 0u);
    EXPECT_EQ(changed[0].ExtractedAs, "a very long nam");
    EXPECT_EQ(changed[1].Entry, 2u);
    EXPECT_EQ(changed[1].ExtractedAs, "\u00C5_.txt");
    EXPECT_EQ(changed[2].Entry, 3u);
}
