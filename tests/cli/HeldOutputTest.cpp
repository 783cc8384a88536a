// A command whose output blocks or closes under it: a stop signal ends it at
// once, a closed output stops it before anything is committed, and once a
// combine is committed nothing turns it into a failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "HeldOutput.h"
#include "SpawnCli.h"
#include "TestFolder.h"

namespace {

// Past the engine's own copy through memory, so that it asks to stop on the way.
constexpr std::size_t LargeSize = std::size_t{200} << 10;

// The standard stream that goes to the held output; the other one goes to a capture file.
enum class Held { Out, Err };

struct HeldCase {
    const char* Label;
    HeldKind Kind;
    Held Which;
    // Run with the scratch folder as the current one, so plain file names are enough.
    std::vector<std::string> Arguments;
    int Signal;  // 0: none is sent
    int ExitCode;
    // With Held::Err this is compared with what the terminal gives once resumed, else with the
    // capture file.
    const char* Err;
    std::vector<std::string> Left;  // the scratch folder's files afterwards
    // The names in the folder out afterwards, which shows how far an extract came.
    std::vector<std::string> Extracted;
};

// In sorted order, since the lists are compared element by element. The folder out counts as a
// name too.
const std::vector<std::string> Untouched{"a.txt", "big.bin", "big.kvl", "c.txt", "out", "xyz.kvl"};

// Works on its own copy, so Untouched stays as it is for the other cases; the order of the rest is
// kept.
std::vector<std::string> Without(std::vector<std::string> files, const std::string& gone) {
    std::erase(files, gone);
    return files;
}

// Sorts again after adding: new.kvl belongs between c.txt and out, not at the end.
std::vector<std::string> With(std::vector<std::string> files, const std::string& added) {
    files.push_back(added);
    std::sort(files.begin(), files.end());
    return files;
}

class HeldOutputs : public testing::TestWithParam<HeldCase> {
  protected:
    void SetUp() override {
        WriteText(scratch.Path() / "a.txt", "A");
        WriteText(scratch.Path() / "big.bin", std::string(LargeSize, 'b'));
        WriteText(scratch.Path() / "c.txt", "C");
        // Both combined files are kept in memory as well, so that the test can show that no
        // command changed the one it read.
        xyz = CombinedBytes({{"\\x", "1"}, {"\\y", "2"}, {"\\z", "3"}});
        WriteText(scratch.Path() / "xyz.kvl", xyz);
        // The small entry comes first: with a full pipe not even its single byte gets through,
        // hence "0 of 2 entries" in the messages.
        big = CombinedBytes({{"\\small", "s"}, {"\\large", std::string(LargeSize, 'l')}});
        WriteText(scratch.Path() / "big.kvl", big);
        std::filesystem::create_directory(scratch.Path() / "out");
    }

    TestFolder scratch;
    std::string xyz;
    std::string big;
};

// Starts the command with one stream held, sends the signal if the case has one, waits for the
// end, and then checks the exit code, the message and the files left behind.
TEST_P(HeldOutputs, EndTheCommandAsAStopPromises) {
    const HeldCase& held = GetParam();
    HeldOutput output(held.Kind);
    CaptureFile out;
    CaptureFile err;
    SpawnActions actions;
    const bool onOut = held.Which == Held::Out;
    // The actions name the descriptor by number and run during the spawn, so ProgramEnd must stay
    // open until SpawnCli returns; Handed comes only after that.
    posix_spawn_file_actions_adddup2(actions.Get(), onOut ? output.ProgramEnd() : out.Fd(),
                                     STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), onOut ? err.Fd() : output.ProgramEnd(),
                                     STDERR_FILENO);
    const pid_t child = SpawnCli(held.Arguments, scratch.Path(), actions);
    output.Handed();
    if (held.Signal != 0) {
        // The signal must find the command blocked on its output. Sent earlier, it could arrive
        // before the first file or name, and the counts in the messages would vary from run to
        // run. Cases without a signal skip this, as a closed pipe ends the wait by itself.
        WaitUntilPolling(child);
        ASSERT_EQ(::kill(child, held.Signal), 0);
    }
    // Waits before Released is called, so the command has to end while its output is still held;
    // draining it first would let a command that ignores the signal finish and pass.
    const int exitCode = WaitForExitOrKill(child);

