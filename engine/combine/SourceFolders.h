// The folders that sources are read from, each known by its identity from the
// first time it is opened, so that a source is deleted in the very folder it was
// read from even when a path comes to name another folder meanwhile.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "modBinary.h"

namespace modBinary {

struct OpenedFolder {
    SystemHandle Folder = FileHandle::Invalid();  // valid until the next Open
    FileId Id{};
    std::string Problem;  // why it could not be opened, when Folder is invalid
    bool IsOpen() const { return Folder != FileHandle::Invalid(); }
};

class SourceFolders {
  public:
    explicit SourceFolders(std::size_t maxOpen) : maxOpen_(maxOpen) {}
    OpenedFolder Open(const std::string& path);
    // Whether the path now leads to another folder than the one known by it:
    // the folder was deleted and made again, or moved and another put there.
    bool Replaced(const std::string& path) const;
    // Sources may come from more folders than a process may hold open: past
    // MaxOpen, every descriptor is closed, to be reopened and checked on use.
    void Trim();

  private:
    struct Folder {
        FileHandle Fd;
        FileId Id{};
    };

    std::map<std::string, Folder> folders_;
    std::size_t maxOpen_;
    std::size_t openCount_ = 0;
};

}  // namespace modBinary
