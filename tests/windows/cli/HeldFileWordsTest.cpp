// A failure whose errno code says less than Windows' own words ends with them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>

#include "CliRun.h"
#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

namespace {

// What the system says of ERROR_SHARING_VIOLATION: Windows and Wine word it differently.
std::string SharingViolationWords() {
    wchar_t words[512];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, ERROR_SHARING_VIOLATION, 0, words, 512, nullptr);
    std::string text = Utf8(std::wstring(words, length));
    while (!text.empty() &&
           (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back())))) {
        text.pop_back();
    }
    return text;
}

}  // namespace

TEST(FileHeldByAnotherProcess, IsRefusedInWindowsOwnWords) {
    Win32TestFolder folder;
    WriteWholeFile(folder / L"held.txt", "mine");
    Win32ChildProgram holder(L"file_holder", {folder / L"held.txt", L"alone"});
    ASSERT_EQ(holder.ReadLine(), "held");

    const CliRun run = RunCli({L"combine", folder / L"out.kvn", folder / L"held.txt"});

    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_EQ(run.Err, "korvanel-cli: Cannot open " + Utf8(folder / L"held.txt") + ": " +
                           SharingViolationWords() + ".\n");
    ASSERT_EQ(holder.Finish(), 0u);
    EXPECT_EQ(folder.Files().size(), 1u);
}