    EXPECT_EQ(exitCode, held.ExitCode);
    EXPECT_EQ(onOut ? err.Contents() : output.Released(), held.Err);
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()), held.Left);
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "out"), held.Extracted);
    EXPECT_EQ(ReadText(scratch.Path() / "xyz.kvl"), xyz);
    EXPECT_EQ(ReadText(scratch.Path() / "big.kvl"), big);
    // A source may be gone only after a success. With --delete, a stop that had already removed
    // one would lose the user's file although the command reported that it did not finish.
    for (const char* source : {"a.txt", "big.bin"}) {
        if (std::filesystem::exists(scratch.Path() / source)) continue;
        EXPECT_EQ(held.ExitCode, 0) << source << " is gone after a stop";
    }
    // A combined file that exists must be a whole one, even after a stop: list has to be able to
    // read it.
    if (std::filesystem::exists(scratch.Path() / "new.kvl")) {
        const CliResult listed = RunCli({"list", scratch / "new.kvl"});
        EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
    }
}

// A stop ends with 128 plus the signal's number, so SIGINT (2) gives 130 and SIGTERM (15) gives
// 143; a closed output counts as SIGPIPE. A name is written only after its file is done: the
// extract of x, y and z blocks on the first name, so x is already in out and the message says 1 of
// 3. A combine of three files blocks on a name before its commit, so new.kvl is absent; with one
// file the commit has already happened when the command blocks.
INSTANTIATE_TEST_SUITE_P(
    Outputs, HeldOutputs,
    testing::Values(
        HeldCase{"FullPipeEntriesToStandardOutputTerminate",
                 HeldKind::FullPipe,
                 Held::Out,
                 {"extract", "-O", "big.kvl"},
                 SIGTERM,
                 128 + SIGTERM,
                 "korvanel-cli: stopped after writing 0 of 2 entries to standard output.\n",
                 Untouched,
                 {}},
        HeldCase{"FullPipeNamesOfAnExtractHangUp",
                 HeldKind::FullPipe,
                 Held::Out,
                 {"extract", "-v", "-C", "out", "xyz.kvl"},
                 SIGHUP,
                 128 + SIGHUP,
                 "korvanel-cli: stopped after 1 of 3 files.\n",
                 Untouched,
                 {"x"}},
        HeldCase{"FullPipeNamesOfACombineInterrupt",
                 HeldKind::FullPipe,
                 Held::Out,
                 {"combine", "-v", "--delete", "new.kvl", "a.txt", "big.bin", "c.txt"},
                 SIGINT,
                 128 + SIGINT,
                 "korvanel-cli: stopped; nothing was written.\n",
                 Untouched,
                 {}},
        HeldCase{"SuspendedTerminalEntriesToStandardOutputInterrupt",
                 HeldKind::SuspendedTerminal,
                 Held::Out,
                 {"extract", "-O", "big.kvl"},
                 SIGINT,
                 128 + SIGINT,
                 "korvanel-cli: stopped after writing 0 of 2 entries to standard output.\n",
                 Untouched,
                 {}},
        // Past the last point an extract asks to stop: only the name is left undone.
        HeldCase{"FullPipeLastNameOfAnExtractTerminate",
                 HeldKind::FullPipe,
                 Held::Out,
                 {"extract", "-v", "-C", "out", "xyz.kvl", "x"},
                 SIGTERM,
                 128 + SIGTERM,
                 "korvanel-cli: stopped after 1 of 1 files.\n",
                 Untouched,
                 {"x"}},
        // The combine commits past its last name; the stop then keeps the source.
        HeldCase{"FullPipeLastNameOfACombineTerminate",
                 HeldKind::FullPipe,
                 Held::Out,
                 {"combine", "-v", "--delete", "new.kvl", "a.txt"},
                 SIGTERM,
                 128 + SIGTERM,
                 "korvanel-cli: stopped while deleting: new.kvl is complete; deleted 0 of 1 "
                 "files, kept the rest.\n",
                 With(Untouched, "new.kvl"),
                 {}},
        // The terminal can take nothing, not even the message, which is not waited for.
        HeldCase{"SuspendedTerminalProgressLineTerminate",
                 HeldKind::SuspendedTerminal,
                 Held::Err,
                 {"combine", "new.kvl", "a.txt", "big.bin"},
                 SIGTERM,
                 128 + SIGTERM,
                 "",
                 Untouched,
                 {}},
        HeldCase{"ClosedPipeNamesOfACombine",
                 HeldKind::ClosedPipe,
                 Held::Out,
                 {"combine", "-v", "--delete", "new.kvl", "a.txt", "big.bin", "c.txt"},
                 0,
                 128 + SIGPIPE,
                 "korvanel-cli: standard output was closed, so the command stopped; nothing "
                 "was written.\n",
                 Untouched,
                 {}},
        HeldCase{"ClosedPipeNamesOfAnExtract",
                 HeldKind::ClosedPipe,
                 Held::Out,
                 {"extract", "-v", "-C", "out", "xyz.kvl"},
                 0,
                 128 + SIGPIPE,
                 "korvanel-cli: standard output was closed, so the command stopped after 1 of 3 "
                 "files.\n",
                 Untouched,
                 {"x"}},
        // As with cat: the reader has what it wanted.
        HeldCase{"ClosedPipeEntriesToStandardOutput",
                 HeldKind::ClosedPipe,
                 Held::Out,
                 {"extract", "-O", "big.kvl"},
                 0,
                 128 + SIGPIPE,
                 "",
                 Untouched,
                 {}},
        // The one name is lost only once nothing is left to stop: the output is
        // committed and its source deleted, which a failure would belie.
        HeldCase{"ClosedPipeNamesOfACommittedCombine",
                 HeldKind::ClosedPipe,
                 Held::Out,
                 {"combine", "-v", "--delete", "new.kvl", "a.txt"},
                 0,
                 0,
                 "korvanel-cli: warning: new.kvl is complete, but not every name could be "
                 "written to standard output.\n",
                 With(Without(Untouched, "a.txt"), "new.kvl"),
                 {}}),
    ByLabel());

