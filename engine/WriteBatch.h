// Small sources' bytes, gathered so that they reach the output in a few large
// writes rather than one write each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteTransfer.h"

namespace modBinary {

class WriteBatch {
  public:
    WriteBatch(int outputFd, const std::string& outputName);

    // Reads the source's Count bytes, to be written at Offset of the output,
    // and whether it held exactly that many.
    SourceEnd Add(const FileSpan& source, std::int64_t count, std::int64_t offset);
    // Writes what was gathered; due before anything else is written.
    void Flush();

  private:
    int outputFd_;
    const std::string& outputName_;
    std::int64_t offset_ = 0;
    std::vector<unsigned char> bytes_;
};

}  // namespace modBinary
