#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StandardStreams.h"

namespace {

constexpr std::size_t UsualTerminalWidth = 80;

}  // namespace

modBinary::SystemHandle StandardOutput() { return STDOUT_FILENO; }
modBinary::SystemHandle StandardError() { return STDERR_FILENO; }

bool IsTerminal(modBinary::SystemHandle stream) { return ::isatty(stream) == 1; }

std::size_t TerminalWidth(modBinary::SystemHandle stream) {
    struct winsize size {};
    if (::ioctl(stream, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return UsualTerminalWidth;
    return size.ws_col;
}

bool IsFileAt(modBinary::SystemHandle stream, const std::string& path) {
    struct stat out {};
    struct stat in {};
    if (::fstat(stream, &out) != 0 || ::stat(path.c_str(), &in) != 0) return false;
    return out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}
