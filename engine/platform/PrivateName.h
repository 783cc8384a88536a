// Names of Korvanel's own files in a user's folder: hidden, random, and known
// by their start and their ending as ours whatever a kill leaves behind.
#pragma once

#include <string>

namespace modBinary {

// ".korvanel-", Kind, 16 random hex digits, then Ending.
std::string RandomPrivateName(const char* kind, const char* ending);

}  // namespace modBinary
