/*
 * Starts a helper program from this program's own folder and talks to it through two pipes, while
 * its standard error goes to a temporary file. The constructor sets all this up, and ReadLine and
 * ReadAll then take the output byte by byte. Finish closes the input and waits without a limit,
 * and the destructor calls it too. Large output must therefore be read before that, since a child
 * blocked on a full pipe does not end.
 */
#include "Win32ChildProgram.h"

#include <stdexcept>

std::wstring FolderOfThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), path.size());
        if (length == 0) throw std::runtime_error("cannot tell this program's path");
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length proves it whole. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path.substr(0, path.find_last_of(L'\\') + 1);
        }
        path.resize(path.size() * 2);
    }
}

namespace {

// A pipe with one end for the child, which it inherits, and one for us, which it does not.
HANDLE PipeToChild(bool childReads, HANDLE& ours) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0)) throw std::runtime_error("cannot make a pipe");
    ours = childReads ? write : read;
    // CreatePipe made both ends inheritable. If the child inherited our end of its input, closing
    // ours would not give it the end of input that Finish relies on.
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    return childReads ? read : write;
}

}  // namespace

HANDLE InheritedTemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"err", 0, path)) {
        throw std::runtime_error("cannot name a file for standard error");
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file = CreateFileW(
        path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a file for errors");
    return file;
}

std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote, and the quote gets one of its own.
        const std::size_t doubled = character == L'"' ? 2 * backslashes + 1 : backslashes;
        // In a\"b the one backslash before the quote becomes 2 * 1 + 1 = 3, while in a\b it stays
        // one.
        quoted.append(doubled, L'\\');
        quoted += character;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');  // before the closing quote
    return quoted + L"\"";
}

Win32ChildProgram::Win32ChildProgram(const std::wstring& name,
                                     const std::vector<std::wstring>& arguments, DWORD flags) {
    const std::wstring program = FolderOfThisProgram() + name + L".exe";
    std::wstring commandLine = QuotedArgument(program);
    for (const auto& argument : arguments) commandLine += L" " + QuotedArgument(argument);

    const HANDLE childInput = PipeToChild(true, input_);
    const HANDLE childOutput = PipeToChild(false, output_);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    errors_ = InheritedTemporaryFile();
    startup.hStdError = errors_;
    // CreateProcessW may write into the command line, hence the mutable data(). TRUE lets the
    // child inherit the three standard handles.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, nullptr, &startup, &process_);
    // Its ends are its own now: our output pipe ends when the child's copy closes.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    // A constructor that throws gets no destructor call, so the remaining handles are closed here.
    if (!started) {
        CloseHandle(input_);
        CloseHandle(output_);
        CloseHandle(errors_);
        throw std::runtime_error("cannot start the test program");
    }
}

Win32ChildProgram::~Win32ChildProgram() {
    Finish();
    CloseHandle(output_);
    CloseHandle(errors_);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool Win32ChildProgram::ReadByte(char& byte) {
    DWORD got = 0;
    return ReadFile(output_, &byte, 1, &got, nullptr) && got == 1;
}

std::string Win32ChildProgram::ReadLine() {
    std::string line;
    // An empty line and the end of the output both give "". A carriage return before the newline
    // stays in the line.
    for (char byte; ReadByte(byte) && byte != '\n';) line += byte;
    return line;
}

std::string Win32ChildProgram::ReadAll() {
    std::string all;
    for (char byte; ReadByte(byte);) all += byte;
    return all;
}

DWORD Win32ChildProgram::Finish() {
    // Clearing input_ makes a second call harmless, which the destructor needs after a test has
    // called Finish itself.
    if (input_) {
        CloseHandle(input_);
        input_ = nullptr;
    }
    WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process_.hProcess, &exitCode);
    return exitCode;
}

void Win32ChildProgram::Terminate() {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
}

std::string ReadFromTheStart(HANDLE file) {
    std::string all;
    char chunk[65536];
    // The explicit offset makes reading start at byte 0, although the child's writes have moved
    // the position its inherited handle shares with ours.
    OVERLAPPED at{};
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, &at) && got > 0) {
        all.append(chunk, got);
        at.Offset += got;
    }
    return all;
}

std::string Win32ChildProgram::Errors() const { return ReadFromTheStart(errors_); }
