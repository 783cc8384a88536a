// Whether a file an extract would replace is a program.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

class ProgramFiles {
  public:
    explicit ProgramFiles(SystemHandle folder);

    // Where the file system keeps modes, any file with an execute bit is one.
    // Where it shows every file as executable, one is what the system would run:
    // an ELF file or a script; one that cannot be read is taken for one.
    bool IsProgram(const std::string& name, const FileStatus& existing) const;

  private:
    SystemHandle folder_;
    bool keepsModes_;
};

}  // namespace modBinary
