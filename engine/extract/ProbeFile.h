// An empty file of our own that asks a folder what it does with names.
#pragma once

#include <optional>
#include <string>

#include "modBinary.h"

namespace modBinary {

// Named ".korvanel-case-probe-" and 16 hex digits (letter case was the first
// question it asked): longer than any stored
// name, so no entry ever extracts under it, and saying whose it is, so that one
// a kill left behind is taken neither for an extracted file nor, by -k or a
// later run, for the user's. Removed as soon as it has answered, whatever
// happens meanwhile.
class ProbeFile {
  public:
    explicit ProbeFile(SystemHandle folder);
    ~ProbeFile();
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;

    // Whether the folder took the file.
    bool Made() const { return fd_.IsOpen(); }

    // Nothing when the folder would not take the file or the lookup failed otherwise.
    // No one else makes a name so random: whatever answers to its capitals is
    // our file, though FUSE may number the two spellings as two files.
    std::optional<bool> FoundUnderCapitals() const;

  private:
    SystemHandle folder_;
    std::string name_;
    FileHandle fd_;
};

}  // namespace modBinary
