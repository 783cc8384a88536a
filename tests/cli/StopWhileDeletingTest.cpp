// A stop signal that comes once the combined file is complete and its sources
// are being deleted: the program runs in a child of the test, whose deletions
// the test sees, so that the signal comes right after the first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CliRunner.h"
#include "KorvanelCli.h"
#include "StopSignals.h"
#include "TestFolder.h"
#include "platform/FileIo.h"

namespace {

// Sent to the process, as another program sends it, and heard before the next deletion.
int DeleteThenSignal(int folderFd, const char* name, int flags) {
    const int deleted = ::unlinkat(folderFd, name, flags);
    ::kill(::getpid(), SIGTERM);
    while (StopSignal() == 0) std::this_thread::yield();
    return deleted;
}

[[noreturn]] void RunStoppedWhileDeleting(const TestFolder& scratch) {
    modBinary::FileIo io = modBinary::CurrentFileIo();
    io.UnlinkAt = DeleteThenSignal;
    const modBinary::ScopedFileIo deletions(io);
    std::vector<std::string> words{"korvanel-cli", "combine", "-q", "--delete",
                                   scratch / "new\x1B[31m.kvl"};
    for (const char* source : {"a.txt", "b.txt", "c.txt"}) words.push_back(scratch / source);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    std::exit(KorvanelCli(static_cast<int>(argv.size()), argv.data(), "test"));
}

TEST(StopWhileDeleting, KeepsTheCompleteOutputAndTheSourcesNotYetDeleted) {
    TestFolder scratch;
    for (const char* source : {"a.txt", "b.txt", "c.txt"})
        WriteText(scratch.Path() / source, source);
    const std::string shownOutput = scratch / "new\\x1B[31m.kvl";
    std::string expected;
    for (const char c : "korvanel-cli: stopped while deleting: " + shownOutput +
                            " is complete; deleted 1 of 3 files, kept the rest.\n") {
        if (std::string("\\[].").find(c) != std::string::npos) expected += '\\';
        expected += c;
    }

    EXPECT_EXIT(RunStoppedWhileDeleting(scratch), testing::ExitedWithCode(128 + SIGTERM),
                "^" + expected + "$");

    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()),
              (std::vector<std::string>{"b.txt", "c.txt", "new\x1B[31m.kvl"}));
    const CliResult listed = RunCli({"list", scratch / "new\x1B[31m.kvl"});
    EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
    EXPECT_EQ(listed.Out.substr(0, 10), "3 entries,");
}

}  // namespace
