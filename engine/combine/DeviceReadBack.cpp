#include "combine/DeviceReadBack.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "modBinary.h"
#include "platform/DeviceCache.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"
#include "shared/WorkerPool.h"

namespace modBinary {
namespace {

// A multiple of any page and block size, so direct reads may use it as it is.
constexpr std::int64_t Chunk = std::int64_t{2} << 20;
constexpr std::int64_t MaxReaders = 4;

struct FreeAligned {
    void operator()(unsigned char* bytes) const {
        ::operator delete[](bytes, std::align_val_t{DirectAlignment});
    }
};
using AlignedBuffer = std::unique_ptr<unsigned char[], FreeAligned>;

// Aligned by the language itself: Windows' C runtime has no aligned_alloc.
AlignedBuffer NewAligned(std::size_t size) {
    return AlignedBuffer(
        static_cast<unsigned char*>(::operator new[](size, std::align_val_t{DirectAlignment})));
}

// Reads past the end of the file in whole blocks, as direct reads must.
bool ReadDirect(SystemHandle directFd, std::int64_t offset, std::span<unsigned char> buffer,
                std::size_t wanted, const std::string& path) {
    const std::size_t whole = (wanted + DirectAlignment - 1) / DirectAlignment * DirectAlignment;
    std::size_t filled = 0;
    while (filled < wanted) {
        const std::int64_t done = CurrentFileIo().ReadAt(directFd, buffer.data() + filled,
                                                         whole - filled, offset + filled);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) ThrowSystemError("read", path, errno);
        if (done == 0) return false;
        filled += static_cast<std::size_t>(done);
    }
    return true;
}

// Where the system cannot tell the alignment, none is vouched for.
// One reader's way to the device. Direct reads, where they reach it, leave the
// file's cached pages for the comparison of each source before its deletion;
// elsewhere a chunk's pages are dropped and read anew, or read past the cache
// where they will not go.
class DeviceReader {
  public:
    DeviceReader(SystemHandle fd, SystemHandle folderFd, const std::string& name,
                 const std::string& path, bool directFirst)
        : fd_(fd), folderFd_(folderFd), name_(name), path_(path), directFirst_(directFirst) {}

    // Fills the start of Chunk-sized Buffer with Length bytes at At.
    bool Read(std::int64_t at, std::size_t length, std::span<unsigned char> buffer) {
        if (directFirst_ && OpenDirectOnce()) {
            return ReadDirect(direct_.Get(), at, buffer, length, path_);
        }
        if (DropCached(fd_, at, length)) return ReadAllAt({fd_, at, path_}, buffer.first(length));
        if (OpenDirectOnce()) return ReadDirect(direct_.Get(), at, buffer, length, path_);
        // Where neither will do, the file system holds the file in memory only.
        return ReadAllAt({fd_, at, path_}, buffer.first(length));
    }

  private:
    bool OpenDirectOnce() {
        if (!directTried_) direct_ = OpenDirect(fd_, folderFd_, name_);
        directTried_ = true;
        return direct_.IsOpen();
    }

    SystemHandle fd_;
    SystemHandle folderFd_;
    const std::string& name_;
    const std::string& path_;
    bool directFirst_;
    bool directTried_ = false;
    FileHandle direct_;
};

// One reader's contiguous run of the file, chunk by chunk.
bool RangeReadsBack(SystemHandle fd, DeviceReader& device, const std::string& path,
                    std::int64_t from, std::int64_t to) {
    std::vector<unsigned char> written(static_cast<std::size_t>(std::min(to - from, Chunk)));
    AlignedBuffer onDisk = NewAligned(static_cast<std::size_t>(Chunk));
    for (std::int64_t at = from; at < to; at += Chunk) {
        const auto length = static_cast<std::size_t>(std::min(to - at, Chunk));
        const std::span writtenPart = std::span(written).first(length);
        if (!ReadAllAt({fd, at, path}, writtenPart) ||
            !device.Read(at, length, std::span(onDisk.get(), Chunk)) ||
            !std::equal(writtenPart.begin(), writtenPart.end(), onDisk.get())) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A disk answers several reads at once faster than one after another.
bool ReadsBackFromDisk(SystemHandle fd, SystemHandle folderFd, const std::string& name,
                       const std::string& path, std::int64_t size) {
    const std::int64_t chunks = (size + Chunk - 1) / Chunk;
    WorkerPool readers(
        UsefulThreads(static_cast<unsigned>(std::clamp<std::int64_t>(chunks, 1, MaxReaders))));
    const std::int64_t ranges = std::min<std::int64_t>(chunks, MaxReaders);
    const std::int64_t chunksPerRange = ranges > 0 ? (chunks + ranges - 1) / ranges : 0;
    std::vector<char> readsBack(static_cast<std::size_t>(ranges), 0);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(ranges));
    const bool directFirst = DirectReadsReachDevice(fd);
    readers.Run(static_cast<std::size_t>(ranges), [&](std::size_t range) {
        const std::int64_t from = static_cast<std::int64_t>(range) * chunksPerRange * Chunk;
        const std::int64_t to = std::min(size, from + chunksPerRange * Chunk);
        try {
            DeviceReader device(fd, folderFd, name, path, directFirst);
            readsBack[range] = from >= to || RangeReadsBack(fd, device, path, from, to);
        } catch (...) {
            failures[range] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return std::all_of(readsBack.begin(), readsBack.end(), [](char good) { return good != 0; });
}

}  // namespace modBinary
