// Moving byte runs between open files, in bounded chunks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "modBinary.h"

namespace modBinary {

// One side of a transfer; Name is what a failure message calls the file.
struct FileSpan {
    SystemHandle Fd;
    std::int64_t Offset;
    const std::string& Name;
};

// Copies up to this size go through our memory: setting up the kernel's copy
// would cost more than it saves.
inline constexpr std::int64_t SmallCopy = std::int64_t{64} << 10;

class EntryProgress;

// The pipe through which the kernel copies, opened at the first copy that needs
// it and kept for those after: one copy after another on one thread share it.
// A copy that fails may leave bytes in it, so a failure ends its use.
class KernelPipe {
  public:
    // False when the system gives no pipe; it is not asked again.
    bool Open();
    SystemHandle ReadEnd() const { return readEnd_.Get(); }
    SystemHandle WriteEnd() const { return writeEnd_.Get(); }
    std::int64_t Chunk() const { return chunk_; }

  private:
    FileHandle readEnd_;
    FileHandle writeEnd_;
    std::int64_t chunk_ = 0;
    bool refused_ = false;
};

// Copies Count bytes and returns how many were copied: fewer only when the
// source ended first.
std::int64_t CopyBytes(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       EntryProgress& progress, KernelPipe& pipe);
// The same through a pipe of its own.
std::int64_t CopyBytes(const FileSpan& from, const FileSpan& to, std::int64_t count,
                       EntryProgress& progress);

// Copies Count bytes to the current position of a file, pipe or terminal.
void CopyToStream(const FileSpan& from, SystemHandle toFd, const std::string& toName,
                  std::int64_t count, EntryProgress& progress);

void WriteAllAt(const FileSpan& to, std::span<const unsigned char> bytes);

// How a file's bytes compared with the size it was opened at.
enum class SourceEnd { Exact, Shorter, Longer };

// Fills all but the last byte of the buffer and looks one byte further, in a
// single read where the file allows it.
SourceEnd ReadWholeSource(const FileSpan& from, std::span<unsigned char> bufferWithOneSpare);

// Whether the file ends at Size or still has bytes there.
SourceEnd EndAt(const FileSpan& from, std::int64_t size);

// Whether Source holds exactly Size bytes, the same as Combined holds from its offset.
bool SameBytes(const FileSpan& source, const FileSpan& combined, std::int64_t size);

// Fills the whole buffer or returns false when the file ends first.
bool ReadAllAt(const FileSpan& from, std::span<unsigned char> buffer);

}  // namespace modBinary
