// A write past the file-size limit fails like any other write, naming the
// file, and leaves no temporary behind on either way of staging new files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "CaseNames.h"
#include "ChildProcess.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"

namespace {

constexpr rlim_t SizeLimit = rlim_t{1} << 20;
const Bytes Large = PatternBytes(3 << 20, 7);
const Bytes Small = PatternBytes(100, 8);

// As korvanel-cli and the window run: SIGXFSZ ignored, so the write answers EFBIG.
bool UnderSizeLimit() {
    const struct rlimit limit { SizeLimit, SizeLimit };
    return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

struct SizeLimitCase {
    const char* Label;
    bool Extract;
    bool OverAnOldOutput;
};

void PrintTo(const SizeLimitCase& c, std::ostream* out) { *out << c.Label; }

std::string StagingName(const testing::TestParamInfo<std::tuple<SizeLimitCase, bool>>& info) {
    return CaseName(std::get<0>(info.param).Label) +
           (std::get<1>(info.param) ? "_unnamed_staging" : "_named_staging");
}

}  // namespace

class FileSizeLimit : public testing::TestWithParam<std::tuple<SizeLimitCase, bool>> {};

TEST_P(FileSizeLimit, FailsNamingTheFileAndLeavesNoTemporary) {
    const auto& [limitCase, unnamedFiles] = GetParam();
    TestFolder folder;
    const fs::path dest = folder / "dest";
    fs::create_directory(dest);
    WriteBytes(folder / "small", Small);
    WriteBytes(folder / "large", Large);
    WriteBytes(folder / "in.kvn", CraftValid({{"small", Small}, {"large", Large}}));
    if (limitCase.OverAnOldOutput) WriteText(dest / "out.kvn", "old");
    // The folder's own times tell only that something was created there and removed.
    auto before = DescribeTree(folder.Path());
    before.erase("dest");

    const std::string error = InChildProcess(UnderSizeLimit, [&, unnamed = unnamedFiles] {
        const auto staging = StagingWith(unnamed);
        return ErrorOf([&] {
            if (limitCase.Extract) {
                modBinary::ExtractFiles((folder / "in.kvn").string(), dest.string());
            } else {
                Combine({folder / "small", folder / "large"}, dest / "out.kvn", true);
            }
        });
    });

    const fs::path failed = dest / (limitCase.Extract ? "large" : "out.kvn");
    EXPECT_EQ(error, "Cannot write " + failed.string() + ": File too large.");
    auto after = DescribeTree(folder.Path());
    after.erase("dest");
    // An entry extracted before the failure stays, whole.
    if (limitCase.Extract && after.erase("dest/small")) {
        EXPECT_EQ(ReadBytes(dest / "small"), Small);
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSizeLimit,
    testing::Combine(testing::Values(SizeLimitCase{"extract", true, false},
                                     SizeLimitCase{"combine into a new output", false, false},
                                     SizeLimitCase{"combine over an old output", false, true}),
                     testing::Bool()),
    StagingName);
