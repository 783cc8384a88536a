#include "LeftoverWarnings.h"

#include "ProgramName.h"

// Said whether the command succeeded or not: the files are there either way.
LeftoverWarnings::~LeftoverWarnings() {
    for (const std::string& line : lines_)
        err_ << ProgramName << ": warning: " << modBinary::PrintableMessage(line) << '\n';
}
