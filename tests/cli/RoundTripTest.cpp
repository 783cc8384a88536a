/*
 * Takes three files through combine, list and extract, and compares the extracted bytes with those
 * written at the start. Each step works on the result of the one before, so a failed exit code
 * ends the test at once.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "TestFolder.h"

namespace {

// Four rounds of 256 values give 1024 bytes, zero bytes and line ends among them.
std::string EveryByteValue() {
    std::string bytes;
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    }
    return bytes;
}

TEST(RoundTrip, CombineListExtractGivesBackEveryByte) {
    TestFolder scratch;
    std::filesystem::create_directory(scratch.Path() / "in");
    std::filesystem::create_directory(scratch.Path() / "out");
    // Both kinds of line end are present, so a conversion in either direction would change the 24
    // bytes.
    const std::string text = "first line\r\nsecond line\n";
    const std::string binary = EveryByteValue();
    WriteText(scratch.Path() / "in" / "notes.txt", text);
    WriteText(scratch.Path() / "in" / "empty.dat", "");
    WriteText(scratch.Path() / "in" / "every-byte-value.bin", binary);

    const CliResult combined =
        RunCli({"combine", scratch / "both.kvl", scratch / "in/notes.txt", scratch / "in/empty.dat",
                scratch / "in/every-byte-value.bin"});
    ASSERT_EQ(combined.ExitCode, 0) << combined.Err;

    const CliResult listed = RunCli({"list", scratch / "both.kvl"});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    // The contents add up to 24 + 0 + 1024 = 1048 bytes, which leaves 78 of the 1126 for what
    // precedes them. The first content is listed at 79, the next at 79 + 24 = 103, and the third
    // also at 103 because the empty file takes no room. The last name is cut to 15 characters.
    EXPECT_EQ(listed.Out,
              "3 entries, 1126 bytes\n"
              "1\t24\t79\tnotes.txt\n"
              "2\t0\t103\tempty.dat\n"
              "3\t1024\t103\tevery-byte-valu\n");

    const CliResult extracted = RunCli({"extract", "-C", scratch / "out", scratch / "both.kvl"});
    ASSERT_EQ(extracted.ExitCode, 0) << extracted.Err;
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "out"),
              (std::vector<std::string>{"empty.dat", "every-byte-valu", "notes.txt"}));
    EXPECT_EQ(ReadText(scratch.Path() / "out" / "notes.txt"), text);
    EXPECT_EQ(ReadText(scratch.Path() / "out" / "empty.dat"), "");
    EXPECT_EQ(ReadText(scratch.Path() / "out" / "every-byte-valu"), binary);
}

}  // namespace
