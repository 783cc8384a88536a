#include "PrintableName.h"

#include <cstdio>

namespace {

std::string Hex(unsigned char byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    return digits;
}

}  // namespace

std::string PrintableName(const std::string& utf8Name) {
    std::string shown;
    for (std::size_t i = 0; i < utf8Name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8Name[i]);
        const bool c1Control = byte == 0xC2 && i + 1 < utf8Name.size() &&
                               static_cast<unsigned char>(utf8Name[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x" + Hex(byte);
        } else if (c1Control) {
            shown += "\\x" + Hex(static_cast<unsigned char>(utf8Name[++i]));
        } else {
            shown += utf8Name[i];
        }
    }
    return shown;
}
