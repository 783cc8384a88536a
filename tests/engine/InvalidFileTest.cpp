/*
 * Feeds damaged combined files to the engine and requires an exact refusal before anything is
 * created. The BrokenCase table pairs crafted bytes with the expected detail, and ExpectRefused
 * writes them beside an empty destination folder, extracts, and checks both the message and the
 * folders. Two further tests derive their broken bytes from a valid file, by cutting it at each
 * shorter length and by shifting its recorded total by one. One test goes the other way and lists
 * a file that sits exactly on the limits, so that a check that is one too strict shows as well.
 */
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "TestFolder.h"

namespace {

// First line of each refusal; a detail, where there is one, follows it after a newline.
const std::string Invalid = "This is not a valid file format.";

// Extracting must refuse the file, say why, and create nothing at all.
void ExpectRefused(const Bytes& file, const std::string& expectedMessage) {
    TestFolder folder;
    WriteBytes(folder / "input.bin", file);
    fs::create_directory(folder / "dest");
    // Stays empty when nothing is thrown. The expected text is never empty here, so an extract
    // that succeeds fails the comparison below, and an exception of another type is not caught and
    // fails the test by itself.
    std::string message;
    try {
        modBinary::ExtractFiles((folder / "input.bin").string(), (folder / "dest").string());
    } catch (const modBinary::InvalidFileError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, expectedMessage);
    EXPECT_TRUE(fs::is_empty(folder / "dest"));
    // Looks one level up as well, so that a temporary or an entry written beside the destination
    // instead of in it is noticed.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dest", "input.bin"}));
}

// Pads with spaces to the 16 bytes a stored name takes, and would cut a longer one. With a 32-bit
// size and a 32-bit position before it, a directory record comes to 24 bytes.
std::string Name16(std::string name) {
    name.resize(16, ' ');
    return name;
}

}  // namespace

// Fault labels the case and becomes its test name, so two cases must not share one. An empty
// Detail means that only the general line is expected.
struct BrokenCase {
    const char* Fault;
    Bytes File;
    std::string Detail;
};

class BrokenFile : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsRefusedBeforeAnythingIsCreated) {
    const std::string detail = GetParam().Detail;
    ExpectRefused(GetParam().File, detail.empty() ? Invalid : Invalid + "\n" + detail);
}

