#include <gtest/gtest.h>

#include <signal.h>
#include <algorithm>
#include <sstream>

#include <filesystem>

#include "CliRunner.h"
#include "CombinedBytes.h"
#include "RunningCli.h"
#include "ScratchFolder.h"

namespace {

// Large enough that the signal comes while the first of them is being copied;
// sparse, so that making them costs nothing. Together they fit one combined file.
constexpr std::uintmax_t LargeSize = std::uintmax_t{1000} << 20;

struct SignalCase {
    const char* Label;
    int Signal;
    int ExitCode;
};

class StoppedCombine : public testing::TestWithParam<SignalCase> {};

// The signal goes out as soon as the first, small file is through; it may still
// come too late on a machine fast enough, so both outcomes are accepted, each whole.
TEST_P(StoppedCombine, FinishesCompletelyOrChangesNothing) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path() / "first.txt", "x");
    for (const char* name : {"big1", "big2"}) {
        WriteBytes(scratch.Path() / name, "");
        std::filesystem::resize_file(scratch.Path() / name, LargeSize);
    }
    RunningCli running({"combine", "--delete", "-v", "out.kvl", "first.txt", "big1", "big2"},
                       scratch.Path());
    ASSERT_EQ(running.ReadLine(), "first.txt");

    running.Signal(GetParam().Signal);
    const CliResult result = running.Wait();

    if (result.ExitCode == 0) {
        EXPECT_EQ(FolderContents(scratch.Path()), std::vector<std::string>{"out.kvl"});
        EXPECT_EQ(RunCli({"list", scratch / "out.kvl"}).Out.substr(0, 10), "3 entries,");
        return;
    }
    EXPECT_EQ(result.ExitCode, GetParam().ExitCode);
    EXPECT_EQ(result.Err, "korvanel-cli: stopped; nothing was written.\n");
    EXPECT_EQ(FolderContents(scratch.Path()),
              (std::vector<std::string>{"big1", "big2", "first.txt"}));
    EXPECT_EQ(std::filesystem::file_size(scratch.Path() / "big1"), LargeSize);
    EXPECT_EQ(ReadBytes(scratch.Path() / "first.txt"), "x");
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedCombine,
                         testing::Values(SignalCase{"Interrupt", SIGINT, 130},
                                         SignalCase{"Terminate", SIGTERM, 143},
                                         SignalCase{"HangUp", SIGHUP, 129}),
                         [](const auto& info) { return info.param.Label; });

TEST(StoppedExtract, KeepsTheFilesDoneAndNothingOfTheOneBeingWritten) {
    ScratchFolder scratch;
    const auto large = static_cast<std::uint32_t>(LargeSize);
    WriteBytes(scratch.Path() / "big.kvl",
               CombinedHead({{"\\first.txt", 1}, {"\\big1", large}, {"\\big2", large}}) + "x");
    std::filesystem::resize_file(
        scratch.Path() / "big.kvl",
        std::filesystem::file_size(scratch.Path() / "big.kvl") + 2 * LargeSize);
    std::filesystem::create_directory(scratch.Path() / "out");
    RunningCli running({"extract", "-v", "-C", "out", "big.kvl"}, scratch.Path());
    // Entries are written several at once, so any of them may be named first.
    std::vector<std::string> named{running.ReadLine()};

    running.Signal(SIGINT);
    const CliResult result = running.Wait();
    std::istringstream rest(result.Out);
    for (std::string line; std::getline(rest, line);) named.push_back(line);
    std::sort(named.begin(), named.end());

    const std::filesystem::path out = scratch.Path() / "out";
    EXPECT_EQ(FolderContents(out), named);
    for (const std::string& name : named) {
        EXPECT_EQ(std::filesystem::file_size(out / name), name == "first.txt" ? 1 : LargeSize);
    }
    if (result.ExitCode == 0) {
        EXPECT_EQ(named, (std::vector<std::string>{"big1", "big2", "first.txt"}));
        return;
    }
    EXPECT_EQ(result.ExitCode, 130);
    EXPECT_EQ(result.Err,
              "korvanel-cli: stopped after " + std::to_string(named.size()) + " of 3 files.\n");
}

}  // namespace
