/*
 * Writes an integer in decimal with commas between groups of three digits.
 */
#include "modBinary.h"

namespace modBinary {

std::string Grouped(std::int64_t Number) {
    const std::string digits = std::to_string(Number);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    std::string text = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); ++i) {
        // In "-1234" three digits remain at i = 2, giving "-1,234"; i > first prevents "-,123".
        if (i > first && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace modBinary
