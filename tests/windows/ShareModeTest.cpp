// Wine enforces share modes between processes as Windows does. Korvanel's guard
// over the sources it is about to delete rests on it: a file held open with
// FILE_SHARE_READ | FILE_SHARE_DELETE alone can be read and deleted by others, but
// no other process can open it for writing until it is let go.
#include <gtest/gtest.h>

#include <windows.h>

#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

namespace {

struct AccessCase {
    const char* name;
    DWORD access;
    DWORD errorWhileHeld;  // ERROR_SUCCESS: it opens
};

// ERROR_SUCCESS when the file opens with the access, whatever others share.
DWORD OpenError(const std::wstring& path, DWORD access) {
    const HANDLE file =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return ERROR_SUCCESS;
}

class HeldByAnotherProcess : public testing::TestWithParam<AccessCase> {};

TEST_P(HeldByAnotherProcess, OpensOnlyForWhatTheHolderShares) {
    Win32TestFolder folder;
    const std::wstring path = folder / L"source.txt";
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    Win32ChildProgram holder(L"file_holder", {path});
    ASSERT_EQ(holder.ReadLine(), "held");

    EXPECT_EQ(OpenError(path, GetParam().access), GetParam().errorWhileHeld);

    ASSERT_EQ(holder.Finish(), 0u);
    EXPECT_EQ(OpenError(path, GetParam().access), DWORD{ERROR_SUCCESS});
}

INSTANTIATE_TEST_SUITE_P(Access, HeldByAnotherProcess,
                         testing::Values(AccessCase{"Write", GENERIC_WRITE,
                                                    ERROR_SHARING_VIOLATION},
                                         AccessCase{"Read", GENERIC_READ, ERROR_SUCCESS},
                                         AccessCase{"Delete", DELETE, ERROR_SUCCESS}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
