/*
 * Offers a progress line on std::cerr, fitted to the terminal's width and timed by the steady
 * clock.
 */
#include "TerminalProgress.h"

#include <iostream>

#include "StandardStreams.h"

std::optional<ProgressLine> TerminalProgress(const Verbosity& shown) {
    if (shown.Quiet || !IsTerminal(StandardError())) return std::nullopt;
    return ProgressLine(std::cerr, TerminalWidth(StandardError()), std::chrono::steady_clock::now);
}
