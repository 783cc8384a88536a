// A list of files for -T written by a Windows editor ends its lines with CRLF.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "Win32TestFolder.h"

TEST(FilesFromAWindowsList, AreThePathsBeforeEachLineEnd) {
    Win32TestFolder folder;
    WriteWholeFile(folder / L"a.txt", "A");
    WriteWholeFile(folder / L"b.txt", "BB");
    WriteWholeFile(folder / L"list.txt",
                   Utf8(folder / L"a.txt") + "\r\n\r\n" + Utf8(folder / L"b.txt") + "\r\n");

    const CliRun combined = RunCli({L"combine", folder / L"out.kvn", L"-T", folder / L"list.txt"});

    ASSERT_EQ(combined.ExitCode, 0u) << combined.Err;
    const CliRun listed = RunCli({L"list", folder / L"out.kvn"});
    EXPECT_EQ(listed.Out, "2 entries, 57 bytes\n1\t1\t55\ta.txt\n2\t2\t56\tb.txt\n");
}
