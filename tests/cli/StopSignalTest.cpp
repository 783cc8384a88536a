// Each stop signal, sent while korvanel-cli is held at a known point of a
// combine or an extract with large files still to copy, ends it as a stop
// promises: a combine changes nothing, an extract keeps exactly the files it
// names as done.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "HeldOutput.h"
#include "SpawnCli.h"
#include "TestFolder.h"

namespace {

// Large enough that the copy is far from done when the child is held; sparse,
// so that making them costs nothing. Together they fit one combined file.
constexpr std::uintmax_t LargeSize = std::uintmax_t{1000} << 20;

struct Stopped {
    int ExitCode;
    std::string Err;
};

// Runs the command with its names going to a full pipe: the first entry done
// holds it there, as any output it waits on would, and the signal comes then.
Stopped RunHeldAndSignal(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, int signal) {
    HeldOutput names(HeldKind::FullPipe);
    CaptureFile err;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), names.ProgramEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), err.Fd(), STDERR_FILENO);
    const pid_t child = SpawnCli(arguments, folder.string(), actions);
    names.Handed();
    WaitUntilPolling(child);
    EXPECT_EQ(::kill(child, signal), 0);
    const int exitCode = WaitForExitOrKill(child);
    return {exitCode, err.Contents()};
}

struct SignalCase {
    const char* Label;
    int Signal;
};

const SignalCase Signals[] = {{"Interrupt", SIGINT}, {"Terminate", SIGTERM}, {"HangUp", SIGHUP}};

class StoppedCombine : public testing::TestWithParam<SignalCase> {};

TEST_P(StoppedCombine, ChangesNothing) {
    TestFolder scratch;
    WriteText(scratch.Path() / "first.txt", "x");
    for (const char* name : {"big1", "big2"}) {
        WriteText(scratch.Path() / name, "");
        std::filesystem::resize_file(scratch.Path() / name, LargeSize);
    }

    const Stopped result =
        RunHeldAndSignal({"combine", "--delete", "-v", "out.kvl", "first.txt", "big1", "big2"},
                         scratch.Path(), GetParam().Signal);

    EXPECT_EQ(result.ExitCode, 128 + GetParam().Signal);
    EXPECT_EQ(result.Err, "korvanel-cli: stopped; nothing was written.\n");
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path()),
              (std::vector<std::string>{"big1", "big2", "first.txt"}));
    EXPECT_EQ(std::filesystem::file_size(scratch.Path() / "big1"), LargeSize);
    EXPECT_EQ(ReadText(scratch.Path() / "first.txt"), "x");
}

class StoppedExtract : public testing::TestWithParam<SignalCase> {};

// Entries are written several at once, so which are done when the child is
// held may vary; each one left must be whole and named, and nothing else left.
TEST_P(StoppedExtract, KeepsTheFilesDoneAndNothingOfThoseBeingWritten) {
    TestFolder scratch;
    const auto large = static_cast<std::uint32_t>(LargeSize);
    WriteText(scratch.Path() / "big.kvl",
              CombinedHead({{"\\first.txt", 1}, {"\\big1", large}, {"\\big2", large}}) + "x");
    std::filesystem::resize_file(
        scratch.Path() / "big.kvl",
        std::filesystem::file_size(scratch.Path() / "big.kvl") + 2 * LargeSize);
    std::filesystem::create_directory(scratch.Path() / "out");

    const Stopped result = RunHeldAndSignal({"extract", "-v", "-C", "out", "big.kvl"},
                                            scratch.Path(), GetParam().Signal);

    const std::filesystem::path out = scratch.Path() / "out";
    const std::vector<std::string> left = TestFolder::NamesIn(out);
    EXPECT_EQ(result.ExitCode, 128 + GetParam().Signal);
    ASSERT_FALSE(left.empty());
    EXPECT_LT(left.size(), 3u);
    EXPECT_EQ(result.Err,
              "korvanel-cli: stopped after " + std::to_string(left.size()) + " of 3 files.\n");
    for (const std::string& name : left) {
        EXPECT_EQ(std::filesystem::file_size(out / name), name == "first.txt" ? 1 : LargeSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedCombine, testing::ValuesIn(Signals), ByLabel());
INSTANTIATE_TEST_SUITE_P(Signals, StoppedExtract, testing::ValuesIn(Signals), ByLabel());

}  // namespace
