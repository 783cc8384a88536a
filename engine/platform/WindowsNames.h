// Whether the system makes something else of a name that Windows does not
// allow, rather than refusing it: Win32 opens the device NUL for "nul.txt",
// an NTFS stream for "a:b" and "name" for "name.". Where it does, such names
// are refused before any file is made.
#pragma once

namespace modBinary {

bool AltersNamesWindowsRefuses();

}  // namespace modBinary
