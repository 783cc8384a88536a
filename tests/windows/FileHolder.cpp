// Holds the file it is given open until its standard input ends, and says "held"
// once it holds it: for reading, letting others read and delete it but not write
// to it; given "write" after the path, for writing as a log's writer does,
// letting others do anything; given "alone", for reading, letting others nothing.
#include <windows.h>

#include <string_view>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 3) return 2;
    const std::wstring_view mode = argc == 3 ? argv[2] : L"";
    const bool writer = mode == L"write";
    const DWORD share = writer             ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                        : mode == L"alone" ? 0
                                           : FILE_SHARE_READ | FILE_SHARE_DELETE;
    const HANDLE file = CreateFileW(argv[1], writer ? FILE_APPEND_DATA : GENERIC_READ, share,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    // Through Win32, so that no text mode adds a carriage return.
    const char held[] = "held\n";
    DWORD count = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), held, sizeof held - 1, &count, nullptr)) {
        return 1;
    }
    char ignored;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &count, nullptr) && count == 1) {
    }
    CloseHandle(file);
    return 0;
}