// The engine is held writing the large entry while the combined file is cut
// short under it: the failure names the entry it was reading.
TEST(ShrunkWhileRead, NamesTheEntryBeingRead) {
    TestFolder scratch;
    // Must be more than the pipes on the way can hold. A smaller entry could be read completely
    // before the cut, and the engine would never block in write().
    constexpr std::size_t Large = std::size_t{8} << 20;
    const std::string combined =
        CombinedBytes({{"\\small", "s"}, {"\\large", std::string(Large, 'l')}});
    WriteText(scratch.Path() / "cut.kvl", combined);
    // Full from the start, so nothing drains and the engine comes to a halt partway through the
    // large entry.
    HeldOutput output(HeldKind::FullPipe);
    CaptureFile err;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), output.ProgramEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), err.Fd(), STDERR_FILENO);
    const pid_t child = SpawnCli({"extract", "-O", "cut.kvl"}, scratch.Path(), actions);
    output.Handed();
    // Cutting the file before this point could make the command fail while opening it, with
    // another message.
    WaitUntilWriting(child);

    // The large entry's data is the last part of the file, so this keeps all that comes before it
    // and just its first byte. The combined file is 6 + 2 * 24 bytes of header, 1 byte for small
    // and then large, which leaves 54 + 1 + 1 = 56 bytes.
    std::filesystem::resize_file(scratch.Path() / "cut.kvl", combined.size() - Large + 1);
    // Comes before the wait for the exit: the command is blocked until someone reads, so waiting
    // first would hang.
    const std::string written = output.Released();
    const int exitCode = WaitForExit(child);

    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(err.Contents(),
              "korvanel-cli: Cannot read cut.kvl for the entry large: it became shorter while it "
              "was being read.\n");
    // The output also holds the pipe's filler bytes, so this is only an upper bound: the whole
    // entry cannot have come through.
    EXPECT_LT(written.size(), combined.size());
}

}  // namespace
