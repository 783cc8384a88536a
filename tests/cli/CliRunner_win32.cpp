// korvanel-cli.exe started as CreateProcessW starts a program, its standard
// streams set up as the POSIX runner sets them up.
#include <fcntl.h>
#include <windows.h>

#include <stdexcept>

#include "CliRunner.h"
#include "Win32ChildProgram.h"

namespace {

// A path built from plain char text would be read in the system's narrow encoding; char8_t marks
// the bytes as UTF-8, so names outside ASCII reach the child intact.
std::wstring Wide(const std::string& utf8) {
    const std::u8string text(utf8.begin(), utf8.end());
    return fs::path(text).wstring();
}

SECURITY_ATTRIBUTES Inherited() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// What open(2)'s flags ask, as CreateFileW takes it.
HANDLE OpenedAsPosixWould(const fs::path& path, int flags) {
    SECURITY_ATTRIBUTES inherited = Inherited();
    // FILE_APPEND_DATA without GENERIC_WRITE makes each write land at the end of the file, as
    // O_APPEND does. O_WRONLY and O_RDWR both come down to GENERIC_WRITE.
    const DWORD access = (flags & O_APPEND) ? FILE_APPEND_DATA : GENERIC_WRITE;
    // O_WRONLY alone gives OPEN_EXISTING, so a missing file is an error and is not created;
    // O_CREAT | O_TRUNC gives CREATE_ALWAYS.
    const DWORD disposition = (flags & O_CREAT) ? ((flags & O_TRUNC) ? CREATE_ALWAYS : OPEN_ALWAYS)
                              : (flags & O_TRUNC) ? TRUNCATE_EXISTING
                                                  : OPEN_EXISTING;
    // Full sharing lets the child open the same path by itself while this handle is open, as when
    // standard output is the very combined file it is told to read.
    const HANDLE file = CreateFileW(path.wstring().c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8(path));
    return file;
}

struct Streams {
    HANDLE In = nullptr;  // none: the child reads nothing
    HANDLE Out = nullptr;
};

CliResult Run(const CliArguments& arguments, const fs::path& workingFolder, Streams streams,
              bool captureOut) {
    const std::wstring program = FolderOfThisProgram() + L"korvanel-cli.exe";
    // CreateProcessW may write into this buffer, so it cannot be const. The program's own path
    // goes first, as the child's argv[0].
    std::wstring commandLine = QuotedArgument(program);
    for (const std::string& word : arguments.Words())
        commandLine += L" " + QuotedArgument(Wide(word));
    const HANDLE err = InheritedTemporaryFile();
    // Without captureOut the handle belongs to the caller, who closes it; Run closes just the
    // files it made, and result.Out stays empty.
    const HANDLE out = captureOut ? InheritedTemporaryFile() : streams.Out;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams.In;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring folder = workingFolder.empty() ? std::wstring() : workingFolder.wstring();
    const BOOL started =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    CliResult result;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.ExitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (captureOut) result.Out = ReadFromTheStart(out);
        result.Err = ReadFromTheStart(err);
    }
    if (captureOut) CloseHandle(out);
    CloseHandle(err);
    // Thrown after the handles are closed, so that a failed start leaves none of them open.
    if (!started) throw std::runtime_error("cannot start korvanel-cli.exe");
    return result;
}

}  // namespace

CliResult RunCli(const CliArguments& arguments, const fs::path& workingFolder) {
    return Run(arguments, workingFolder, {}, true);
}

CliResult RunCliWritingTo(const fs::path& outPath, const CliArguments& arguments, int openFlags,
                          const fs::path& workingFolder) {
    const HANDLE out = OpenedAsPosixWould(outPath, openFlags);
    try {
        CliResult result = Run(arguments, workingFolder, {nullptr, out}, false);
        CloseHandle(out);
        return result;
    } catch (...) {
        CloseHandle(out);
        throw;
    }
}

CliResult RunCliReading(const std::string& input, const CliArguments& arguments,
                        const fs::path& workingFolder) {
    const HANDLE in = InheritedTemporaryFile();
    DWORD written = 0;
    // The zeroed offset puts the input at the start of the file, but on a synchronous handle
    // WriteFile still moves the file pointer past what it wrote, unlike pwrite, so the pointer has
    // to be set back.
    OVERLAPPED start{};
    WriteFile(in, input.data(), static_cast<DWORD>(input.size()), &written, &start);
    SetFilePointer(in, 0, nullptr, FILE_BEGIN);  // the child reads from where we leave it
    try {
        CliResult result = Run(arguments, workingFolder, {in, nullptr}, true);
        CloseHandle(in);
        return result;
    } catch (...) {
        CloseHandle(in);
        throw;
    }
}

CliResult RunCliIntoClosedPipe(const CliArguments& arguments, const fs::path& workingFolder) {
    SECURITY_ATTRIBUTES inherited = Inherited();
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0)) throw std::runtime_error("cannot make a pipe");
    // The read end is inheritable too, so it must be closed before Run starts the child. Otherwise
    // the child would inherit a copy, and its writes would find a reader that is still there.
    CloseHandle(read);
    try {
        CliResult result = Run(arguments, workingFolder, {nullptr, write}, false);
        CloseHandle(write);
        return result;
    } catch (...) {
        CloseHandle(write);
        throw;
    }
}
