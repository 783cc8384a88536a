/*
 * Runs the command-line program as a child process and captures what it prints, and turns names
 * and file contents into forms a test can compare. Names cross between UTF-16 and 8-bit text
 * through a pair of Win32 conversions, while file contents pass as raw bytes. File paths go
 * through Verbatim, so a name such as "name." keeps its dot.
 */
#include "CliRun.h"

#include <stdexcept>

#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

CliRun RunCli(const std::vector<std::wstring>& arguments) {
    Win32ChildProgram cli(L"korvanel-cli", arguments);
    CliRun run;
    // Output is drained before the wait for exit, since a child blocked on a full pipe would never
    // end.
    run.Out = cli.ReadAll();
    run.ExitCode = cli.Finish();
    run.Err = cli.Errors();
    return run;
}

namespace {

std::wstring Decoded(UINT codePage, const std::string& bytes) {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    // The first call only measures: bytes C4 81 need one unit as UTF-8 but two as code page 1252.
    std::wstring wide(MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

}  // namespace

std::wstring Wide(const std::string& utf8) { return Decoded(CP_UTF8, utf8); }

std::wstring FromWindows1252(const std::string& bytes) { return Decoded(1252, bytes); }

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    std::string utf8(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    // Both trailing arguments must be null, or Win32 rejects CP_UTF8.
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // A short write counts as failure too; empty content passes with 0 == 0.
    const bool whole =
        file != INVALID_HANDLE_VALUE &&
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!whole) throw std::runtime_error("cannot write " + Utf8(path));
}

std::string ReadWholeFile(const std::wstring& path) {
    // Sharing everything lets the read succeed while another process holds the file open for
    // writing, if that process shares reading.
    const HANDLE file = CreateFileW(Verbatim(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot read " + Utf8(path));
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}
