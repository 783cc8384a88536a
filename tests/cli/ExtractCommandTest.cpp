#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "CombinedBytes.h"
#include "ScratchFolder.h"

namespace {

struct DestinationCase {
    const char* Label;
    const char* WorkingSubfolder;
    std::vector<std::string> Arguments;
};

class ExtractDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(ExtractDestination, CreatesTheEntriesInTheChosenFolder) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path() / "hi.kvl", HiTxtCombined());
    std::filesystem::create_directory(scratch.Path() / "out");

    const CliResult result = RunCli(GetParam().Arguments, scratch / GetParam().WorkingSubfolder);

    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out + result.Err, "");
    EXPECT_EQ(FolderContents(scratch.Path() / "out"), std::vector<std::string>{"hi.txt"});
    EXPECT_EQ(ReadBytes(scratch.Path() / "out" / "hi.txt"), "hi");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExtractDestination,
    testing::Values(DestinationCase{"NamedWithC", "", {"extract", "-C", "out", "hi.kvl"}},
                    DestinationCase{"CurrentByDefault", "out", {"extract", "../hi.kvl"}}),
    [](const auto& info) { return info.param.Label; });

}  // namespace
