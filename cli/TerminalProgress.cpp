/*
 * Makes a progress line on standard error as wide as the terminal, or none when quiet or not on a
 * terminal.
 */
#include "TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

namespace {

constexpr std::size_t UsualTerminalWidth = 80;

std::size_t TerminalWidth(int fd) {
    struct winsize size {};
    // A terminal can report 0 columns, which falls back to 80 as well.
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return UsualTerminalWidth;
    return size.ws_col;
}

}  // namespace

std::optional<ProgressLine> TerminalProgress(const Verbosity& shown) {
    if (shown.Quiet || ::isatty(STDERR_FILENO) != 1) return std::nullopt;
    return ProgressLine(std::cerr, TerminalWidth(STDERR_FILENO), std::chrono::steady_clock::now);
}
