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

// A write that waits for room is cancelled by a stop, and so is every one after it that waits.
WriteOutcome StopAwareOutput::Write(std::string_view bytes) {
    if (outcome_ == WriteOutcome::Stopped) outcome_ = WriteOutcome::Written;
    while (outcome_ == WriteOutcome::Written && !bytes.empty()) {
        const long done = WriteSome(bytes);
        if (done > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(done));
            written_ += done;
        } else if (done < 0 && errno == EPIPE) {
            outcome_ = WriteOutcome::Closed;
        } else if (done < 0 && errno == EINTR) {
            if (StopSignal() != 0) outcome_ = WriteOutcome::Stopped;
        } else {
            error_ = done < 0 ? errno : ENOSPC;
            outcome_ = WriteOutcome::Failed;
        }
    }
    return outcome_;
}
