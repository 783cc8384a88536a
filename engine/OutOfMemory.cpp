/*
 * Puts an action and a path into the sentence that an Error carries.
 */
#include "OutOfMemory.h"

#include "modBinary.h"

namespace modBinary {

void ThrowOutOfMemory(const char* action, const std::string& path) {
    throw Error(std::string("There was not enough memory to ") + action + " " + path + ".");
}

}  // namespace modBinary
