#include "shared/LeftoverFiles.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "names/Paths.h"
#include "platform/FileIo.h"

namespace modBinary {
namespace {

constexpr std::string_view Start = ".korvanel-";
constexpr std::string_view Temporary = ".tmp";
constexpr std::string_view SetAside = ".deleting";
constexpr std::size_t HexDigits = 16;

// A run at work renames or unlinks its closed temporary within moments; one
// untouched this long is a stopped run's.
constexpr std::chrono::seconds Settled{60};

enum class Kind { None, Temporary, SetAside };

Kind KindOf(std::string_view name) {
    if (!name.starts_with(Start)) return Kind::None;
    name.remove_prefix(Start.size());
    if (name.size() < HexDigits) return Kind::None;
    for (const char c : name.substr(0, HexDigits)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return Kind::None;
    }
    name.remove_prefix(HexDigits);
    if (name == Temporary) return Kind::Temporary;
    if (name == SetAside) return Kind::SetAside;
    return Kind::None;
}

bool SettledSince(const FileStatus& status) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::seconds(status.Changed.Seconds) + Settled <
           std::chrono::duration_cast<std::chrono::seconds>(now);
}

// The same file at another of the folder's names: a source set aside by a
// second link, still at its own name.
bool AtAnotherName(SystemHandle folder, const std::string& name, const FileStatus& status,
                   const std::vector<std::string>& names) {
    if (status.Links < 2) return false;
    for (const std::string& other : names) {
        FileStatus there;
        if (other != name && CurrentFileIo().StatusAt(folder, other.c_str(), false, &there) == 0 &&
            there.Id == status.Id) {
            return true;
        }
    }
    return false;
}

std::string Named(Kind kind, const std::string& path) {
    if (kind == Kind::Temporary) {
        return path +
               " is a temporary file a stopped run of Korvanel left; when no Korvanel is "
               "running, delete it.";
    }
    return path +
           " is a source a stopped combine --delete set aside, and no combined file in view "
           "holds its bytes: if it is a file you miss, rename it back; otherwise delete it.";
}

class Leftover {
  public:
    Leftover(SystemHandle folder, const std::string& name) : folder_(folder), name_(name) {
        file_ = FileHandle(CurrentFileIo().OpenToRead(folder, name.c_str(),
                                                      ReadOpen::NoFollow | ReadOpen::NoWait));
        opened_ = file_.IsOpen() && CurrentFileIo().StatusOf(file_.Get(), &status_) == 0 &&
                  status_.Kind == FileKind::File;
    }

    bool Opened() const { return opened_; }
    const FileStatus& Status() const { return status_; }
    SystemHandle File() const { return file_.Get(); }

    // Held while it is removed, the lease keeps out any program that opens it meanwhile.
    bool NoOneElseHasItOpen() const { return CurrentFileIo().SetWriteLease(file_.Get()) == 0; }
    bool Remove() const { return CurrentFileIo().UnlinkAt(folder_, name_.c_str(), 0) == 0; }

  private:
    SystemHandle folder_;
    const std::string& name_;
    FileHandle file_;
    FileStatus status_;
    bool opened_ = false;
};

// A temporary that a run at work has closed already is about to take its name,
// or to go; one set aside is held open, and so leased, by the combine at work.
bool Redundant(Kind kind, SystemHandle folder, const std::string& name, const Leftover& file,
               const std::vector<std::string>& names, const HeldElsewhere& heldElsewhere) {
    if (kind == Kind::Temporary) return SettledSince(file.Status());
    return AtAnotherName(folder, name, file.Status(), names) ||
           (heldElsewhere && heldElsewhere(file.File(), file.Status()));
}

}  // namespace

std::vector<std::string> TidyLeftovers(SystemHandle folder, const std::string& FolderPath,
                                       const HeldElsewhere& heldElsewhere) {
    std::vector<std::string> names;
    std::vector<std::string> named;
    if (CurrentFileIo().ListNames(folder, &names) != 0) return named;
    for (const std::string& name : names) {
        const Kind kind = KindOf(name);
        if (kind == Kind::None) continue;
        const Leftover file(folder, name);
        if (!file.Opened()) continue;
        // One that a run at work still has open is left be.
        const bool leased = file.NoOneElseHasItOpen();
        if (!leased && errno == EAGAIN) continue;
        if (leased && Redundant(kind, folder, name, file, names, heldElsewhere) && file.Remove())
            continue;
        named.push_back(Named(kind, JoinPath(FolderPath, name)));
    }
    return named;
}

}  // namespace modBinary
