/*
 * Checks the conversion between a file name and the sixteen-byte name field of an entry, in both
 * directions. One table feeds names in and compares the whole field, padding included; another
 * feeds fields in and expects the bare name. A last test covers the name shown in a listing, which
 * keeps its folders. The field literals are padded by hand, so FieldOf checks their length.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "CaseNames.h"
#include "format/EntryName.h"

using modBinary::EntryNameField;

namespace {

std::string FieldText(const EntryNameField& field) {
    return std::string(field.begin(), field.end());
}

EntryNameField FieldOf(const std::string& sixteen) {
    EntryNameField field;
    EXPECT_EQ(sixteen.size(), field.size()) << "bad fixture: " << sixteen;
    std::copy_n(sixteen.begin(), field.size(), field.begin());
    return field;
}

}  // namespace

// Both tables share this type with the roles turned round: for EntryNameFromFileName, Given is a
// name and Stored the padded field; for FileNameFromEntryName, Given is the field and Stored the
// bare name.
struct NameCase {
    const char* Label;
    const char* Given;
    const char* Stored;
};

// What gtest shows for GetParam(): the label, not the struct's bytes.
void PrintTo(const NameCase& nameCase, std::ostream* out) { *out << nameCase.Label; }

class EntryNameFromFileName : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameFromFileName, IsCutOrFilledToSixteenBytes) {
    EXPECT_EQ(FieldText(modBinary::MakeEntryName(GetParam().Given)), GetParam().Stored);
}

// Length is counted after conversion: the accented letter is two bytes in UTF-8 but the single
// byte E9 in the field, so that name takes nine bytes and seven spaces. A seventeen-byte name just
// loses its last byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryNameFromFileName,
    testing::Values(
        NameCase{"Short name filled with spaces", "\\hi.txt", "\\hi.txt         "},
        NameCase{"Exactly sixteen bytes", "\\fifteen-chars.x", "\\fifteen-chars.x"},
        NameCase{"One byte too long", "\\sixteen-chars.xy", "\\sixteen-chars.x"},
        NameCase{"Long name cut", "\\twenty-characters.tx", "\\twenty-characte"},
        NameCase{"Accented letter in Windows-1252", "\\caf\u00E9.txt", "\\caf\xE9.txt       "},
        NameCase{"Letters Windows-1252 lacks", "\\\u4E2D\u6587.txt", "\\__.txt         "}),
    ByLabel());

class FileNameFromEntryName : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameFromEntryName, KeepsOnlyTheBareName) {
    EXPECT_EQ(modBinary::StoredFileName(FieldOf(GetParam().Given)), GetParam().Stored);
}

// The passwd case fills all sixteen bytes, so no padding marks its end. A result can be empty or
// "..", so it is not always usable as a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameFromEntryName,
    testing::Values(NameCase{"Backslash and padding dropped", "\\hi.txt         ", "hi.txt"},
                    NameCase{"Parent folder dropped", "\\..\\x           ", "x"},
                    NameCase{"Slash folders dropped", "../../etc/passwd", "passwd"},
                    NameCase{"Inner spaces kept", "\\a b  c         ", "a b  c"},
                    NameCase{"Leading spaces kept", "  leading.txt   ", "  leading.txt"},
                    NameCase{"Folder only", "\\folder/        ", ""},
                    NameCase{"Blank", "\\               ", ""},
                    NameCase{"Dot dot left as it is", "\\..             ", ".."}),
    ByLabel());

// What a listing of the combined file shows beside the name an entry comes back under.
TEST(StoredName, IsTheFieldAsTextWithAnyFolderItNames) {
    const NameCase cases[] = {
        {"Backslash and padding dropped", "\\hi.txt         ", "hi.txt"},
        {"Folders kept, which extracting drops", "\\..\\x           ", "..\\x"},
        {"Windows-1252 read as text", "\\caf\xE9.txt       ", "caf\u00E9.txt"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.Label);
        modBinary::FileEntry entry;
        entry.EntryName = FieldOf(c.Given);
        EXPECT_EQ(modBinary::StoredName(entry), c.Stored);
    }
}
