/*
 * Copies strerror's words at once, since a later call may overwrite them.
 */
#include <cstring>

#include "modBinary.h"

namespace modBinary {

std::string SystemReason(int Error) { return std::strerror(Error); }

}  // namespace modBinary
