/*
 * Converts names between UTF-8 and the fixed, space-filled Windows-1252 field. Reading narrows in
 * steps: StoredText trims the field, StoredFileName drops any folders, and ExtractedFileName
 * judges what is left before decoding it.
 */
#include "format/EntryName.h"

#include <algorithm>

#include "format/Windows1252.h"

namespace modBinary {
namespace {

// Adding 0x20 turns 0xC9 into 0xE9; the four capitals in the switch lie outside that pattern and
// need their own pairs.
unsigned char FoldedByte(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') return byte + ('a' - 'A');
    // The Latin-1 capitals, except the multiplication sign.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return byte + 0x20;
    switch (byte) {
        case 0x8A:
            return 0x9A;  // S with caron
        case 0x8C:
            return 0x9C;  // OE
        case 0x8E:
            return 0x9E;  // Z with caron
        case 0x9F:
            return 0xFF;  // Y with diaeresis
        default:
            return byte;
    }
}

}  // namespace

// The cut counts encoded bytes, not characters of the UTF-8 text.
EntryNameField MakeEntryName(std::string_view utf8Text) {
    const std::string bytes = EncodeWindows1252(utf8Text);
    EntryNameField field;
    field.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
    return field;
}

// The result is a view into the field, so the field must outlive it. Only one leading "\" goes,
// and a field of nothing but spaces gives an empty view.
std::string_view StoredText(const EntryNameField& field) {
    std::string_view name(field.data(), field.size());
    if (name.starts_with('\\')) name.remove_prefix(1);
    const auto lastKept = name.find_last_not_of(' ');
    return lastKept == std::string_view::npos ? std::string_view{} : name.substr(0, lastKept + 1);
}

// "\dir\a.txt" gives "a.txt"; a name ending in a separator gives an empty string, which
// ExtractedFileName reports as Empty.
std::string StoredFileName(const EntryNameField& field) {
    std::string_view name = StoredText(field);
    const auto lastSeparator = name.find_last_of("\\/");
    if (lastSeparator != std::string_view::npos) name.remove_prefix(lastSeparator + 1);
    return std::string(name);
}

EntryFileName ExtractedFileName(const EntryNameField& field) {
    const std::string stored = StoredFileName(field);
    if (stored.find('\0') != std::string::npos) return {{}, NameFault::NulByte};
    if (stored.empty()) return {{}, NameFault::Empty};
    if (stored == "." || stored == "..") return {stored, NameFault::Dot};
    return {DecodeWindows1252(stored), NameFault::None};
}

std::string CaseFoldedKey(std::string_view windows1252) {
    std::string key(windows1252);
    for (char& byte : key) byte = static_cast<char>(FoldedByte(static_cast<unsigned char>(byte)));
    return key;
}

// Goes through the field and back, so the answer shows the cut: "\abcdefghijklmnop" loses its last
// letter to the 16-byte field and comes back as "abcdefghijklmno".
std::optional<std::string> ExtractedName(std::string_view FileName) {
    EntryFileName extracted = ExtractedFileName(MakeEntryName(FileName));
    if (extracted.Fault != NameFault::None) return std::nullopt;
    return std::move(extracted.Name);
}

// Unlike ExtractedName, this keeps any folder part that the field holds.
std::string StoredName(const FileEntry& Entry) {
    return DecodeWindows1252(StoredText(Entry.EntryName));
}

}  // namespace modBinary
