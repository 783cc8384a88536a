// The combined-file engine: packs ordinary files into one combined file and
// unpacks it again. The one header the front ends include: what they call, and
// the words for files they share with the engine. Standard C++ only; the system
// is reached below, in the engine's platform room. Every failure is an Error.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modBinary {

// An open file, folder, pipe or terminal as the system names it: a descriptor
// on POSIX systems, a HANDLE on Windows.
#ifdef _WIN32
using SystemHandle = void*;
#else
using SystemHandle = int;
#endif

// Owns one SystemHandle and closes it.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(SystemHandle handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid())) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (IsOpen()) CloseHandle(handle_);
    }

    SystemHandle Get() const { return handle_; }
    bool IsOpen() const { return handle_ != Invalid(); }
    // Closes now and returns what closing said (0, or -1 with errno set), which
    // can report lost writes.
    int Close() { return CloseHandle(std::exchange(handle_, Invalid())); }

    static SystemHandle Invalid();

  private:
    static int CloseHandle(SystemHandle handle);
    SystemHandle handle_ = Invalid();
};

// A file's identity: the same device and index are the same file, whatever its name.
struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    auto operator<=>(const FileId&) const = default;
};

enum class FileKind { File, Folder, Link, Fifo, Socket, Device, Other };

struct FileTime {
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;
    bool operator==(const FileTime&) const = default;
};

// What the file system says of a file, in the same words on every system.
struct FileStatus {
    FileId Id;
    FileKind Kind = FileKind::Other;
    std::int64_t Size = 0;
    std::int64_t AllocatedBytes = 0;  // what it takes on the disk
    std::uint64_t Links = 0;
    FileTime Modified;
    // Any change of its bytes or attributes sets it, and no program can set it back.
    FileTime Changed;
    std::uint32_t Permissions = 0;  // the POSIX mode bits below the kind
    std::uint32_t Owner = 0;        // the user's number
};

// What stands at Path, following a link or not. Unset when nothing can be
// looked at there, with Error (if given) set to the errno code why.
std::optional<FileStatus> StatusOfPath(const std::string& Path, bool FollowLinks,
                                       int* Error = nullptr);

// "a folder", "a FIFO", "a socket" or "a device"; null for a file, a link or
// anything else: the words every refusal of a non-file uses.
const char* NonFileKind(FileKind Kind);

// The system's words for an errno code, as messages end with them.
std::string SystemReason(int Error);

inline constexpr std::size_t HeaderSize = 6;
inline constexpr std::size_t EntrySize = 24;
inline constexpr std::size_t EntryNameLength = 16;
// 24 * 1365 + 7 is the largest directory end that fits the 16-bit field.
inline constexpr std::int64_t MaxEntryCount = 1365;
inline constexpr std::int64_t MaxTotalLength = 2147483647;

struct FileHeader {
    std::int16_t EntryCount = 0;
    std::int32_t TotalLength = 0;
};

struct FileEntry {
    std::int32_t DataSize = 0;
    std::int32_t DataPosition = 0;  // 1-based offset of the first data byte
    // Windows-1252 bytes: "\" and the bare name, cut or space-filled to 16.
    std::array<char, EntryNameLength> EntryName{};
};

// What a front end treats apart among failures, whatever their words say.
enum class ErrorKind {
    Other,
    // An entry kept from its name for what the destination holds there: a
    // program, the program's own file, or a name read when a program starts.
    // Another destination would take it.
    Guarded,
    // A name the destination's file system does not take: elsewhere it would go.
    NameRefused,
    // An extract that wrote every other entry and left the files already at
    // some names as they were, as KeepOldFiles or Replacing asked: no failure
    // to a user who chose to keep them.
    Untouched,
};

// Every failure of the engine. what() is one or more whole sentences for the user.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& What, ErrorKind Kind = ErrorKind::Other)
        : std::runtime_error(What), kind_(Kind) {}
    ErrorKind Kind() const { return kind_; }

  private:
    ErrorKind kind_;
};

// A file that is not a combined file. The first line of what() is always
// "This is not a valid file format."; a second line may say what is wrong.
class InvalidFileError : public Error {
  public:
    explicit InvalidFileError(const std::string& detail = {});
};

inline constexpr const char* InvalidFileMessage = "This is not a valid file format.";

