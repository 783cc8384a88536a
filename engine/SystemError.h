// Failures of system calls, worded for the user.
#pragma once

#include <string>

namespace modBinary {

// "Cannot <action> <path>: <the system's reason>."
[[noreturn]] void ThrowSystemError(const std::string& action, const std::string& path, int error);

std::string SystemReason(int error);

}  // namespace modBinary
