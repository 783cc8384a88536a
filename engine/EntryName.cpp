#include "EntryName.h"

#include <algorithm>

#include "Windows1252.h"

namespace modBinary {

EntryNameField MakeEntryName(std::string_view utf8Text) {
    // Encoded before it is cut, so the limit counts Windows-1252 bytes and no UTF-8 sequence is
    // split.
    const std::string bytes = EncodeWindows1252(utf8Text);
    EntryNameField field;
    field.fill(' ');
    std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
    return field;
}

std::string StoredFileName(const EntryNameField& field) {
    std::string_view name(field.data(), field.size());
    if (name.starts_with('\\')) name.remove_prefix(1);
    // A field of spaces alone gives an empty name, as does one ending in a separator: "\DIR\"
    // leaves nothing, while "\DIR\A.TXT" leaves "A.TXT".
    const auto lastKept = name.find_last_not_of(' ');
    name = lastKept == std::string_view::npos ? std::string_view{} : name.substr(0, lastKept + 1);
    const auto lastSeparator = name.find_last_of("\\/");
    if (lastSeparator != std::string_view::npos) name.remove_prefix(lastSeparator + 1);
    return std::string(name);
}

}  // namespace modBinary
