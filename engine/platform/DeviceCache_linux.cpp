/*
 * Gets reads past the page cache on Linux, either by dropping cached pages or by opening the file
 * for direct reads. Dropping is a request the kernel may leave undone, so a short-lived mapping of
 * the same range then shows whether pages stayed. A direct handle is kept only if it proves to be
 * the same file. Where the system gives no clear answer, the result is false or a closed handle.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/DeviceCache.h"
#include "platform/FileSystemTypes_linux.h"
#include "platform/PosixStatus.h"

namespace modBinary {
namespace {

class Mapping {
  public:
    // mmap fails for a size of 0 or an offset that is no multiple of the page size; NoneResident
    // then answers false. The mapped memory is not read here, as that would bring the pages back.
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
        // One byte for each page, rounded up: 5000 bytes in pages of 4096 need (5000 + 4095) /
        // 4096 = 2.
        std::vector<unsigned char> resident((size_ + page - 1) / page);
        if (::mincore(at_, size_, resident.data()) != 0) return false;
        // mincore defines only the lowest bit of each byte, so the others are masked off.
        return std::none_of(resident.begin(), resident.end(),
                            [](unsigned char page) { return page & 1; });
    }

  private:
    std::size_t size_;
    void* at_;
};

}  // namespace

bool DropCached(SystemHandle fd, std::int64_t offset, std::size_t size) {
    // Returns an error number, not -1, and success doesn't mean that the pages went.
    if (::posix_fadvise(fd, offset, static_cast<off_t>(size), POSIX_FADV_DONTNEED) != 0) {
        return false;
    }
    return Mapping(fd, offset, size).NoneResident();
}

FileHandle OpenDirect(SystemHandle fd, SystemHandle folderFd, const std::string& name) {
    FileHandle direct(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECT | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened;
    struct stat original;
    // The name may by now belong to another file, so device and inode are compared; both fstat
    // calls must succeed before their results are used.
    if (direct.IsOpen() && (::fstat(direct.Get(), &opened) != 0 || ::fstat(fd, &original) != 0 ||
                            IdOf(opened) != IdOf(original))) {
        direct.Close();
    }
    return direct;
}

// Where the system cannot tell the alignment, none is vouched for.
bool DirectReadsReachDevice(SystemHandle fd) {
    struct statfs system;
    if (::fstatfs(fd, &system) != 0 || (system.f_type != Ext4 && system.f_type != Xfs)) {
        return false;
    }
#ifdef HAVE_STATX_DIOALIGN
    struct statx info;
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself. The mask tells whether
    // the alignment fields were filled in at all.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0 ||
        !(info.stx_mask & STATX_DIOALIGN)) {
        return false;
    }
    // An alignment of 512 fits, since 4096 is a multiple of it; 8192 does not, nor does 0, which
    // means no direct reads.
    const auto fits = [](std::uint32_t alignment) {
        return alignment > 0 && DirectAlignment % alignment == 0;
    };
    return fits(info.stx_dio_mem_align) && fits(info.stx_dio_offset_align);
#else
    return false;
#endif
}

}  // namespace modBinary
