#include "RefusedNames.h"

#include <sys/stat.h>

#include <cerrno>

#include "FileId.h"
#include "Paths.h"
#include "SystemError.h"
#include "modBinary.h"

namespace modBinary {
namespace {

// FUSE exFAT answers a name with ":" or "?" as if the folder were gone, and
// FUSE FAT one outside ASCII as if it were not allowed to write there, though
// the entry's bytes were just written there; only while the folder is still
// there is that the name's fault.
bool FolderStillThere(int folderFd, const std::string& DestFolder) {
    struct stat open;
    struct stat named;
    return ::fstat(folderFd, &open) == 0 && open.st_nlink > 0 &&
           ::stat(DestFolder.c_str(), &named) == 0 && IdOf(open) == IdOf(named);
}

// Errors that creating a plain name in a folder that is there can have for no
// other cause than the name.
bool RefusesName(int error) { return error == EINVAL || error == EILSEQ || error == ENAMETOOLONG; }

Error RefusedName(const std::string& name, const std::string& DestFolder) {
    return Error("Cannot extract " + name + ": the file system of " + DestFolder +
                 " does not allow this name.");
}

}  // namespace

std::exception_ptr WithRefusedNameWorded(const std::exception_ptr& failure, const std::string& name,
                                         int folderFd, const std::string& DestFolder) {
    try {
        std::rethrow_exception(failure);
    } catch (const SystemError& error) {
        const bool refused =
            RefusesName(error.Number) || ((error.Number == ENOENT || error.Number == EPERM) &&
                                          FolderStillThere(folderFd, DestFolder));
        if (error.Action != "create" || error.Path != JoinPath(DestFolder, name) || !refused) {
            return failure;
        }
    } catch (...) {
        return failure;
    }
    return std::make_exception_ptr(RefusedName(name, DestFolder));
}

}  // namespace modBinary
