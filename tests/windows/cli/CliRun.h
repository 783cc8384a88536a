// korvanel-cli.exe run as a second Windows process, and the files it works on,
// made and read through Win32 with UTF-16 names, apart from the engine's own way.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CliRun {
    DWORD ExitCode = 0;
    std::string Out;
    std::string Err;
};

CliRun RunCli(const std::vector<std::wstring>& arguments);

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// What Windows makes of a name stored in its 8-bit character set.
std::wstring FromWindows1252(const std::string& bytes);

void WriteWholeFile(const std::wstring& path, const std::string& bytes);
std::string ReadWholeFile(const std::wstring& path);
