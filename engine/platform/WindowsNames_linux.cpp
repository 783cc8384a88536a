#include "platform/WindowsNames.h"

namespace modBinary {

// A Linux file system takes such a name as it is, or refuses it itself.
bool AltersNamesWindowsRefuses() { return false; }

}  // namespace modBinary
