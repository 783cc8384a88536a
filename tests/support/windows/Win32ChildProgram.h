// A test program run as a second Windows process, with pipes to its standard input
// and output: what it was given and what it holds can be checked from outside.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

class Win32ChildProgram {
  public:
    // NAME.exe from the folder of this test's own .exe.
    Win32ChildProgram(const std::wstring& name, const std::vector<std::wstring>& arguments);
    ~Win32ChildProgram();
    Win32ChildProgram(const Win32ChildProgram&) = delete;
    Win32ChildProgram& operator=(const Win32ChildProgram&) = delete;

    // Its output up to the next newline (not included), or to its end.
    std::string ReadLine();
    std::string ReadAll();
    // Ends its input, then waits for it to end; its exit code.
    DWORD Finish();

  private:
    bool ReadByte(char& byte);

    HANDLE input_ = nullptr;   // our end of its standard input
    HANDLE output_ = nullptr;  // our end of its standard output
    PROCESS_INFORMATION process_{};
};
