/*
 * Repeats partial writes until the bytes are gone, a stop comes or the output is lost, and keeps
 * the outcome for later calls.
 */
#include "StopAwareOutput.h"

#include <cerrno>

WriteOutcome StopAwareOutput::Write(std::string_view bytes) {
    // A stop ends the waiting, not the writing: what still fits goes out.
    if (outcome_ == WriteOutcome::Stopped) outcome_ = WriteOutcome::Written;
    while (outcome_ == WriteOutcome::Written && !bytes.empty()) {
        const long done = WriteSome(bytes);
        if (done > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(done));
            written_ += done;
        } else if (done < 0 && errno == EPIPE) {
            outcome_ = WriteOutcome::Closed;
        } else if (done < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitForRoom()) outcome_ = WriteOutcome::Stopped;
        } else {
            // A write that takes nothing without an error leaves errno unset, so it counts as a
            // full disk.
            error_ = done < 0 ? errno : ENOSPC;
            outcome_ = WriteOutcome::Failed;
        }
    }
    return outcome_;
}
