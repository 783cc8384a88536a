#include "platform/WindowsNames.h"

namespace modBinary {

bool AltersNamesWindowsRefuses() { return true; }

}  // namespace modBinary
