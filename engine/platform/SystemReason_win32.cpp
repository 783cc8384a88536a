#include <cstring>

#include "modBinary.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

struct Reason {
    int Error;
    const char* Words;
};

// The words the Linux build gives, so that a message reads the same on both;
// the C runtime of Windows words some of them otherwise.
constexpr Reason Reasons[] = {
    {ENOENT, "No such file or directory"},
    {EACCES, "Permission denied"},
    {EEXIST, "File exists"},
    {EINVAL, "Invalid argument"},
    {ENAMETOOLONG, "File name too long"},
    {ENOSPC, "No space left on device"},
    {ENOMEM, "Cannot allocate memory"},
    {EBADF, "Bad file descriptor"},
    {EPIPE, "Broken pipe"},
    {EOPNOTSUPP, "Operation not supported"},
    {ENOTEMPTY, "Directory not empty"},
    {EXDEV, "Invalid cross-device link"},
    {EMFILE, "Too many open files"},
    {EIO, "Input/output error"},
    {ELOOP, "Too many levels of symbolic links"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {EBUSY, "Device or resource busy"},
    {EROFS, "Read-only file system"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EPERM, "Operation not permitted"},
    {EFBIG, "File too large"},
    {ENOSYS, "Function not implemented"},
    {EINTR, "Interrupted system call"},
};

}  // namespace

std::string SystemReason(int Error) {
    if (std::string kept = KeptWin32Words(Error); !kept.empty()) return kept;
    for (const Reason& reason : Reasons) {
        if (reason.Error == Error) return reason.Words;
    }
    return std::strerror(Error);
}

}  // namespace modBinary
