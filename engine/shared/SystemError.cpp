/*
 * Builds and throws errors for failed system calls, composing the message from the same action,
 * path and number it keeps as fields.
 */
#include "shared/SystemError.h"

#include <cstring>

namespace modBinary {

SystemError::SystemError(const std::string& action, const std::string& path, int number)
    : Error("Cannot " + action + " " + path + ": " + SystemReason(number) + "."),
      Action(action),
      Path(path),
      Number(number) {}

// strerror may reuse its buffer, so the text is copied at once.
std::string SystemReason(int error) { return std::strerror(error); }

void ThrowSystemError(const std::string& action, const std::string& path, int error) {
    throw SystemError(action, path, error);
}

}  // namespace modBinary
