#include "ByteTransfer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "FileIo.h"
#include "SystemError.h"

namespace modBinary {
namespace {

// Large enough that the kernel, not the loop, sets the pace.
constexpr std::int64_t CopyRequestSize = std::int64_t{1} << 30;
constexpr std::size_t BufferSize = std::size_t{1} << 20;

// The kernel copies without a round trip through our memory, where it can.
// Stops early when it cannot; plain reads and writes then go on from there.
void CopyInKernel(const FileSpan& from, const FileSpan& to, std::int64_t count,
                  std::int64_t& copied) {
    while (copied < count) {
        off_t fromOffset = from.Offset + copied;
        off_t toOffset = to.Offset + copied;
        const auto request = static_cast<size_t>(std::min(count - copied, CopyRequestSize));
        const ssize_t done =
            CurrentFileIo().CopyRange(from.Fd, &fromOffset, to.Fd, &toOffset, request);
        if (done > 0) {
            copied += done;
        } else if (done == 0 || errno != EINTR) {
            // The end of the source, some file systems' way of declining, or a
            // real failure: the plain path tells them apart and names the right file.
            return;
        }
    }
}

ssize_t ReadSome(const FileSpan& from, std::span<unsigned char> buffer, std::int64_t at) {
    for (;;) {
        const ssize_t done =
            CurrentFileIo().ReadAt(from.Fd, buffer.data(), buffer.size(), from.Offset + at);
        if (done >= 0) return done;
        if (errno != EINTR) ThrowSystemError("read", from.Name, errno);
    }
}

void CopyThroughBuffer(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       std::int64_t& copied) {
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(count - copied, BufferSize)));
    while (copied < count) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(count - copied, static_cast<std::int64_t>(buffer.size())));
        const ssize_t done = ReadSome(from, std::span(buffer).first(want), copied);
        if (done == 0) return;
        WriteAllAt({to.Fd, to.Offset + copied, to.Name},
                   std::span(buffer).first(static_cast<std::size_t>(done)));
        copied += done;
    }
}

}  // namespace

std::int64_t CopyBytes(const FileSpan& from, const FileSpan& to, std::int64_t count) {
    std::int64_t copied = 0;
    CopyInKernel(from, to, count, copied);
    if (copied < count) CopyThroughBuffer(from, to, count, copied);
    return copied;
}

void WriteAllAt(const FileSpan& to, std::span<const unsigned char> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t done =
            CurrentFileIo().WriteAt(to.Fd, bytes.data() + written, bytes.size() - written,
                                    to.Offset + static_cast<off_t>(written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) ThrowSystemError("write", to.Name, done < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(done);
    }
}

bool ReadAllAt(const FileSpan& from, std::span<unsigned char> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t done =
            ReadSome(from, buffer.subspan(filled), static_cast<std::int64_t>(filled));
        if (done == 0) return false;
        filled += static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace modBinary