// Where a long command is; EntryIndex counts from 0.
struct Progress {
    std::int64_t BytesDone = 0;
    std::int64_t TotalBytes = 0;
    std::size_t EntryIndex = 0;
    std::size_t EntryCount = 0;
    std::string EntryName;  // the file's bare name, UTF-8 where the file system's bytes are
    // In the one report that ends the entry: its bytes are all through and, when
    // extracting, its file is in place.
    bool EntryDone = false;
    // A combine's output is complete and on disk and its sources are being deleted:
    // EntryIndex and EntryCount then count the files to delete, EntryName the next.
    bool Deleting = false;
};

// Hears how a combine or an extract goes and may stop it. Called on the threads
// that run the command, one call at a time; it must not call the engine back.
class ProgressObserver {
  public:
    virtual ~ProgressObserver() = default;
    // Once, before anything is written.
    virtual void Started(std::int64_t TotalBytes, std::size_t EntryCount) = 0;
    // At each entry's start and end, and at least every 1 MiB between.
    virtual void Progressed(const Progress& Now) = 0;
    // Asked wherever progress is reported; true stops the command.
    virtual bool StopRequested() = 0;
};

// A command stopped at its observer's request: not a failure, but nothing more
// was done. A stopped combine leaves everything as it was.
class StoppedError : public Error {
  public:
    StoppedError(std::size_t FilesDone, std::size_t FileCount);
    std::size_t FilesDone;  // entries extracted in full; 0 for a combine
    std::size_t FileCount;
};

// A combine stopped while it deleted its sources: the combined file is complete
// and on disk, the sources not yet deleted stay in place. Neither success nor a plain stop.
class StoppedWhileDeletingError : public Error {
  public:
    StoppedWhileDeletingError(const std::string& OutputPath, std::size_t FilesDeleted,
                              std::size_t FileCount);
    std::string OutputPath;
    std::size_t FilesDeleted;
    std::size_t FileCount;
};

// An extract that failed part way: what() says why. The entries extracted in
// full before the failure are in place and stay.
class ExtractFailedError : public Error {
  public:
    ExtractFailedError(const std::string& Reason, std::size_t FilesDone, std::size_t FileCount,
                       ErrorKind Kind = ErrorKind::Other);
    std::size_t FilesDone;
    std::size_t FileCount;
};

// What stood at a combine's output when the user was asked whether to replace it.
struct OutputSeen {
    bool Exists = false;
    FileId Id;
    bool operator==(const OutputSeen&) const = default;
};

// What a combine into OutputPath would replace now, for CombineOptions::AskedAbout.
OutputSeen SeeOutput(const std::string& OutputPath);

// What stopped runs of ours left in the folders a command works in, looked for
// as it starts: a temporary that no program has open and that has not changed
// for a minute, and a source a combine --delete set aside whose bytes are still
// at its name or in the combined file being extracted, are removed; each other
// one that no program has open gets a line here, with what to do, for a front
// end to show. Null: they are left unsaid.
using LeftoverLines = std::vector<std::string>;

struct CombineOptions {
    bool DeleteAfter = false;
    ProgressObserver* Observer = nullptr;
    // In the output's folder and the sources'.
    LeftoverLines* Leftovers = nullptr;
    // What the user agreed to replace, or was told stood nowhere: the combine
    // refuses to replace any other file. Unset when no one was asked.
    std::optional<OutputSeen> AskedAbout;
};

// Packs FilePaths[i] + FileNames[i] (which starts with "\") for every i, in order,
// into OutputPath; with DeleteAfter, removes the sources once the output is safe on disk,
// and refuses, before anything is written, files whose names would collide.
void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, bool DeleteAfter);
void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, const CombineOptions& Options);

// Where the user is asked before an extract puts a file where programs read it
// when they start (see FindStartupFilesAtRisk).
struct StartupFileGuard {
    std::string HomeFolder;           // where a new hidden file is such a file too
    std::vector<std::string> Agreed;  // the names, as extracted, that may be so written
    // Any other such entry is left out, whatever is at its name left as it was;
    // otherwise it is refused before anything is written.
    bool LeaveOthersOut = false;
};

