// Numbers as messages show them.
#pragma once

#include <cstdint>
#include <string>

namespace modBinary {

// Digits in groups of three, "7,340,032,396", so that a large number reads at a glance.
std::string Grouped(std::int64_t number);

}  // namespace modBinary
