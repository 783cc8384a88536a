/*
 * Tells a size that was never true from a file that changed, and words the refusal.
 */
#include "platform/PseudoFiles.h"

#include "platform/FileIo.h"
#include "platform/FileUnchanged.h"

namespace modBinary {

bool SizeUntold(SystemHandle file, const FileStatus& planned) {
    FileStatus now;
    // A failed status call answers false, as a changed file does.
    return CurrentFileIo().StatusOf(file, &now) == 0 && Unchanged(planned, now);
}

void ThrowSizeUntold(const std::string& path) {
    throw Error("Cannot combine " + path +
                ": its size is not known in advance (a file of /proc, /sys or the like).");
}

}  // namespace modBinary
