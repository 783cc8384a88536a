// Failures of system calls, worded for the user.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// The action of every failed write of a file's bytes, by which a caller knows one.
inline constexpr const char* WriteAction = "write";

// What failed and why, kept beside the words so that a caller that knows more
// of the circumstances can say it better.
class SystemError : public Error {
  public:
    SystemError(const std::string& action, const std::string& path, int number,
                bool creating = false);
    std::string Action;
    std::string Path;
    int Number;     // the errno value
    bool Creating;  // the failure of making a new file at Path, whose name the folder may refuse
};

// "Cannot <action> <path>: <the system's reason>."
[[noreturn]] void ThrowSystemError(const std::string& action, const std::string& path, int error);

// "Cannot create <path>: <the system's reason>.", as a new file's failure.
[[noreturn]] void ThrowCreateError(const std::string& path, int error);

}  // namespace modBinary
