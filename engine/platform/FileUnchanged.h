// Whether a file is as it was: any write changes the ctime, which no one can
// set back, unlike the mtime.
#pragma once

#include <sys/stat.h>

namespace modBinary {

inline bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline bool Unchanged(const struct stat& then, const struct stat& now) {
    return then.st_size == now.st_size && SameTime(then.st_mtim, now.st_mtim) &&
           SameTime(then.st_ctim, now.st_ctim);
}

}  // namespace modBinary