struct ExtractOptions {
    // Never replace a file that has an execute bit: the destination holds programs.
    bool KeepPrograms = false;
    // Paths of the program's own files in the destination, such as its user guide,
    // which no entry may replace.
    std::vector<std::string> OwnFiles;
    // The destination is the program's own folder: an entry named as a file the
    // program, Qt or the system's loader reads there, hidden, or named as one of
    // OwnFiles is refused before anything is written.
    bool ProgramFolder = false;
    // Unset, such files are replaced as any other.
    std::optional<StartupFileGuard> GuardStartupFiles;
    // Leave a file already at an entry's name as it is; the call then ends with
    // an Error that names each one, once the other entries are out.
    bool KeepOldFiles = false;
    // The names, as extracted, whose files the user agreed to replace: a file
    // found at any other entry's name is left as it is, as with KeepOldFiles,
    // so that one that turned up after the user was asked is safe too. Unset,
    // files are replaced as said above.
    std::optional<std::vector<std::string>> Replacing;
    // Indexes into the listing of the entries to extract, in any order; all when empty.
    std::vector<std::size_t> Only;
    ProgressObserver* Observer = nullptr;
    // Entries written at once; 0 picks as many as pay, at most 8 and the CPUs.
    unsigned Workers = 0;
    // In the destination.
    LeftoverLines* Leftovers = nullptr;
};

// A file listed as FileNames[Entry] that would come back under another name
// than its own: the stored name is cut to 15 characters, a character it cannot
// hold becomes "_", or the extension is cut off with the rest.
struct ChangedName {
    std::size_t Entry = 0;    // index into FileNames
    std::string ExtractedAs;  // UTF-8
};

// A file listed as FileNames[Entry] whose stored name Windows file systems, and
// the USB sticks formatted for them, would not take.
struct RefusedOnWindows {
    std::size_t Entry = 0;  // index into FileNames
    std::string StoredAs;   // UTF-8
    std::string Reason;     // "it ends with a dot"; several are joined with "; "
};

// Entries of different files that would be extracted under one name (letter
// case aside): all but the last of each group would be lost on extraction.
struct NameCollision {
    std::string Name;                  // as the first of them is extracted
    std::vector<std::size_t> Entries;  // indexes into FileNames, in order
};

// What a combine of these files would do to their names, each list in list
// order, for a front end to tell the user before anything is written. Names
// that would not extract at all are in none: CheckCombine refuses them.
struct NameFindings {
    std::vector<NameCollision> Collisions;  // the same file listed twice is none
    std::vector<ChangedName> Changed;
    std::vector<RefusedOnWindows> WindowsRefuses;
};

NameFindings LookAtNames(const std::vector<std::string>& FilePaths,
                         const std::vector<std::string>& FileNames);

// A readable list of the groups: "copyright" (3 entries), "README" (2 entries) and 4 more.
std::string DescribeCollisions(const std::vector<NameCollision>& Collisions);

// Refuses, with the Error CombineFiles would give, everything a combine of these
// files would refuse before writing: names, counts, sizes, sources that are not
// files and, with DeleteAfter, names that collide. Writes nothing.
void CheckCombine(const std::vector<std::string>& FilePaths,
                  const std::vector<std::string>& FileNames, bool DeleteAfter);

// Recreates every entry of CombinedPath as a file directly inside DestFolder.
// What stands in the way of an entry, and too little free space, is refused
// before the first file is written. On a folder that ignores letter case, names
// that differ only in case are one name: the last is written, and the call ends
// with an Error naming the others once the rest are out.
void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder);
void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                  const ExtractOptions& Options);

// An entry that would replace a file programs read when they start (a hidden
// file, a shell's or a desktop's startup file), or make a hidden file in the
// home folder: a stranger's code at the next login.
struct StartupFileAtRisk {
    std::size_t Entry;      // index into the listing: the last entry of its name
    std::string FileName;   // as extracted
    std::string Path;       // in the destination
    bool Replaces = false;  // a file stands at the name now
};

// Of the entries Only names (all when empty), in list order, each name once.
// HomeFolder may be empty. Reads the combined file as ExtractFiles does, and
// throws as it would for a file it would not extract.
std::vector<StartupFileAtRisk> FindStartupFilesAtRisk(const std::string& CombinedPath,
                                                      const std::string& DestFolder,
                                                      const std::vector<std::size_t>& Only,
                                                      const std::string& HomeFolder);

// What stands now at the name of an entry that an extract into a folder would
// write, for a front end to ask the user before anything is replaced.
struct FileAtName {
    std::size_t Entry = 0;  // index into the listing: the last entry of its name
    std::string FileName;   // as extracted
    std::string Path;       // in the destination
    // What stands there, not following a link; unset where nothing does.
    std::optional<FileStatus> Existing;
    // It puts a startup file at risk (see StartupFileAtRisk).
    bool StartupFile = false;
};

