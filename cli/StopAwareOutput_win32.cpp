#include <windows.h>

#include <cerrno>

#include "StopAwareOutput.h"
#include "StopSignals.h"

// A file or a disk takes its bytes in bounded time; only what a reader drains can hold them.
bool WaitsForAReader(modBinary::SystemHandle stream) {
    const DWORD type = GetFileType(stream);
    return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

StopAwareOutput::StopAwareOutput(modBinary::SystemHandle stream) : fd_(stream) {}

long StopAwareOutput::WriteSome(std::string_view bytes) {
    const StopEndsWaits cancellable;
    DWORD done = 0;
    if (WriteFile(fd_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
        return static_cast<long>(done);
    }
    const DWORD error = GetLastError();
    errno = error == ERROR_OPERATION_ABORTED                       ? EINTR
            : error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? EPIPE
                                                                   : EIO;
    return -1;
}

// The write itself waits for room, and a stop cancels it and every one after it
// that waits: what is left is to tell whether it was a stop.
bool StopAwareOutput::WaitForRoom() { return StopSignal() == 0; }
