#include "platform/NameClaim.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/FileIo.h"
#include "platform/PrivateName.h"

namespace modBinary {
namespace {

// The errors by which a file system says it has no links, as staging takes them.
bool NoLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK; }

bool SizedAsClaim(const FileStatus& status) {
    return status.Kind == FileKind::File &&
           status.Size == static_cast<std::int64_t>(ClaimMark.size());
}

class ProbeNames {
  public:
    explicit ProbeNames(SystemHandle folder)
        : folder_(folder),
          first_(RandomPrivateName("claim-probe-", "")),
          second_(RandomPrivateName("claim-probe-", "")) {}
    ~ProbeNames() {
        for (const std::string* name : {&first_, &second_}) {
            CurrentFileIo().UnlinkAt(folder_, name->c_str(), 0);
        }
    }
    ProbeNames(const ProbeNames&) = delete;
    ProbeNames& operator=(const ProbeNames&) = delete;

    const char* First() const { return first_.c_str(); }
    const char* Second() const { return second_.c_str(); }

  private:
    SystemHandle folder_;
    std::string first_;
    std::string second_;
};

// Whether the file at Name holds the mark, and no more.
bool HoldsClaimMark(SystemHandle folder, const std::string& name, const FileStatus& status) {
    if (!SizedAsClaim(status)) return false;
    const FileIo& io = CurrentFileIo();
    const FileHandle file(
        io.OpenToRead(folder, name.c_str(), ReadOpen::NoFollow | ReadOpen::NoWait));
    if (!file.IsOpen()) return false;
    // One byte more than the mark tells a file that grew since it was looked at.
    std::array<char, ClaimMark.size() + 1> held{};
    const std::int64_t got = io.ReadAt(file.Get(), held.data(), held.size(), 0);
    return got == static_cast<std::int64_t>(ClaimMark.size()) &&
           std::equal(ClaimMark.begin(), ClaimMark.end(), held.begin());
}

}  // namespace

std::optional<bool> FolderNeedsClaims(SystemHandle folder) {
    const FileIo& io = CurrentFileIo();
    const ProbeNames names(folder);
    const FileHandle made(io.CreateNew(folder, names.First(), 0600));
    if (!made.IsOpen()) return std::nullopt;
    if (io.RenameNoReplace(folder, names.First(), folder, names.Second()) == 0) return false;
    if (errno != EINVAL) return std::nullopt;
    if (io.LinkAt(folder, names.First(), folder, names.Second(), 0) == 0) return false;
    return NoLinks(errno);
}

// The folder is asked only once a file could be a claim.
bool LeftClaims::Is(const std::string& name, const FileStatus& status) {
    return SizedAsClaim(status) && Needed() && HoldsClaimMark(folder_, name, status);
}

bool LeftClaims::Needed() {
    if (!needed_) needed_ = FolderNeedsClaims(folder_).value_or(false);
    return *needed_;
}

}  // namespace modBinary
