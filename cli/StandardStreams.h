// Standard output and standard error as the system names them, and what they are.
#pragma once

#include <cstddef>
#include <string>

#include "modBinary.h"

modBinary::SystemHandle StandardOutput();
modBinary::SystemHandle StandardError();

bool IsTerminal(modBinary::SystemHandle stream);

// Its width in columns, or 80 where it does not say.
std::size_t TerminalWidth(modBinary::SystemHandle stream);

// Whether the stream writes into the file at Path itself.
bool IsFileAt(modBinary::SystemHandle stream, const std::string& path);
