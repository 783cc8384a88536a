#include "combine/WriterCheck.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "shared/SystemError.h"

namespace modBinary {
namespace {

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

}  // namespace

WriterCheck CheckNoWriters(int folderFd, const std::string& name, const FileId& content,
                           const FileSpan& combined, std::int64_t size) {
    WriterCheck check;
    check.Lease = FileDescriptor(::openat(
        folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!check.Lease.IsOpen()) {
        check.OpenError = errno;
        return check;
    }
    struct stat info;
    if (::fstat(check.Lease.Get(), &info) != 0) {
        check.Problem = SystemReason(errno);
        return check;
    }
    // Another file at the name is for the name's own check to report.
    if (IdOf(info) != content) return check;
    // Not the file's owner, or a file system without leases, is no refusal.
    check.Leased = CurrentFileIo().SetReadLease(check.Lease.Get()) == 0;
    if (!check.Leased && errno == EAGAIN) {
        check.Problem = "a program still has it open for writing";
        return check;
    }
    // The last word, lease or none: a writer through a mapping that has closed
    // since leaves no trace in the times.
    try {
        if (!SameBytes({check.Lease.Get(), 0, name}, combined, size)) {
            check.Problem = "it changed after it was read";
        }
    } catch (const Error&) {
        check.Problem = "it could not be read again to compare it with what was combined";
    }
    return check;
}

// A breaking lease reads as the type it is broken to; one that could not be
// read is taken as broken.
bool WriterArrived(const WriterCheck& check) {
    return ::fcntl(check.Lease.Get(), F_GETLEASE) != F_RDLCK;
}

}  // namespace modBinary
