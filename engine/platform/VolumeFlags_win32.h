// What the volume of an open folder says of itself (GetVolumeInformationByHandleW's
// flags), behind a seam so that tests can stand in for a stick's.
#pragma once

#include <windows.h>

namespace modBinary {

struct VolumeFlags {
    // False, with the flags untouched, where the volume does not say.
    bool (*Of)(HANDLE folder, DWORD* flags);
};

// The call in force; the system's own unless a test replaced it.
VolumeFlags& CurrentVolumeFlags();

// Whether files there may have more than one name (FAT and exFAT have one only).
bool VolumeHasLinks(HANDLE folder);

// Replaces the call for the lifetime of the object.
class ScopedVolumeFlags {
  public:
    explicit ScopedVolumeFlags(const VolumeFlags& replacement) : saved_(CurrentVolumeFlags()) {
        CurrentVolumeFlags() = replacement;
    }
    ~ScopedVolumeFlags() { CurrentVolumeFlags() = saved_; }
    ScopedVolumeFlags(const ScopedVolumeFlags&) = delete;
    ScopedVolumeFlags& operator=(const ScopedVolumeFlags&) = delete;

  private:
    VolumeFlags saved_;
};

}  // namespace modBinary
