// Which files already at an entry's name an extract leaves as they were: every
// one with KeepOldFiles, every one but those the user agreed to replace with
// Replacing, none otherwise.
#pragma once

#include <set>
#include <string>

#include "modBinary.h"

namespace modBinary {

class UntouchedFiles {
  public:
    explicit UntouchedFiles(const ExtractOptions& options);

    // Whether a file found at the entry's name (as extracted) stays as it was.
    bool Untouched(const std::string& name) const;

  private:
    bool all_;
    bool onlyReplacing_;
    std::set<std::string> replacing_;
};

}  // namespace modBinary
