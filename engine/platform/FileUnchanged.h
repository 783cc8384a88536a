// Whether a file is as it was: any write changes the change time, which no one
// can set back, unlike the modification time.
#pragma once

#include "modBinary.h"

namespace modBinary {

inline bool Unchanged(const FileStatus& then, const FileStatus& now) {
    return then.Size == now.Size && then.Modified == now.Modified && then.Changed == now.Changed;
}

}  // namespace modBinary
