#include <gtest/gtest.h>

#include <string>

#include "EntryName.h"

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

struct NameCase {
    const char* Given;
    const char* Stored;
};

class EntryNameFromFileName : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameFromFileName, IsCutOrFilledToSixteenBytes) {
    EXPECT_EQ(FieldText(modBinary::MakeEntryName(GetParam().Given)), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryNameFromFileName,
                         testing::Values(NameCase{"\\hi.txt", "\\hi.txt         "},
                                         NameCase{"\\fifteen-chars.x", "\\fifteen-chars.x"},
                                         NameCase{"\\sixteen-chars.xy", "\\sixteen-chars.x"},
                                         NameCase{"\\twenty-characters.tx", "\\twenty-characte"},
                                         NameCase{"\\caf\u00E9.txt", "\\caf\xE9.txt       "},
                                         NameCase{"\\\u4E2D\u6587.txt", "\\__.txt         "}));

class FileNameFromEntryName : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameFromEntryName, KeepsOnlyTheBareName) {
    EXPECT_EQ(modBinary::StoredFileName(FieldOf(GetParam().Given)), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameFromEntryName,
    testing::Values(NameCase{"\\hi.txt         ", "hi.txt"}, NameCase{"\\..\\x           ", "x"},
                    NameCase{"../../etc/passwd", "passwd"}, NameCase{"\\a b  c         ", "a b  c"},
                    NameCase{"  leading.txt   ", "  leading.txt"},
                    NameCase{"\\folder/        ", ""}, NameCase{"\\               ", ""},
                    NameCase{"\\..             ", ".."}));
