// Failures of system calls, worded for the user.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// What failed and why, kept beside the words so that a caller that knows more
// of the circumstances can say it better.
class SystemError : public Error {
  public:
    SystemError(const std::string& action, const std::string& path, int number);
    std::string Action;
    std::string Path;
    int Number;  // the errno value
};

// "Cannot <action> <path>: <the system's reason>."
[[noreturn]] void ThrowSystemError(const std::string& action, const std::string& path, int error);

std::string SystemReason(int error);

}  // namespace modBinary
