// A program receives its command line as UTF-16 and the C runtime turns it into
// main's char argv in the process's code page. Only with the UTF-8 manifest is that
// UTF-8, so that a name outside code page 1252 reaches korvanel-cli whole.
#include <gtest/gtest.h>

#include <string>

#include "Win32ChildProgram.h"

namespace {

struct ArgumentCase {
    const char* name;
    const wchar_t* program;
    std::string received;
};

class Utf8Argument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Utf8Argument, ReachesMainAsTheCodePageHasIt) {
    Win32ChildProgram echo(GetParam().program, {L"\u0101\u4E2D"});  // "ā中"
    EXPECT_EQ(echo.ReadAll(), GetParam().received);
    EXPECT_EQ(echo.Finish(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, Utf8Argument,
    testing::Values(ArgumentCase{"WithIt", L"argument_echo", "\xC4\x81\xE4\xB8\xAD"},
                    // Code page 1252: "ā" falls back to the nearest letter, "中" to "?".
                    ArgumentCase{"WithoutIt", L"argument_echo_without_manifest", "a?"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
