// Deleting the names of a source of a combine only while no program may still
// write it, and only while its bytes are those the combined file holds. How a
// writer is kept out or told of differs by system.
//
// On Linux the kernel grants a read lease only while no one has the file open
// for writing, by a writable descriptor or a shared writable mapping, and while
// the lease is held a new writer's open breaks it and waits. Every name of the
// file is set aside, by a second link where the file system links, before the
// lease is looked at, so that a writer at any of them keeps the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// A name of the source, in a folder open for as long as the removal lasts.
struct NameToDelete {
    SystemHandle Folder;
    std::string Name;
};

// What became of a name.
struct NameOutcome {
    bool Deleted = false;
    bool MoveFailed = false;     // kept where it was: it could not be moved aside
    bool WriterArrived = false;  // kept: a program opened it for writing meanwhile
    int Error = 0;               // kept: why the system would not move or delete it
    // Not back at its own name: the name it is kept under in its folder, and
    // whether that is because another file took its own meanwhile.
    std::string KeptAs;
    bool NameTaken = false;
};

class SourceRemoval {
  public:
    // Holds nothing: the names are deleted as they are, as a link's are, whose
    // deletion leaves the file it leads to whole for any writer.
    SourceRemoval() = default;
    // Holds the file Name in the folder, which must be Content.
    SourceRemoval(SystemHandle folder, const std::string& name, const FileId& content);

    // Why the name could not be opened (an errno code), or 0.
    int OpenError() const { return openError_; }
    // Why the file must not be deleted.
    const std::optional<std::string>& Problem() const { return problem_; }
    // The held file, open for reading, when its bytes are to be compared with
    // what the combined file holds of them before it goes.
    std::optional<SystemHandle> ToCompare() const {
        if (!compared_) return std::nullopt;
        return held_.Get();
    }

    // Deletes the names, each of them the held file's and unchanged since it was
    // read, unless a writer arrived meanwhile. An outcome for each, in order.
    std::vector<NameOutcome> Delete(const std::vector<NameToDelete>& names);

  private:
    FileHandle held_;  // released when closed
    bool leased_ = false;
    bool compared_ = false;
    int openError_ = 0;
    std::optional<std::string> problem_;
};

}  // namespace modBinary
