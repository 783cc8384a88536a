// A test program run as a second Windows process, with pipes to its standard input
// and output: what it was given and what it holds can be checked from outside.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

// This test program's folder, with a final backslash: its helper programs lie there too.
std::wstring FolderOfThisProgram();

// A file that goes when its last handle closes, a child's copy or ours, to take
// a child's output without a reader keeping up.
HANDLE InheritedTemporaryFile();

// Every byte of a file such as that, whatever its position.
std::string ReadFromTheStart(HANDLE file);

// Quoted as the C runtime splits a command line back into arguments.
std::wstring QuotedArgument(const std::wstring& argument);

class Win32ChildProgram {
  public:
    // NAME.exe from the folder of this test's own .exe; Flags are CreateProcessW's
    // (CREATE_NEW_PROCESS_GROUP, say). Its standard error goes to a file of its own.
    Win32ChildProgram(const std::wstring& name, const std::vector<std::wstring>& arguments,
                      DWORD flags = 0);
    ~Win32ChildProgram();
    Win32ChildProgram(const Win32ChildProgram&) = delete;
    Win32ChildProgram& operator=(const Win32ChildProgram&) = delete;

    // Its output up to the next newline (not included), or to its end.
    std::string ReadLine();
    std::string ReadAll();
    // Ends its input, then waits for it to end; its exit code.
    DWORD Finish();
    // Ends it at once, as a kill does, and waits until it has ended.
    void Terminate();
    // What it wrote to standard error; once it has ended.
    std::string Errors() const;
    DWORD ProcessId() const { return process_.dwProcessId; }

  private:
    bool ReadByte(char& byte);

    HANDLE input_ = nullptr;   // our end of its standard input
    HANDLE output_ = nullptr;  // our end of its standard output
    HANDLE errors_ = nullptr;  // the file its standard error fills
    PROCESS_INFORMATION process_{};
};
