#include "OutOfMemory.h"

#include "modBinary.h"

namespace modBinary {
namespace {

// Copies of an Error share its message, so a copy is thrown without allocating.
const Error OutOfMemory("There was not enough memory to go on, so the command stopped there.");

}  // namespace

void ThrowOutOfMemory() { throw OutOfMemory; }

}  // namespace modBinary
