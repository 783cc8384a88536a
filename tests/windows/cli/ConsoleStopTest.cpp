// Ctrl+C and Ctrl+Break on korvanel-cli's console stop it as SIGINT does on
// Linux: at the engine's next safe point, with what it finished kept, the same
// words and exit status 130.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

#include "CliRun.h"
#include "CraftedFile.h"
#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

namespace {

// The event reaches every process of the console, this test's too, which carries on.
BOOL WINAPI CarryOn(DWORD) { return TRUE; }

constexpr std::size_t EntryCount = 1365;

}  // namespace

// Wine 8 sends a console only Ctrl+C (GenerateConsoleCtrlEvent fails on
// Ctrl+Break and on a group of its own), and runs a console only on a terminal.
// The names -v prints soon fill the pipe the test leaves unread: the stop comes
// while the program waits to write one, or just before.
TEST(StoppedFromTheConsole, ByCtrlCAsSigintStopsItOnLinux) {
    if (!GetConsoleWindow()) GTEST_SKIP() << "no console to press Ctrl+C on";
    SetConsoleCtrlHandler(CarryOn, TRUE);
    Win32TestFolder folder;
    std::vector<std::pair<std::string, Bytes>> entries;
    for (std::size_t i = 0; i < EntryCount; ++i)
        entries.push_back({"f" + std::to_string(i), {'x'}});
    const Bytes combined = CraftValid(entries);
    WriteWholeFile(folder / L"all.kvn", std::string(combined.begin(), combined.end()));
    Win32TestFolder dest;

    Win32ChildProgram cli(L"korvanel-cli",
                          {L"extract", L"-v", L"-C", dest.Path(), folder / L"all.kvn"});
    ASSERT_FALSE(cli.ReadLine().empty());
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    cli.ReadAll();

    EXPECT_EQ(cli.Finish(), 130u);
    const std::string errors = cli.Errors();
    std::smatch done;
    ASSERT_TRUE(std::regex_match(
        errors, done, std::regex("korvanel-cli: stopped after ([0-9]+) of 1365 files\\.\n")))
        << errors;
    EXPECT_EQ(dest.Files().size(), std::stoul(done[1]));
    SetConsoleCtrlHandler(CarryOn, FALSE);
}