// Of the entries Only names (all when empty), in list order, each name once:
// those whose name is taken now, and those that would make a hidden file in
// the home folder. HomeFolder may be empty. Reads the combined file as
// ExtractFiles does, and throws as it would for a file it would not extract.
std::vector<FileAtName> LookAtDestination(const std::string& CombinedPath,
                                          const std::string& DestFolder,
                                          const std::vector<std::size_t>& Only,
                                          const std::string& HomeFolder);

// Writes the bytes of the given entries (indexes into the listing), in the order
// given, to an open file, pipe or terminal.
void WriteEntries(const std::string& CombinedPath, const std::vector<std::size_t>& Entries,
                  SystemHandle Output, ProgressObserver* Observer = nullptr);

// The name a file listed as FileName ("\" and its bare name) is extracted under
// once stored (UTF-8), or nothing when the stored name would not extract at all.
std::optional<std::string> ExtractedName(std::string_view FileName);

// One entry of a validated combined file, with the name it is extracted under (UTF-8).
struct ListedEntry {
    FileEntry Entry;
    std::string FileName;
};

// The name an entry is stored under, as a user reads it: its field less the
// leading "\" and the spaces that fill it (UTF-8). Where it is not the
// listing's FileName, the entry comes back under another name than it shows.
std::string StoredName(const FileEntry& Entry);

struct CombinedListing {
    FileHeader Header;
    std::vector<ListedEntry> Entries;
};

// Reads and validates the header and directory, exactly as ExtractFiles does.
CombinedListing ListFiles(const std::string& CombinedPath);

// One separator between folder and name, as every path the engine makes is
// joined; a folder that already ends in one gets no second.
std::string JoinPath(const std::string& Folder, const std::string& Name);

// A path's folder ("." when it has none, the root itself for a root) and its
// last component, as the system writes paths: the window splits them so too.
struct SplitPath {
    std::string Folder;
    std::string Name;
};
SplitPath SplitLast(const std::string& Path);

// The path of a listed file: its folder joined with its stored name, less the leading "\".
std::string SourcePath(const std::string& Folder, const std::string& FileName);

// The characters of the 8-bit set names are stored in, for bytes that are not
// UTF-8 (as older systems wrote text): every byte maps to a character; the five
// undefined bytes map to the C1 controls of the same value, as Windows does.
std::string DecodeWindows1252(std::string_view Bytes);

// Readies the process for a command of many files before it starts threads of
// its own: the table of open descriptors grows at once to what the limit
// allows, since growing it later, while threads share it, makes every thread
// wait. Needed nowhere else; costs nothing where there is no such table.
void GrowDescriptorTable();

// Numbers and lists as every message, the engine's and the front ends', shows them.
// Digits in groups of three, "7,340,032,396", so that a large number reads at a glance.
std::string Grouped(std::int64_t Number);

// How a list's items are joined: Between any two, Last before the final one
// of a list shown whole, More before the count of those left out.
struct ListJoining {
    std::string_view Between;
    std::string_view Last;
    std::string_view More;
};

inline constexpr ListJoining JoinedWithAnd{", ", " and ", " and "};       // a, b and c
inline constexpr ListJoining JoinedWithOr{", ", " or ", " or "};          // a, b or c
inline constexpr ListJoining JoinedWithCommas{", ", ", ", " and "};       // a, b, c
inline constexpr ListJoining JoinedWithSemicolons{"; ", "; ", "; and "};  // a; b; c
inline constexpr ListJoining JoinedWithLines{"\n", "\n", "\nand "};       // a line each

// A combined file may bring hundreds of names, and a message that lists them
// all no longer fits a window.
inline constexpr std::size_t ListedItems = 10;

// The first Shown items, then how many more there are: "a, b and 598 more".
std::string ListedUpTo(const std::vector<std::string>& Items, const ListJoining& Joining,
                       std::size_t Shown = ListedItems);

// A name from a combined file, the file system or the command line, made safe
// to print on one line, as both front ends print names: control characters
// (C0, DEL and C1) would break the line or drive the terminal, and bytes that
// are not UTF-8 would garble it, so all of them are shown as \xNN. The result
// holds none of them, so a second pass changes nothing.
std::string PrintableName(const std::string& utf8Name);

// A whole message, which may carry any name: every line made printable. Only the
// invalid-file message has a line of its own for its detail; any other line
// break comes from a name and is shown as \x0A.
std::string PrintableMessage(const std::string& message);

}  // namespace modBinary
