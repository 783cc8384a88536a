// Extracts onto folders whose file systems are not this machine's: ones that
// ignore the case of letters, that are short of space, that refuse names. The
// folder's own answers come through the seams; what it refuses or folds when a
// file takes its name, through a stand-in for link(2).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "FileDescriptor.h"
#include "FolderFileSystem.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "Windows1252.h"

using modBinary::FileIo;
using modBinary::FolderFileSystem;

namespace {

using Entries = std::vector<std::pair<std::string, Bytes>>;
using Contents = std::map<std::string, Bytes>;

// The folder whose file system a stand-in speaks for, where it needs the path.
fs::path standInFolder;

int FatMagic(int, struct statfs* info) {
    *info = {};
    info->f_type = MSDOS_SUPER_MAGIC;
    return 0;
}

int ExfatMagic(int, struct statfs* info) {
    *info = {};
    info->f_type = EXFAT_SUPER_MAGIC;
    return 0;
}

int Ext4Magic(int, struct statfs* info) {
    *info = {};
    info->f_type = EXT4_SUPER_MAGIC;
    return 0;
}

int FuseMagic(int, struct statfs* info) {
    *info = {};
    info->f_type = FUSE_SUPER_MAGIC;
    return 0;
}

int CasefoldFlag(int, unsigned* flags) {
    *flags = FS_CASEFOLD_FL;
    return 0;
}

int NoFlags(int, unsigned* flags) {
    *flags = 0;
    return 0;
}

// Blocks of 4 KiB free on the folder's file system.
std::uint64_t freeBlocks = 0;

int FreeBlocks(int, struct statvfs* info) {
    *info = {};
    info->f_bsize = info->f_frsize = 4096;
    info->f_blocks = 1 << 20;
    info->f_bavail = freeBlocks;
    return 0;
}

template <typename Change>
FolderFileSystem Answering(Change change) {
    FolderFileSystem calls = modBinary::CurrentFolderFileSystem();
    change(calls);
    return calls;
}

bool NameInFolderIgnoringCase(int folderFd, const char* name) {
    DIR* folder = ::fdopendir(::dup(folderFd));
    if (!folder) return false;
    // The copy shares its offset with the folder's descriptor, which an earlier listing moved.
    ::rewinddir(folder);
    bool found = false;
    while (const dirent* entry = ::readdir(folder))
        found = found || !::strcasecmp(entry->d_name, name);
    ::closedir(folder);
    return found;
}

// A folder that ignores letter case, though its file system says otherwise.
int LinkIgnoringCase(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                     int flags) {
    if (NameInFolderIgnoringCase(toFolderFd, to)) {
        errno = EEXIST;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// NTFS under windows_names: no name ends in a dot.
int LinkRefusingTrailingDot(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                            int flags) {
    if (std::string_view(to).ends_with('.')) {
        errno = EINVAL;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

bool HasColon(const char* name) { return std::string_view(name).find(':') != std::string::npos; }

// exFAT over FUSE: a name with a colon is not found, as if the folder were gone.
int LinkNotFindingColon(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                        int flags) {
    if (HasColon(to)) {
        errno = ENOENT;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// A name outside ASCII fails with Refusal, though other names are taken: FAT over
// FUSE does not permit it (EPERM), a file system that cannot encode it says EILSEQ.
template <int Refusal>
int LinkRefusingBeyondAscii(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                            int flags) {
    if (std::any_of(to, to + std::strlen(to), [](char c) { return (c & 0x80) != 0; })) {
        errno = Refusal;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// Names of at most 8.3 letters, as FAT without long names keeps.
int LinkRefusingLongNames(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                          int flags) {
    if (std::strlen(to) > 12) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// The folder is moved away just before a name is made in it.
int LinkAfterFolderMoved(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                         int flags) {
    std::error_code ignored;
    fs::rename(standInFolder, standInFolder.string() + ".moved", ignored);
    errno = ENOENT;
    return HasColon(to) ? -1 : ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

struct DestinationCase {
    const char* Label;
    Entries Combined;
    std::function<void(FolderFileSystem&)> Answers;  // what the folder's file system says
    std::function<void(FileIo&)> Io;                 // how it takes names
    std::function<void(const fs::path& root)> Prepare;
    bool KeepOldFiles;
    std::function<std::string(const fs::path& dest)> Expected;  // the error; "" for none
    std::function<Contents()> Left;                             // the folder's files afterwards
};

void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.Label; }

void OwnAnswers(FolderFileSystem&) {}
void OwnCalls(FileIo&) {}
void Empty(const fs::path&) {}
std::string NoError(const fs::path&) { return ""; }

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string Utf8(unsigned char byte) {
    return modBinary::DecodeWindows1252(std::string(1, char(byte)));
}

// Every Windows-1252 byte from 0x80 up, as a one-letter name holding that byte.
Entries HighLetters() {
    Entries entries;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        entries.push_back({std::string(1, char(byte)), {static_cast<unsigned char>(byte)}});
    }
    return entries;
}

// The capitals among them, each with its small twin, in the order of the capitals.
const std::vector<std::pair<unsigned char, unsigned char>>& CapitalsAndSmalls() {
    static const std::vector<std::pair<unsigned char, unsigned char>> pairs = [] {
        std::vector<std::pair<unsigned char, unsigned char>> all{
            {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
        for (unsigned char capital = 0xC0; capital <= 0xDE; ++capital) {
            if (capital != 0xD7) all.push_back({capital, capital + 0x20});
        }
        std::sort(all.begin(), all.end());
        return all;
    }();
    return pairs;
}

Contents HighLettersLeft(bool capitalsKept) {
    Contents left;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        left[Utf8(byte)] = {static_cast<unsigned char>(byte)};
    if (!capitalsKept) {
        for (const auto& [capital, small] : CapitalsAndSmalls()) left.erase(Utf8(capital));
    }
    return left;
}

std::string Entry(unsigned char byte) {
    return "\"" + Utf8(byte) + "\" (entry " + std::to_string(byte - 0x80 + 1) + ")";
}

std::string CaseMessage(const fs::path& dest, const std::string& pairs) {
    return "The file system of " + dest.string() +
           " ignores the case of letters, so entries whose names differ only in case could not"
           " all be written there: " +
           pairs + ".";
}

std::string SmallsKeptMessage(const fs::path& dest) {
    std::string pairs;
    for (const auto& [capital, small] : CapitalsAndSmalls()) {
        pairs += (pairs.empty() ? "kept " : "; kept ") + Entry(small) + ", not " + Entry(capital);
    }
    return CaseMessage(dest, pairs);
}

const Bytes eightMegabytes = PatternBytes(8 << 20, 8);

Entries NotesTwins(const Bytes& first) {
    return {{"Notes.txt", first}, {"NOTES.TXT", Text("few")}};
}

std::string UpperNotesKept(const fs::path& dest) {
    return CaseMessage(dest, "kept \"NOTES.TXT\" (entry 2), not \"Notes.txt\" (entry 1)");
}

std::string NeedAndFree(const fs::path& dest, const std::string& need, const std::string& free) {
    return "There is not enough free space in " + dest.string() +
           " for the files to extract: they need " + need + " bytes, and " + free +
           " bytes are free.";
}

void OldB(const fs::path& root) {
    WriteBytes(root / "dest" / "b", PatternBytes(20000, 2));
    // Its blocks are counted once they are allocated.
    const modBinary::FileDescriptor b(::open((root / "dest" / "b").c_str(), O_RDONLY | O_CLOEXEC));
    ::fsync(b.Get());
}

std::string RefusedName(const fs::path& dest, const std::string& name) {
    return "Cannot extract " + name + ": the file system of " + dest.string() +
           " does not allow this name.";
}

// Extracts the case's combined file, written to Input, into Dest and checks
// the error and every file the folder holds afterwards.
void ExtractAndCheck(const DestinationCase& c, const fs::path& input, const fs::path& dest) {
    WriteBytes(input, CraftValid(c.Combined));
    standInFolder = dest;
    modBinary::ExtractOptions options;
    options.KeepOldFiles = c.KeepOldFiles;
    options.Workers = 4;
    std::string error;
    {
        const modBinary::ScopedFolderFileSystem answers(Answering(c.Answers));
        const modBinary::ScopedFileIo io(ChangedIo(c.Io));
        error = ErrorOf([&] { modBinary::ExtractFiles(input.string(), dest.string(), options); });
    }
    EXPECT_EQ(error, c.Expected(dest));
    if (!fs::exists(dest)) return;
    Contents left;
    for (const std::string& name : TestFolder::NamesIn(dest)) left[name] = ReadBytes(dest / name);
    EXPECT_EQ(left, c.Left());
}

}  // namespace

class OntoAnotherFileSystem : public testing::TestWithParam<DestinationCase> {};

TEST_P(OntoAnotherFileSystem, LeavesWhatTheFolderCanHoldAndSaysWhatItCouldNot) {
    TestFolder root;
    fs::create_directory(root / "dest");
    GetParam().Prepare(root.Path());
    ExtractAndCheck(GetParam(), root / "in.kvn", root / "dest");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OntoAnotherFileSystem,
    testing::Values(
        DestinationCase{"Notes of 8 MB then NOTES of a few bytes on FAT",
                        NotesTwins(eightMegabytes),
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; }, OwnCalls, Empty, false,
                        UpperNotesKept,
                        [] {
                            return Contents{{"NOTES.TXT", Text("few")}};
                        }},
        DestinationCase{"twins in an ext4 folder that folds case", NotesTwins(Text("many")),
                        [](FolderFileSystem& fs) {
                            fs.StatFs = Ext4Magic;
                            fs.GetFlags = CasefoldFlag;
                        },
                        OwnCalls, Empty, false, UpperNotesKept,
                        [] {
                            return Contents{{"NOTES.TXT", Text("few")}};
                        }},
        DestinationCase{
            "twins on FUSE, probed, where case is kept", NotesTwins(Text("many")),
            [](FolderFileSystem& fs) { fs.StatFs = FuseMagic; }, OwnCalls, Empty, false, NoError,
            [] {
                return Contents{{"NOTES.TXT", Text("few")}, {"Notes.txt", Text("many")}};
            }},
        DestinationCase{"the 128 high letters where case is kept", HighLetters(), OwnAnswers,
                        OwnCalls, Empty, false, NoError, [] { return HighLettersLeft(true); }},
        DestinationCase{"the 128 high letters on exFAT", HighLetters(),
                        [](FolderFileSystem& fs) { fs.StatFs = ExfatMagic; }, OwnCalls, Empty,
                        false, SmallsKeptMessage, [] { return HighLettersLeft(false); }},
        DestinationCase{"keeping old files, twins on FAT", NotesTwins(Text("many")),
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; }, OwnCalls, Empty, true,
                        UpperNotesKept,
                        [] {
                            return Contents{{"NOTES.TXT", Text("few")}};
                        }},
        DestinationCase{"keeping old files, twins and an old file on FAT",
                        {{"Notes.txt", Text("many")}, {"NOTES.TXT", Text("few")}, {"old", {'2'}}},
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; },
                        OwnCalls,
                        [](const fs::path& root) { WriteText(root / "dest" / "old", "kept"); },
                        true,
                        [](const fs::path& dest) {
                            return UpperNotesKept(dest) + " Left 1 file in " + dest.string() +
                                   " as it was, since it already existed: old.";
                        },
                        [] {
                            return Contents{{"NOTES.TXT", Text("few")}, {"old", Text("kept")}};
                        }},
        DestinationCase{"keeping old files, twins where case folds unsaid",
                        NotesTwins(Text("many")),
                        [](FolderFileSystem& fs) {
                            fs.StatFs = Ext4Magic;
                            fs.GetFlags = NoFlags;
                        },
                        [](FileIo& io) { io.LinkAt = LinkIgnoringCase; }, Empty, true,
                        [](const fs::path& dest) {
                            return CaseMessage(
                                dest, "kept \"Notes.txt\" (entry 1), not \"NOTES.TXT\" (entry 2)");
                        },
                        [] {
                            return Contents{{"Notes.txt", Text("many")}};
                        }},
        DestinationCase{"space short",
                        {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}},
                        [](FolderFileSystem& fs) {
                            freeBlocks = 10;
                            fs.StatVfs = FreeBlocks;
                        },
                        OwnCalls,
                        Empty,
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "40,960"); },
                        [] { return Contents{}; }},
        DestinationCase{"space short by whole blocks",
                        {{"a", {'1'}}, {"b", {'2'}}},
                        [](FolderFileSystem& fs) {
                            freeBlocks = 1;
                            fs.StatVfs = FreeBlocks;
                        },
                        OwnCalls,
                        Empty,
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "8,192", "4,096"); },
                        [] { return Contents{}; }},
        DestinationCase{
            "space enough once a replaced file gives its blocks back",
            {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 3)}},
            [](FolderFileSystem& fs) {
                freeBlocks = 8;
                fs.StatVfs = FreeBlocks;
            },
            OwnCalls,
            OldB,
            false,
            NoError,
            [] {
                return Contents{{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 3)}};
            }},
        DestinationCase{"space short where the replaced file has another link",
                        {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 3)}},
                        [](FolderFileSystem& fs) {
                            freeBlocks = 8;
                            fs.StatVfs = FreeBlocks;
                        },
                        OwnCalls,
                        [](const fs::path& root) {
                            OldB(root);
                            fs::create_hard_link(root / "dest" / "b", root / "b elsewhere");
                        },
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "32,768"); },
                        [] {
                            return Contents{{"b", PatternBytes(20000, 2)}};
                        }},
        DestinationCase{"a trailing dot on NTFS",
                        {{"a", {'1'}}, {"IMG_2024010112.", {'2'}}, {"c", {'3'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkRefusingTrailingDot; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "IMG_2024010112."); },
                        [] {
                            return Contents{{"a", {'1'}}};
                        }},
        DestinationCase{"a colon on exFAT over FUSE",
                        {{"a:b", {'1'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkNotFindingColon; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "a:b"); },
                        [] { return Contents{}; }},
        DestinationCase{"a name outside ASCII on FAT over FUSE",
                        {{"a", {'1'}}, {"caf\xe9", {'2'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkRefusingBeyondAscii<EPERM>; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "caf\xc3\xa9"); },
                        [] {
                            return Contents{{"a", {'1'}}};
                        }},
        DestinationCase{"a name outside ASCII the file system cannot encode",
                        {{"a", {'1'}}, {"caf\xe9", {'2'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkRefusingBeyondAscii<EILSEQ>; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "caf\xc3\xa9"); },
                        [] {
                            return Contents{{"a", {'1'}}};
                        }},
        DestinationCase{"a name too long for 8.3",
                        {{"a", {'1'}}, {"holiday photos", {'2'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkRefusingLongNames; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "holiday photos"); },
                        [] {
                            return Contents{{"a", {'1'}}};
                        }},
        DestinationCase{"a colon where the folder is gone",
                        {{"a:b", {'1'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkAfterFolderMoved; },
                        Empty,
                        false,
                        [](const fs::path& dest) {
                            return "Cannot create " + (dest / "a:b").string() +
                                   ": No such file or directory.";
                        },
                        [] { return Contents{}; }}),
    ByLabel());

namespace {

bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string FirstLineOf(const std::string& command) {
    std::string line;
    if (FILE* output = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, output)) line = buffer;
        ::pclose(output);
    }
    if (line.ends_with('\n')) line.pop_back();
    return line;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// An exFAT image on a loop device, mounted through FUSE as a desktop mounts a stick.
class ExfatStick {
  public:
    explicit ExfatStick(const fs::path& folder)
        : image_(folder / "stick.img"), Mount(folder / "stick") {
        if (::geteuid() != 0) {
            Unavailable = "a loop device needs root";
            return;
        }
        if (!fs::exists("/dev/fuse") ||
            !Succeeds("command -v mkfs.exfat mount.exfat-fuse losetup")) {
            Unavailable = "no FUSE exFAT here (scripts/install-deps test installs it)";
            return;
        }
        WriteBytes(image_, {});
        fs::resize_file(image_, 32 << 20);
        fs::create_directory(Mount);
        if (!Succeeds("mkfs.exfat " + Quoted(image_))) {
            Unavailable = "mkfs.exfat failed";
            return;
        }
        device_ = FirstLineOf("losetup --find --show " + Quoted(image_));
        if (device_.empty() || !Succeeds("mount.exfat-fuse " + device_ + " " + Quoted(Mount))) {
            Unavailable = "cannot mount an exFAT image here";
        }
    }
    ~ExfatStick() {
        if (!device_.empty()) {
            Succeeds("umount " + Quoted(Mount));
            Succeeds("losetup --detach " + device_);
        }
    }
    ExfatStick(const ExfatStick&) = delete;
    ExfatStick& operator=(const ExfatStick&) = delete;

  private:
    fs::path image_;
    std::string device_;

  public:
    fs::path Mount;
    std::string Unavailable;  // why there is no stick; empty when there is
};

}  // namespace

// The same cases on the real thing: the file system's own folding, refusals and
// probe, with nothing standing in. What is left is all there is: no probe stays.
class OntoAnExfatStick : public testing::TestWithParam<DestinationCase> {};

TEST_P(OntoAnExfatStick, LeavesWhatTheStickCanHoldAndSaysWhatItCouldNot) {
    TestFolder root;
    const ExfatStick stick(root.Path());
    if (!stick.Unavailable.empty()) GTEST_SKIP() << stick.Unavailable;
    ExtractAndCheck(GetParam(), root / "in.kvn", stick.Mount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OntoAnExfatStick,
    testing::Values(DestinationCase{"Notes of 8 MB then NOTES of a few bytes",
                                    NotesTwins(eightMegabytes), OwnAnswers, OwnCalls, Empty, false,
                                    UpperNotesKept,
                                    [] {
                                        return Contents{{"NOTES.TXT", Text("few")}};
                                    }},
                    DestinationCase{"the 128 high letters", HighLetters(), OwnAnswers, OwnCalls,
                                    Empty, false, SmallsKeptMessage,
                                    [] { return HighLettersLeft(false); }},
                    DestinationCase{"keeping old files, twins", NotesTwins(Text("many")),
                                    OwnAnswers, OwnCalls, Empty, true, UpperNotesKept,
                                    [] {
                                        return Contents{{"NOTES.TXT", Text("few")}};
                                    }},
                    DestinationCase{"a colon",
                                    {{"a", {'1'}}, {"a:b", {'2'}}},
                                    OwnAnswers,
                                    OwnCalls,
                                    Empty,
                                    false,
                                    [](const fs::path& dest) { return RefusedName(dest, "a:b"); },
                                    [] {
                                        return Contents{{"a", {'1'}}};
                                    }}),
    ByLabel());
