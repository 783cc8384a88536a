// The files a combine reads from a list (-T), as find or ls would write one.
#pragma once

#include <string>
#include <vector>

// One path a line, or each ended by a NUL byte (find -print0); empty ones are
// skipped. "-" reads standard input.
std::vector<std::string> ReadFileList(const std::string& list, bool nulSeparated);
