// The progress line of a command, when there is a person to watch it.
#pragma once

#include <optional>

#include "CommandLine.h"
#include "ProgressLine.h"

// A progress line is for a person watching, never for a log or a pipe: none
// unless standard error is a terminal and -q was not given.
std::optional<ProgressLine> TerminalProgress(const Verbosity& shown);
