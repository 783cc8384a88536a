#include "platform/VolumeFlags_win32.h"

namespace modBinary {
namespace {

bool SystemVolumeFlags(HANDLE folder, DWORD* flags) {
    return GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, flags, nullptr, 0);
}

}  // namespace

VolumeFlags& CurrentVolumeFlags() {
    static VolumeFlags calls{SystemVolumeFlags};
    return calls;
}

// A volume that does not say is taken to have none: the way without links works on all.
bool VolumeHasLinks(HANDLE folder) {
    DWORD flags = 0;
    return CurrentVolumeFlags().Of(folder, &flags) && (flags & FILE_SUPPORTS_HARD_LINKS);
}

}  // namespace modBinary
