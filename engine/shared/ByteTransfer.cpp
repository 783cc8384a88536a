#include "shared/ByteTransfer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "shared/ProgressTracker.h"

namespace modBinary {
namespace {

// The most a pipe may hold without privileges. A chunk of half of it still fits
// when an odd source offset makes it span one page more.
constexpr int PipeCapacity = 1 << 20;
constexpr std::int64_t PipeChunk = std::int64_t{1} << 19;
constexpr std::size_t BufferSize = std::size_t{1} << 20;

// Fills the pipe with up to Count bytes of the source; fewer when the source
// ends or the kernel declines, which the plain path then tells apart.
std::int64_t FillPipe(const FileSpan& from, std::int64_t at, const KernelPipe& pipe,
                      std::int64_t count) {
    std::int64_t filled = 0;
    while (filled < count) {
        std::int64_t fromOffset = from.Offset + at + filled;
        const std::int64_t done = CurrentFileIo().Splice(
            from.Fd, &fromOffset, pipe.WriteEnd(), nullptr, static_cast<size_t>(count - filled));
        if (done > 0) {
            filled += done;
        } else if (done == 0 || errno != EINTR) {
            break;
        }
    }
    return filled;
}

void DrainPipe(const KernelPipe& pipe, const FileSpan& to, std::int64_t at, std::int64_t count) {
    std::int64_t drained = 0;
    while (drained < count) {
        std::int64_t toOffset = to.Offset + at + drained;
        const std::int64_t done = CurrentFileIo().Splice(pipe.ReadEnd(), nullptr, to.Fd, &toOffset,
                                                         static_cast<size_t>(count - drained));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) ThrowSystemError(WriteAction, to.Name, done < 0 ? errno : ENOSPC);
        drained += done;
    }
}

// The kernel moves the pages through a pipe without a round trip through our
// memory. The format puts data at odd offsets; ending every chunk on a chunk
// boundary of the destination lets its page cache take whole large folios,
// which copy_file_range's own chunks, a page short each time, never do.
// Stops early when it cannot go on; plain reads and writes then continue.
void CopyInKernel(const FileSpan& from, const FileSpan& to, std::int64_t count,
                  std::int64_t& copied, EntryProgress& progress, KernelPipe& pipe) {
    if (!pipe.Open()) return;
    while (copied < count) {
        const std::int64_t toChunkEnd = pipe.Chunk() - (to.Offset + copied) % pipe.Chunk();
        const std::int64_t want = std::min(count - copied, toChunkEnd);
        const std::int64_t filled = FillPipe(from, copied, pipe, want);
        DrainPipe(pipe, to, copied, filled);
        copied += filled;
        progress.Advance(filled);
        if (filled < want) return;
    }
}

std::int64_t ReadSome(const FileSpan& from, std::span<unsigned char> buffer, std::int64_t at) {
    for (;;) {
        const std::int64_t done =
            CurrentFileIo().ReadAt(from.Fd, buffer.data(), buffer.size(), from.Offset + at);
        if (done >= 0) return done;
        if (errno != EINTR) ThrowSystemError("read", from.Name, errno);
    }
}

void CopyThroughBuffer(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       std::int64_t& copied, EntryProgress& progress) {
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(count - copied, BufferSize)));
    while (copied < count) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(count - copied, static_cast<std::int64_t>(buffer.size())));
        const std::int64_t done = ReadSome(from, std::span(buffer).first(want), copied);
        if (done == 0) return;
        WriteAllAt({to.Fd, to.Offset + copied, to.Name},
                   std::span(buffer).first(static_cast<std::size_t>(done)));
        copied += done;
        progress.Advance(done);
    }
}

void WriteAll(SystemHandle fd, const std::string& name, std::span<const unsigned char> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::int64_t done =
            CurrentFileIo().Write(fd, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) ThrowSystemError(WriteAction, name, done < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(done);
    }
}

}  // namespace

// A pipe, or none where the system will not give one. A pipe left at its
// default size still works, in chunks of a quarter of it.
bool KernelPipe::Open() {
    if (readEnd_.IsOpen()) return true;
    if (refused_) return false;
    SystemHandle ends[2];
    refused_ = CurrentFileIo().OpenPipe(ends) != 0;
    if (refused_) return false;
    readEnd_ = FileHandle(ends[0]);
    writeEnd_ = FileHandle(ends[1]);
    chunk_ = PipeChunk;
    if (const std::int64_t capacity = CurrentFileIo().ResizePipe(writeEnd_.Get(), PipeCapacity);
        capacity < PipeCapacity) {
        chunk_ = capacity / 4;
    }
    refused_ = chunk_ <= 0;
    if (refused_) {
        readEnd_ = FileHandle();
        writeEnd_ = FileHandle();
    }
    return !refused_;
}

