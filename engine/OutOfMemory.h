// Running out of memory ends a command like any other failure: as an Error,
// with every file it had under way given up as after any other.
#pragma once

#include <new>

namespace modBinary {

// Throws an Error made before memory ran short, so throwing it needs none.
[[noreturn]] void ThrowOutOfMemory();

template <typename Call>
decltype(auto) ReportingOutOfMemory(Call&& call) {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
}

}  // namespace modBinary
