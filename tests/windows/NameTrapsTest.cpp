// What a name becomes when Win32 creates a file under it: some names Windows takes
// for devices or for streams of another file, and some it shortens. The \\?\ form
// of a path has Win32 take the name as it is. The port must refuse or rename these
// names itself; what lands on disk here is why.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Win32TestFolder.h"

namespace {

using Files = std::vector<std::pair<std::wstring, std::uint64_t>>;

struct NameCase {
    const char* name;
    const wchar_t* fileName;
    bool verbatim;  // through \\?\ .
    Files afterwards;
};

constexpr char Content[] = "bytes";
constexpr std::uint64_t ContentSize = sizeof Content - 1;

class CreatedName : public testing::TestWithParam<NameCase> {};

TEST_P(CreatedName, LandsOnDiskAsWin32MakesIt) {
    Win32TestFolder folder;
    const std::wstring path = folder / GetParam().fileName;
    const HANDLE file =
        CreateFileW((GetParam().verbatim ? Verbatim(path) : path).c_str(), GENERIC_WRITE, 0,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, Content, ContentSize, &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(wrote);
    // Every byte is taken, even where none is kept.
    EXPECT_EQ(written, ContentSize);
    EXPECT_EQ(folder.Files(), GetParam().afterwards);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreatedName,
    testing::Values(
        // A device name with any extension opens the device: NUL swallows the bytes.
        NameCase{"DeviceWithExtension", L"nul.txt", false, {}},
        NameCase{"DeviceWithTwoExtensions", L"NUL.tar.gz", false, {}},
        NameCase{"DeviceVerbatim", L"nul.txt", true, {{L"nul.txt", ContentSize}}},
        // On NTFS "a:b" writes stream b of an empty file a. Wine keeps the name whole
        // in a Linux file, so no test here can see a stream: the port's refusal of ':'
        // is tested by its rule.
        NameCase{"Colon", L"a:b", false, {{L"a:b", ContentSize}}},
        NameCase{"TrailingDot", L"name.", false, {{L"name", ContentSize}}},
        NameCase{"TrailingDotVerbatim", L"name.", true, {{L"name.", ContentSize}}},
        NameCase{"TrailingSpace", L"name ", false, {{L"name", ContentSize}}},
        NameCase{"TrailingSpaceVerbatim", L"name ", true, {{L"name ", ContentSize}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
