/*
 * Ends a swap back that failed by throwing, with committed_ set first so the destructor leaves the
 * other file alone.
 */
#include "platform/StagedFile.h"

#include "modBinary.h"

namespace modBinary {

void StagedFile::KeepTheOtherFile() {
    committed_ = true;
    throw Error("Cannot write " + finalPath_ +
                ": another file took its place while it was written, and could not be put back; "
                "it is kept as " +
                temporaryName_ + " in the same folder.");
}

}  // namespace modBinary
