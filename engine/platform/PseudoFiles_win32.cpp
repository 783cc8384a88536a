#include "platform/PseudoFiles.h"

namespace modBinary {

// Windows has no file system whose files' sizes say nothing of their bytes.
bool PseudoFileSystems::Holds(SystemHandle, const FileId&, const FileStatus&, const std::string&) {
    return false;
}

}  // namespace modBinary
