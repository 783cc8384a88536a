// Paths longer than MAX_PATH (260), as the user gives them and with \\?\ before
// them, reach the files they name.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "CliRun.h"
#include "Win32TestFolder.h"

namespace {

struct PathForm {
    const char* Label;
    bool Verbatim;
};

// Longer than MAX_PATH inside any test folder, shorter than the 255 a name may have.
const std::wstring LongName(240, L'n');

}  // namespace

class LongPath : public testing::TestWithParam<PathForm> {};

TEST_P(LongPath, ReachesTheFileItNames) {
    Win32TestFolder folder;
    const std::wstring source = folder / (LongName + L".txt");
    const std::wstring output = folder / (LongName + L".kvn");
    ASSERT_GT(source.size(), std::size_t{MAX_PATH});
    WriteWholeFile(source, "far away");
    const auto given = [&](const std::wstring& path) {
        return GetParam().Verbatim ? Verbatim(path) : path;
    };

    const CliRun combined = RunCli({L"combine", given(output), given(source)});
    ASSERT_EQ(combined.ExitCode, 0u) << combined.Err;
    EXPECT_EQ(combined.Err, "korvanel-cli: warning: " + Utf8(given(source)) +
                                " will come back as nnnnnnnnnnnnnnn\n");

    Win32TestFolder dest;
    const CliRun extracted = RunCli({L"extract", L"-C", dest.Path(), given(output)});
    ASSERT_EQ(extracted.ExitCode, 0u) << extracted.Err;
    EXPECT_EQ(ReadWholeFile(dest / L"nnnnnnnnnnnnnnn"), "far away");
}

INSTANTIATE_TEST_SUITE_P(Forms, LongPath,
                         testing::Values(PathForm{"as given", false}, PathForm{"verbatim", true}),
                         ByLabel());
