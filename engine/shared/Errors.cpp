// The Errors of modBinary.h, whose messages the user reads.
#include <string>

#include "modBinary.h"

namespace modBinary {
namespace {

std::string StoppedMessage(std::size_t filesDone, std::size_t fileCount) {
    if (filesDone == 0) return "Stopped; nothing was written.";
    return "Stopped after " + Grouped(filesDone) + " of " + Grouped(fileCount) + " files.";
}

}  // namespace

InvalidFileError::InvalidFileError(const std::string& detail)
    : Error(detail.empty() ? std::string(InvalidFileMessage)
                           : std::string(InvalidFileMessage) + "\n" + detail) {}

StoppedError::StoppedError(std::size_t FilesDone, std::size_t FileCount)
    : Error(StoppedMessage(FilesDone, FileCount)), FilesDone(FilesDone), FileCount(FileCount) {}

StoppedWhileDeletingError::StoppedWhileDeletingError(const std::string& OutputPath,
                                                     std::size_t FilesDeleted,
                                                     std::size_t FileCount)
    : Error("Stopped while deleting: " + OutputPath + " is complete; deleted " +
            Grouped(FilesDeleted) + " of " + Grouped(FileCount) + " files, kept the rest."),
      OutputPath(OutputPath),
      FilesDeleted(FilesDeleted),
      FileCount(FileCount) {}

ExtractFailedError::ExtractFailedError(const std::string& Reason, std::size_t FilesDone,
                                       std::size_t FileCount, ErrorKind Kind)
    : Error(Reason, Kind), FilesDone(FilesDone), FileCount(FileCount) {}

}  // namespace modBinary
