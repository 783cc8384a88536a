#include "DeviceReadBack.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "ByteTransfer.h"
#include "FileDescriptor.h"
#include "FileId.h"
#include "FileIo.h"
#include "SystemError.h"
#include "WorkerPool.h"

namespace modBinary {
namespace {

// A multiple of any page and block size, so direct reads may use it as it is.
constexpr std::int64_t Chunk = std::int64_t{2} << 20;
constexpr std::int64_t MaxReaders = 4;
constexpr std::size_t DirectAlignment = 4096;

struct FreeAligned {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using AlignedBuffer = std::unique_ptr<unsigned char[], FreeAligned>;

AlignedBuffer NewAligned(std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(std::aligned_alloc(DirectAlignment, size));
    if (!bytes) throw std::bad_alloc();
    return AlignedBuffer(bytes);
}

class Mapping {
  public:
    Mapping(int fd, std::int64_t offset, std::size_t size)
        : size_(size),
          at_(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset))) {}
    ~Mapping() {
        if (at_ != MAP_FAILED) ::munmap(at_, size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // False when any page is in memory, or when that cannot be told.
    bool NoneResident() const {
        if (at_ == MAP_FAILED) return false;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident((size_ + page - 1) / page);
        if (::mincore(at_, size_, resident.data()) != 0) return false;
        return std::none_of(resident.begin(), resident.end(),
                            [](unsigned char page) { return page & 1; });
    }

  private:
    std::size_t size_;
    void* at_;
};

// Drops the run's pages, flushed already, and tells whether they went: a file
// system that keeps files in memory, or another program's mapping, keeps them.
bool DropCached(int fd, std::int64_t offset, std::size_t size) {
    if (::posix_fadvise(fd, offset, static_cast<off_t>(size), POSIX_FADV_DONTNEED) != 0) {
        return false;
    }
    return Mapping(fd, offset, size).NoneResident();
}

// Reads past the end of the file in whole blocks, as direct reads must.
bool ReadDirect(int directFd, std::int64_t offset, std::span<unsigned char> buffer,
                std::size_t wanted, const std::string& path) {
    const std::size_t whole = (wanted + DirectAlignment - 1) / DirectAlignment * DirectAlignment;
    std::size_t filled = 0;
    while (filled < wanted) {
        const ssize_t done = CurrentFileIo().ReadAt(directFd, buffer.data() + filled,
                                                    whole - filled, offset + filled);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) ThrowSystemError("read", path, errno);
        if (done == 0) return false;
        filled += static_cast<std::size_t>(done);
    }
    return true;
}

// The same file as Fd, for direct reads; closed where the file system refuses them.
FileDescriptor OpenDirect(int fd, int folderFd, const std::string& name) {
    FileDescriptor direct(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECT | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened;
    struct stat original;
    if (direct.IsOpen() && (::fstat(direct.Get(), &opened) != 0 || ::fstat(fd, &original) != 0 ||
                            IdOf(opened) != IdOf(original))) {
        direct.Close();
    }
    return direct;
}

// One reader's contiguous run of the file, chunk by chunk.
bool RangeReadsBack(int fd, int folderFd, const std::string& name, const std::string& path,
                    std::int64_t from, std::int64_t to) {
    std::vector<unsigned char> written(static_cast<std::size_t>(std::min(to - from, Chunk)));
    AlignedBuffer onDisk = NewAligned(static_cast<std::size_t>(Chunk));
    FileDescriptor direct;
    for (std::int64_t at = from; at < to; at += Chunk) {
        const auto length = static_cast<std::size_t>(std::min(to - at, Chunk));
        const std::span writtenPart = std::span(written).first(length);
        const std::span diskPart = std::span(onDisk.get(), length);
        if (!ReadAllAt({fd, at, path}, writtenPart)) return false;
        bool read = false;
        if (DropCached(fd, at, length)) {
            read = ReadAllAt({fd, at, path}, diskPart);
        } else {
            if (!direct.IsOpen()) direct = OpenDirect(fd, folderFd, name);
            // Where neither will do, the file system holds the file in memory only.
            read = direct.IsOpen()
                       ? ReadDirect(direct.Get(), at, std::span(onDisk.get(), Chunk), length, path)
                       : ReadAllAt({fd, at, path}, diskPart);
        }
        if (!read || !std::equal(writtenPart.begin(), writtenPart.end(), diskPart.begin())) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A disk answers several reads at once faster than one after another.
bool ReadsBackFromDisk(int fd, int folderFd, const std::string& name, const std::string& path,
                       std::int64_t size) {
    const std::int64_t chunks = (size + Chunk - 1) / Chunk;
    WorkerPool readers(
        UsefulThreads(static_cast<unsigned>(std::clamp<std::int64_t>(chunks, 1, MaxReaders))));
    const std::int64_t ranges = std::min<std::int64_t>(chunks, MaxReaders);
    const std::int64_t chunksPerRange = ranges > 0 ? (chunks + ranges - 1) / ranges : 0;
    std::vector<char> readsBack(static_cast<std::size_t>(ranges), 0);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(ranges));
    readers.Run(static_cast<std::size_t>(ranges), [&](std::size_t range) {
        const std::int64_t from = static_cast<std::int64_t>(range) * chunksPerRange * Chunk;
        const std::int64_t to = std::min(size, from + chunksPerRange * Chunk);
        try {
            readsBack[range] = from >= to || RangeReadsBack(fd, folderFd, name, path, from, to);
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