// Positions count from 1 and data starts after 6 + 24 * count bytes: at 31 with one entry, 55 with
// two, 79 with three. An entry ends at position + size - 1, so 2 bytes at 31 end at 32, and 1,602
// bytes at 99 end at 1,700. The oversized counts carry 24 bytes per entry so that the directory
// fits and only the count is at fault. The 1,500-byte case also claims more data than there is, so
// its message requires each entry's end to be checked before the sum.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenFile,
    testing::Values(
        BrokenCase{"empty", {}, "The file is 0 bytes long, too short for the 6-byte header."},
        BrokenCase{"short header",
                   {5, 0, 0, 0, 0},
                   "The file is 5 bytes long, too short for the 6-byte header."},
        BrokenCase{"length differs",
                   [] {
                       // The extra byte makes the real length differ from the total recorded in
                       // the header, a fault reported without a detail.
                       Bytes b = CraftValid({{"a.txt", {1, 2}}});
                       b.push_back(0);
                       return b;
                   }(),
                   ""},
        BrokenCase{"no entries", CraftCombined(0, {}, {}),
                   "The header lists 0 entries; a combined file holds at least one."},
        BrokenCase{"negative count", CraftCombined(-3, {}, {}),
                   "The header lists -3 entries; a combined file holds at least one."},
        BrokenCase{"more entries than a combine writes", CraftCombined(2000, {}, Bytes(24 * 2000)),
                   "The header lists 2,000 entries; a combined file holds at most 1,365."},
        BrokenCase{"one entry more than a combine writes",
                   CraftCombined(1366, {}, Bytes(24 * 1366)),
                   "The header lists 1,366 entries; a combined file holds at most 1,365."},
        BrokenCase{"data at the directory's last byte",
                   CraftCombined(2, {{1, 55, Name16("\\a")}, {1, 54, Name16("\\b")}}, {7}),
                   "Entry 2 (b) starts at position 54, inside the header and directory, which "
                   "end at byte 54."},
        BrokenCase{"data one byte past the end", CraftCombined(1, {{2, 31, Name16("\\a")}}, {7}),
                   "Entry 1 (a) ends at byte 32 of a 31-byte file."},
        BrokenCase{"entries one byte more than the data",
                   CraftCombined(2, {{1, 55, Name16("\\a")}, {1, 55, Name16("\\b")}}, {7}),
                   "Its entries add up to 2 bytes, more than the 1 bytes of data it holds."},
        BrokenCase{"data inside the directory",
                   CraftCombined(2, {{1, 55, Name16("\\a")}, {4, 30, Name16("\\b")}}, {7}),
                   "Entry 2 (b) starts at position 30, inside the header and directory, which "
                   "end at byte 54."},
        BrokenCase{
            "entries that cover the data many times over",
            CraftCombined(
                3, {{100, 79, Name16("\\a")}, {100, 79, Name16("\\b")}, {100, 79, Name16("\\c")}},
                Bytes(100)),
            "Its entries add up to 300 bytes, more than the 100 bytes of data it holds."},
        BrokenCase{"directory past the end", CraftCombined(2, {{0, 31, Name16("\\a")}}, {}),
                   "The directory of 2 entries would end at byte 54 of a 30-byte file."},
        BrokenCase{"negative size", CraftCombined(1, {{-1, 31, Name16("\\a.txt")}}, {7}),
                   "Entry 1 (a.txt) has a negative size (-1 bytes)."},
        BrokenCase{"position zero", CraftCombined(1, {{1, 0, Name16("\\a.txt")}}, {7}),
                   "Entry 1 (a.txt) starts at position 0, before the first byte of the file."},
        BrokenCase{"position negative",
                   CraftCombined(1, {{1, -2147483647 - 1, Name16("\\a.txt")}}, {7}),
                   "Entry 1 (a.txt) starts at position -2,147,483,648, before the first byte of "
                   "the file."},
        BrokenCase{"data past the end",
                   CraftCombined(3,
                                 {{10, 79, Name16("\\one")},
                                  {10, 89, Name16("\\two")},
                                  {1602, 99, Name16("\\report.txt")}},
                                 Bytes(1500 - 78)),
                   "Entry 3 (report.txt) ends at byte 1,700 of a 1,500-byte file."},
        BrokenCase{"sizes that overflow 32 bits",
                   CraftCombined(1, {{2147483647, 2147483647, Name16("\\big")}}, {7}),
                   "Entry 1 (big) ends at byte 4,294,967,293 of a 31-byte file."},
        BrokenCase{"blank name", CraftCombined(1, {{1, 31, Name16("\\")}}, {7}),
                   "Entry 1 has no file name."},
        BrokenCase{"name of a folder only", CraftCombined(1, {{1, 31, Name16("\\dir\\")}}, {7}),
                   "Entry 1 has no file name."},
        BrokenCase{"dot", CraftCombined(1, {{1, 31, Name16("\\.")}}, {7}),
                   "Entry 1 is named \".\", which is not a file name."},
        BrokenCase{"dot dot", CraftCombined(1, {{1, 31, Name16("\\x/..")}}, {7}),
                   "Entry 1 is named \"..\", which is not a file name."},
        BrokenCase{"NUL in the name",
                   CraftCombined(1, {{1, 31, Name16(std::string("\\a\0b", 4))}}, {7}),
                   "Entry 1 has a NUL byte in its name."},
        BrokenCase{"second entry bad",
                   CraftCombined(2, {{1, 55, Name16("\\good")}, {1, 56, Name16("\\..")}}, {7, 8}),
                   "Entry 2 is named \"..\", which is not a file name."}),
    [](const auto& info) { return CaseName(info.param.Fault); });

// The other side of each limit above: the most entries, data right after the
// directory, the last entry ending at the last byte, entries filling the data.
TEST(BrokenFile, AFileAtEveryLimitIsAccepted) {
    // The header and directory take 6 + 24 * 1,365 = 32,766 bytes here, so the first data byte is
    // at position 32,767 and the last at 34,131, which is also the file's length.
    std::vector<std::pair<std::string, Bytes>> entries;
    for (int i = 0; i < 1365; ++i) entries.push_back({"e" + std::to_string(i), {7}});
    TestFolder folder;
    WriteBytes(folder / "full.kvn", CraftValid(entries));
    EXPECT_EQ(modBinary::ListFiles((folder / "full.kvn").string()).Entries.size(), 1365u);
}

TEST(BrokenFile, EveryTruncationOfAValidFileIsRefused) {
    // The header and three records take 6 + 3 * 24 = 78 bytes and the data 42 more, so the cuts
    // fall in the header, in the directory and in the data.
    const Bytes valid = CraftValid({{"a.txt", PatternBytes(40, 1)}, {"b", {}}, {"c", {9, 9}}});
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length));
        // From 6 bytes on the header can be read, and its total no longer matches the length. A
        // cut inside the directory must give the same bare line, so the total has to be compared
        // before the directory's own bounds.
        ExpectRefused(cut, length < 6 ? Invalid + "\nThe file is " + std::to_string(length) +
                                            " bytes long, too short for the 6-byte header."
                                      : Invalid);
    }
}

TEST(BrokenFile, ATotalLengthOffByOneIsRefused) {
    const Bytes valid = CraftValid({{"a.txt", PatternBytes(40, 1)}});
    for (const int delta : {-1, +1}) {
        Bytes changed = valid;
        // The file is 6 + 24 + 40 = 70 bytes long, so the total fits in its lowest byte, and
        // changing that byte gives 69 or 71 without a carry into the next one.
        changed[2] = static_cast<unsigned char>(changed[2] + delta);
        ExpectRefused(changed, Invalid);
    }
}
