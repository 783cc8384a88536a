// "--" ends the options of a command whose last operand takes any number.
#pragma once

#include <CLI/CLI.hpp>

// CLI11 hands a "--" that comes once the command's operands are satisfied back
// to the program level, where what follows is refused. An operand that never
// fills keeps it inside the command; it is left out of the help and the usage line.
void KeepEndOfOptionsInside(CLI::App& command);
