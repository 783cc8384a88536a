/*
 * Decides whether an extracted entry may take the place of what already stands at its path. The
 * constructor collects the identities to protect once, and Check compares the existing file with
 * them, throwing at the first rule broken, so a plain return means yes.
 */
#include "ReplaceGuard.h"

#include "FileIo.h"
#include "FileKind.h"
#include "modBinary.h"

namespace modBinary {
namespace {

std::optional<FileId> RunningProgram() {
    struct stat info;
    if (!CurrentFileIo().FindRunningProgram(&info)) return std::nullopt;
    return IdOf(info);
}

// A path that lstat cannot reach, as when nothing stands there, adds nothing to the set.
std::set<FileId> Existing(const std::vector<std::string>& paths) {
    std::set<FileId> found;
    for (const std::string& path : paths) {
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0) found.insert(IdOf(info));
    }
    return found;
}

}  // namespace

// keepPrograms_ reads program_, which works because program_ is declared, and so initialized,
// before it.
ReplaceGuard::ReplaceGuard(FileId combinedFile, bool keepPrograms,
                           const std::vector<std::string>& ownFiles)
    : combinedFile_(combinedFile),
      program_(RunningProgram()),
      ownFiles_(Existing(ownFiles)),
      keepPrograms_(keepPrograms || !program_) {}

void ReplaceGuard::Check(const std::string& name, const std::string& path,
                         const struct stat& existing) const {
    const std::string refusal = "Cannot extract " + name + ": ";
    // Nothing may be written at the name unless a file or a link is there.
    if (const char* kind = NonFileKind(existing.st_mode)) {
        throw Error(refusal + kind + " stands at " + path + ".");
    }
    // This comes before links are let through, since an own file's path may itself hold a link.
    if (ownFiles_.count(IdOf(existing)) != 0) {
        throw Error(refusal + "it would replace the program's own file " + path + ".");
    }
    // A link is replaced itself, never written through, so its target is safe.
    if (!S_ISREG(existing.st_mode)) return;
    if (IdOf(existing) == combinedFile_) {
        throw Error(refusal + "it would replace the combined file being read, " + path + ".");
    }
    if (program_ && IdOf(existing) == *program_) {
        throw Error(refusal + "it would replace the running program " + path + ".");
    }
    // One execute bit of the three is enough: mode 0644 passes, 0744 is refused.
    if (keepPrograms_ && (existing.st_mode & 0111) != 0) {
        throw Error(refusal + "it would replace the program " + path + ".");
    }
}

}  // namespace modBinary
