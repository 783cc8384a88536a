// Turning file names into the 16-byte EntryName field and back.
#pragma once

#include <string>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

using EntryNameField = std::array<char, EntryNameLength>;

// Encodes the text (usually "\" and a bare name) and cuts or space-fills it.
EntryNameField MakeEntryName(std::string_view utf8Text);

// The stored bytes an entry is extracted under: the leading "\" and trailing
// spaces dropped, then only what follows the last "\" or "/". Still Windows-1252.
std::string StoredFileName(const EntryNameField& field);

}  // namespace modBinary
