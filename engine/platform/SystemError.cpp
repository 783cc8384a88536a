/*
 * Builds the exceptions for failed system calls, composing the sentence once and keeping its parts
 * beside it.
 */
#include "platform/SystemError.h"

namespace modBinary {

SystemError::SystemError(const std::string& action, const std::string& path, int number,
                         bool creating)
    : Error("Cannot " + action + " " + path + ": " + SystemReason(number) + "."),
      Action(action),
      Path(path),
      Number(number),
      Creating(creating) {}

void ThrowSystemError(const std::string& action, const std::string& path, int error) {
    throw SystemError(action, path, error);
}

// Sets Creating, so a caller can tell this failure from one on an existing file.
void ThrowCreateError(const std::string& path, int error) {
    throw SystemError("create", path, error, true);
}

}  // namespace modBinary
