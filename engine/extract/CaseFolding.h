// Whether a folder tells apart names that differ only in the case of letters.
#pragma once

#include "modBinary.h"

namespace modBinary {

// True where "Notes.txt" and "NOTES.TXT" would be one file in the folder. The
// file system answers where it can; otherwise (FUSE, NTFS, network shares) an
// empty file of our own is looked up under its other spelling. When neither
// tells, true: writing one of two names that may be one file loses nothing unsaid.
bool FoldsCase(SystemHandle folder);

}  // namespace modBinary
