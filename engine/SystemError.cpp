/*
 * Puts the system's own text for an error number into a sentence and throws that as an Error.
 */
#include "SystemError.h"

#include <cstring>

#include "modBinary.h"

namespace modBinary {

std::string SystemReason(int error) { return std::strerror(error); }

void ThrowSystemError(const std::string& action, const std::string& path, int error) {
    throw Error("Cannot " + action + " " + path + ": " + SystemReason(error) + ".");
}

}  // namespace modBinary
