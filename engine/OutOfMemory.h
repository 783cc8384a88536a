// Running out of memory ends a command as any other failure does: as an Error
// that says so, with everything the command promises about the files kept.
#pragma once

#include <new>
#include <string>

namespace modBinary {

// "There was not enough memory to <action> <path>."
[[noreturn]] void ThrowOutOfMemory(const char* action, const std::string& path);

template <typename Command>
decltype(auto) WithOutOfMemoryAsError(const char* action, const std::string& path,
                                      Command command) {
    try {
        return command();
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(action, path);
    }
}

}  // namespace modBinary
