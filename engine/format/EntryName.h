// Turning file names into the 16-byte EntryName field and back.
#pragma once

#include <string>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

using EntryNameField = std::array<char, EntryNameLength>;

// Encodes the text (usually "\" and a bare name) and cuts or space-fills it.
EntryNameField MakeEntryName(std::string_view utf8Text);

// The field less the leading "\" and the spaces that fill it. Still Windows-1252.
std::string_view StoredText(const EntryNameField& field);

// The stored bytes an entry is extracted under: the leading "\" and trailing
// spaces dropped, then only what follows the last "\" or "/". Still Windows-1252.
std::string StoredFileName(const EntryNameField& field);

enum class NameFault { None, Empty, Dot, NulByte };

struct EntryFileName {
    std::string Name;  // UTF-8; for a Dot fault the dots, otherwise empty unless Fault is None
    NameFault Fault = NameFault::None;
};

// The one rule, for the reader and the writer alike, of what an entry is
// extracted under, or why it cannot be.
EntryFileName ExtractedFileName(const EntryNameField& field);

// Bytes that differ only in the case of letters fold to the same key.
std::string CaseFoldedKey(std::string_view windows1252);

}  // namespace modBinary
