// Names from a combined file or the command line, made safe to print on one line.
#pragma once

#include <string>

// Control characters would break the one-line-per-name shape of the output or
// drive the terminal, so they are shown as \xNN.
std::string PrintableName(const std::string& utf8Name);
