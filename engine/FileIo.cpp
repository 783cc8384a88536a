#include "FileIo.h"

#include <unistd.h>

namespace modBinary {
namespace {

ssize_t SystemCopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count) {
    return ::copy_file_range(from, fromOffset, to, toOffset, count, 0);
}

}  // namespace

FileIo& CurrentFileIo() {
    static FileIo io{::pread, ::pwrite, SystemCopyRange, ::fsync};
    return io;
}

}  // namespace modBinary
