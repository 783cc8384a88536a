#include <windows.h>

#include "StandardStreams.h"

namespace {

constexpr std::size_t UsualTerminalWidth = 80;

}  // namespace

modBinary::SystemHandle StandardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }
modBinary::SystemHandle StandardError() { return GetStdHandle(STD_ERROR_HANDLE); }

// Only a console has a mode.
bool IsTerminal(modBinary::SystemHandle stream) {
    DWORD mode = 0;
    return GetConsoleMode(stream, &mode) != 0;
}

std::size_t TerminalWidth(modBinary::SystemHandle stream) {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(stream, &console)) return UsualTerminalWidth;
    const int width = console.srWindow.Right - console.srWindow.Left + 1;
    return width > 0 ? static_cast<std::size_t>(width) : UsualTerminalWidth;
}

bool IsFileAt(modBinary::SystemHandle stream, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION out{};
    const auto in = modBinary::StatusOfPath(path, true);
    if (!in || !GetFileInformationByHandle(stream, &out)) return false;
    const std::uint64_t index = (std::uint64_t{out.nFileIndexHigh} << 32) | out.nFileIndexLow;
    return in->Id == modBinary::FileId{out.dwVolumeSerialNumber, index};
}