std::int64_t CopyBytes(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       EntryProgress& progress, KernelPipe& pipe) {
    std::int64_t copied = 0;
    if (count > SmallCopy) CopyInKernel(from, to, count, copied, progress, pipe);
    if (copied < count) CopyThroughBuffer(from, to, count, copied, progress);
    return copied;
}

std::int64_t CopyBytes(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       EntryProgress& progress) {
    KernelPipe pipe;
    return CopyBytes(from, to, count, progress, pipe);
}

void CopyToStream(const FileSpan& from, SystemHandle toFd, const std::string& toName,
                  std::int64_t count, EntryProgress& progress) {
    std::vector<unsigned char> buffer(
        static_cast<std::size_t>(std::min<std::int64_t>(count, BufferSize)));
    for (std::int64_t copied = 0; copied < count;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(count - copied, static_cast<std::int64_t>(buffer.size())));
        const std::int64_t done = ReadSome(from, std::span(buffer).first(want), copied);
        if (done == 0) {
            throw Error("Cannot read " + from.Name +
                        ": it became shorter while it was being read.");
        }
        WriteAll(toFd, toName, std::span(buffer).first(static_cast<std::size_t>(done)));
        copied += done;
        progress.Advance(done);
    }
}

void WriteAllAt(const FileSpan& to, std::span<const unsigned char> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::int64_t done =
            CurrentFileIo().WriteAt(to.Fd, bytes.data() + written, bytes.size() - written,
                                    to.Offset + static_cast<std::int64_t>(written));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) ThrowSystemError(WriteAction, to.Name, done < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(done);
    }
}

SourceEnd ReadWholeSource(const FileSpan& from, std::span<unsigned char> bufferWithOneSpare) {
    const std::size_t size = bufferWithOneSpare.size() - 1;
    std::size_t filled = 0;
    while (filled < bufferWithOneSpare.size()) {
        const std::size_t wanted = bufferWithOneSpare.size() - filled;
        const std::int64_t done =
            ReadSome(from, bufferWithOneSpare.subspan(filled), static_cast<std::int64_t>(filled));
        if (done == 0) break;
        filled += static_cast<std::size_t>(done);
        // A short read of an ordinary file is its end: no second read to hear it.
        if (filled == size && static_cast<std::size_t>(done) < wanted) break;
    }
    if (filled < size) return SourceEnd::Shorter;
    return filled == size ? SourceEnd::Exact : SourceEnd::Longer;
}

SourceEnd EndAt(const FileSpan& from, std::int64_t size) {
    unsigned char probe;
    return ReadSome(from, std::span(&probe, 1), size) == 0 ? SourceEnd::Exact : SourceEnd::Longer;
}

bool ReadAllAt(const FileSpan& from, std::span<unsigned char> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const std::int64_t done =
            ReadSome(from, buffer.subspan(filled), static_cast<std::int64_t>(filled));
        if (done == 0) return false;
        filled += static_cast<std::size_t>(done);
    }
    return true;
}

constexpr std::size_t CompareChunk = std::size_t{1} << 20;

bool SameBytes(const FileSpan& source, const FileSpan& combined, std::int64_t size) {
    const auto chunkSize = static_cast<std::size_t>(std::min<std::int64_t>(size, CompareChunk));
    std::vector<unsigned char> sourceBytes(chunkSize);
    std::vector<unsigned char> combinedBytes(chunkSize);
    for (std::int64_t at = 0; at < size;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(size - at, static_cast<std::int64_t>(chunkSize)));
        const std::span sourcePart = std::span(sourceBytes).first(chunk);
        const std::span combinedPart = std::span(combinedBytes).first(chunk);
        if (!ReadAllAt({source.Fd, at, source.Name}, sourcePart) ||
            !ReadAllAt({combined.Fd, combined.Offset + at, combined.Name}, combinedPart) ||
            !std::equal(sourcePart.begin(), sourcePart.end(), combinedPart.begin())) {
            return false;
        }
        at += static_cast<std::int64_t>(chunk);
    }
    return EndAt(source, size) == SourceEnd::Exact;
}

}  // namespace modBinary
