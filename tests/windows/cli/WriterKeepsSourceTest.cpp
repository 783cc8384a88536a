// A source another Windows process has open for writing, as a log's writer
// has, is kept by combine --delete, which says why; the others go.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

TEST(WriterInAnotherProcess, KeepsItsSourceFromDeletion) {
    Win32TestFolder folder;
    WriteWholeFile(folder / L"done.txt", "finished");
    WriteWholeFile(folder / L"log.txt", "first line\n");
    Win32ChildProgram writer(L"file_holder", {folder / L"log.txt", L"write"});
    // Combine must not start until the other process has the file open; run any earlier, it could
    // delete log.txt along with done.txt.
    ASSERT_EQ(writer.ReadLine(), "held");

    const CliRun run = RunCli(
        {L"combine", L"--delete", folder / L"out.kvn", folder / L"done.txt", folder / L"log.txt"});

    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_EQ(run.Err,
              "korvanel-cli: The combined file " + Utf8(folder / L"out.kvn") +
                  " was written, but one source was left in place: " + Utf8(folder / L"log.txt") +
                  " (a program has it open for writing, or keeps it from being "
                  "deleted).\n");
    ASSERT_EQ(writer.Finish(), 0u);
    const auto files = folder.Files();
    // Two files left means done.txt is gone. The indexes below rely on Files() giving log.txt
    // before out.kvn.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, L"log.txt");
    EXPECT_EQ(ReadWholeFile(folder / L"log.txt"), "first line\n");
    EXPECT_EQ(files[1].first, L"out.kvn");
    const CliRun listed = RunCli({L"list", folder / L"out.kvn"});
    // The third column counts bytes from 1: done.txt's 8 bytes fill 55 to 62, so log.txt starts at
    // 63 and its 11 bytes end at 73, the total.
    EXPECT_EQ(listed.Out, "2 entries, 73 bytes\n1\t8\t55\tdone.txt\n2\t11\t63\tlog.txt\n");
}
