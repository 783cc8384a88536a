/*
 * Tells a program by its execute bits and, where the file system does not keep modes, by its first
 * bytes as well.
 */
#include "extract/ProgramFiles.h"

#include <array>
#include <string_view>

#include "platform/FileIo.h"
#include "platform/FolderFacts.h"

namespace modBinary {
namespace {

// Split in two because a hex escape swallows every hex digit after it, and "E" is one.
constexpr std::string_view ElfStart =
    "\x7f"
    "ELF";
constexpr std::string_view ScriptStart = "#!";

bool StartsAsProgram(SystemHandle folder, const std::string& name) {
    const FileIo& io = CurrentFileIo();
    const FileHandle file(
        io.OpenToRead(folder, name.c_str(), ReadOpen::NoFollow | ReadOpen::NoWait));
    if (!file.IsOpen()) return true;
    std::array<char, ElfStart.size()> start{};
    const std::int64_t got = io.ReadAt(file.Get(), start.data(), start.size(), 0);
    if (got < 0) return true;
    const std::string_view read(start.data(), static_cast<std::size_t>(got));
    // A file shorter than ElfStart gives a shorter view, so a bare "#!" still matches and an empty
    // file matches neither.
    return read.starts_with(ElfStart) || read.starts_with(ScriptStart);
}

}  // namespace

ProgramFiles::ProgramFiles(SystemHandle folder)
    : folder_(folder), keepsModes_(FileSystemKeepsModes(folder)) {}

bool ProgramFiles::IsProgram(const std::string& name, const FileStatus& existing) const {
    if ((existing.Permissions & 0111) == 0) return false;
    return keepsModes_ || StartsAsProgram(folder_, name);
}

}  // namespace modBinary
