#include "shared/OutOfMemory.h"

#include <optional>

#include "modBinary.h"

namespace modBinary {
namespace {

// Copies of an Error share its message, so a copy is thrown without allocating.
const Error Unnamed("There was not enough memory to go on, so the command stopped there.");

}  // namespace

void ThrowOutOfMemory(const char* action, const std::string& path) {
    std::optional<Error> named;
    try {
        named.emplace(std::string("There was not enough memory to ") + action + " " + path + ".");
    } catch (const std::bad_alloc&) {
        throw Unnamed;
    }
    throw *named;
}

}  // namespace modBinary
