// Running out of memory ends a command as any other failure does: as an Error
// that says so, with everything the command promises about the files on disk.
#pragma once

#include <new>
#include <string>

namespace modBinary {

// "There was not enough memory to <action> <path>.", or, where even that
// message finds no memory, one made at start-up that names nothing.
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
