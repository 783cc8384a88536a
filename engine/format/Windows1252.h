// The 8-bit character set of stored entry names.
#pragma once

#include <string>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

// One byte per character; a character the set lacks becomes "_". A byte that
// is not part of valid UTF-8 is taken as the Windows-1252 character it stands
// for, so a Latin-1 name keeps its letters; the five undefined bytes become "_".
std::string EncodeWindows1252(std::string_view utf8);

}  // namespace modBinary
