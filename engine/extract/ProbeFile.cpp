/*
 * Creates an empty file under a random name, looks it up again by that name in capitals, and
 * unlinks it on destruction.
 */
#include "extract/ProbeFile.h"

#include <cctype>
#include <cerrno>

#include "platform/FileIo.h"
#include "platform/PrivateName.h"

namespace modBinary {
namespace {

constexpr int ProbeAttempts = 16;

std::string Capitals(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

ProbeFile::ProbeFile(SystemHandle folder) : folder_(folder) {
    for (int attempt = 0; attempt < ProbeAttempts && !fd_.IsOpen(); ++attempt) {
        name_ = RandomPrivateName("case-probe-", "");
        fd_ = FileHandle(CurrentFileIo().CreateNew(folder_, name_.c_str(), 0600));
        // Only a name already taken earns another random one; any other error ends the attempts
        // with fd_ closed, which Made reports.
        if (!fd_.IsOpen() && errno != EEXIST) return;
    }
}

ProbeFile::~ProbeFile() {
    if (fd_.IsOpen()) CurrentFileIo().UnlinkAt(folder_, name_.c_str(), 0);
}

std::optional<bool> ProbeFile::FoundUnderCapitals() const {
    if (!fd_.IsOpen()) return std::nullopt;
    FileStatus found;
    if (CurrentFileIo().StatusAt(folder_, Capitals(name_).c_str(), false, &found) == 0) {
        return true;
    }
    // Only ENOENT proves the capitals name nothing, as in a case-sensitive folder; other errors
    // leave the question open.
    if (errno == ENOENT) return false;
    return std::nullopt;
}

}  // namespace modBinary
