/*
 * Collects, at construction, the identities of the files an extract must not replace, then judges
 * each entry by its name and by what stands at its path. Files are compared by FileId, so the same
 * file is recognised whatever path led to it. Refusals are thrown; only MayWrite can also answer
 * that an entry is to be skipped.
 */
#include "extract/ReplaceGuard.h"

#include <algorithm>

#include "extract/StartupFilesAtRisk.h"
#include "names/Paths.h"
#include "names/StartupNames.h"
#include "platform/FileIo.h"

namespace modBinary {
namespace {

std::optional<FileId> RunningProgram() {
    FileStatus info;
    if (!CurrentFileIo().FindRunningProgram(&info)) return std::nullopt;
    return info.Id;
}

// A path with no status adds nothing, so an own file that does not exist yet is guarded only by
// its name, through NamesOf and CheckName.
std::set<FileId> Existing(const std::vector<std::string>& paths) {
    std::set<FileId> found;
    for (const std::string& path : paths) {
        if (const auto info = StatusOfPath(path, false)) found.insert(info->Id);
    }
    return found;
}

std::vector<std::string> NamesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(SplitLast(path).Name);
    return names;
}

// What keeps an entry from a program's folder would not keep it from another folder.
[[noreturn]] void Refuse(const std::string& name, const std::string& reason) {
    throw Error("Cannot extract " + name + ": " + reason + ".", ErrorKind::Guarded);
}

std::string PutsWhereProgramsRead(const std::string& path, bool replaces) {
    return (replaces ? "it would replace " : "it would make ") + path +
           ", which programs read when they start";
}

}  // namespace

// Members are initialised in the order the class declares them: programs_ reads program_, and
// inHomeFolder_ reads startupFiles_, so those declarations must keep their order.
ReplaceGuard::ReplaceGuard(FileId combinedFile, SystemHandle folderFd,
                           const ExtractOptions& options)
    : combinedFile_(combinedFile),
      program_(RunningProgram()),
      ownFiles_(Existing(options.OwnFiles)),
      ownNames_(NamesOf(options.OwnFiles)),
      programFolder_(options.ProgramFolder),
      programs_(options.KeepPrograms || !program_ ? std::optional<ProgramFiles>(folderFd)
                                                  : std::nullopt),
      startupFiles_(options.GuardStartupFiles),
      inHomeFolder_(startupFiles_ && IsHomeFolder(folderFd, startupFiles_->HomeFolder)) {}

void ReplaceGuard::CheckName(const std::string& name, const std::string& DestFolder) const {
    if (!programFolder_) return;
    if (const std::string why = WhyProgramFolderRefuses(name, ownNames_); !why.empty())
        Refuse(name, "it would land in the program's folder " + DestFolder + ", and " + why);
}

// The test of startupFiles_ has to come first, because Agreed dereferences it. An entry at risk
// that the user has not agreed to is skipped with LeaveOthersOut and refused without it.
bool ReplaceGuard::MayWrite(const std::string& name, const std::string& path, bool replaces) const {
    if (!startupFiles_ || Agreed(name) || !PutsStartupFileAtRisk(name, replaces, inHomeFolder_))
        return true;
    if (startupFiles_->LeaveOthersOut) return false;
    Refuse(name, PutsWhereProgramsRead(path, replaces));
}

// Nothing here can report a skipped entry, so a false from MayWrite becomes a refusal; a caller
// that wants the entry left out must ask MayWrite first. A link gets only the own-file and startup
// tests.
void ReplaceGuard::Check(const std::string& name, const std::string& path,
                         const FileStatus& existing) const {
    const std::string refusal = "Cannot extract " + name + ": ";
    // Nothing may be written at the name unless a file or a link is there.
    if (const char* kind = NonFileKind(existing.Kind)) {
        throw Error(refusal + kind + " stands at " + path + ".");
    }
    if (ownFiles_.count(existing.Id) != 0)
        Refuse(name, "it would replace the program's own file " + path);
    // A link there is what a shell reads as much as a file is.
    if (!MayWrite(name, path, true)) Refuse(name, PutsWhereProgramsRead(path, true));
    // A link is replaced itself, never written through, so its target is safe.
    if (existing.Kind != FileKind::File) return;
    if (existing.Id == combinedFile_) {
        throw Error(refusal + "it would replace the combined file being read, " + path + ".");
    }
    if (program_ && existing.Id == *program_)
        Refuse(name, "it would replace the running program " + path);
    if (programs_ && programs_->IsProgram(name, existing))
        Refuse(name, "it would replace the program " + path);
}

// Matches the whole name exactly, letter case included.
bool ReplaceGuard::Agreed(const std::string& name) const {
    return std::ranges::find(startupFiles_->Agreed, name) != startupFiles_->Agreed.end();
}

}  // namespace modBinary
