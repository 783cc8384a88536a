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
#include <stdexcept>
#include <string_view>

#include "CaseNames.h"
#include "ChildProcess.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "format/Windows1252.h"
#include "modBinary.h"
#include "platform/FolderFileSystem.h"

using modBinary::FileIo;
using modBinary::FolderFileSystem;

namespace {

using Entries = std::vector<std::pair<std::string, Bytes>>;
using Contents = std::map<std::string, Bytes>;

// The folder whose file system a stand-in speaks for, where it needs the path.
fs::path standInFolder;

// Answers in place of fstatfs: the descriptor is ignored, and each field is zero but the type. The
// extract can then act as it would on FAT while its files really go to the test's own folder,
// whose links and listings still follow that folder's rules.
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

// The ext4 type alone does not settle whether case is kept, since a folder there folds names only
// if it carries the casefold flag. The cases that use this answer therefore set GetFlags too, to
// CasefoldFlag or to NoFlags.
int Ext4Magic(int, struct statfs* info) {
    *info = {};
    info->f_type = EXT4_SUPER_MAGIC;
    return 0;
}

// FUSE's type does not tell which file system lies behind it, so it leaves open whether letter
// case is kept.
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

// Reads freeBlocks at the time of the call, so a case sets that number in its Answers before the
// extract asks. Ten free blocks, for example, are 10 * 4,096 = 40,960 bytes, and the same number
// is given for root and for other users.
int FreeBlocks(int, struct statvfs* info) {
    *info = {};
    info->f_bsize = info->f_frsize = 4096;
    info->f_blocks = 1 << 20;
    info->f_bavail = info->f_bfree = freeBlocks;
    return 0;
}

// Of 20 blocks free, all but one kept for root, as ext4 keeps 5 % of its blocks.
int KeptForRoot(int, struct statvfs* info) {
    // Takes the block size and the total from FreeBlocks, then replaces both counts of free
    // blocks, so what an earlier case left in freeBlocks has no effect. Root may use 20 * 4,096 =
    // 81,920 bytes, anyone else 4,096.
    FreeBlocks(0, info);
    info->f_bfree = 20;
    info->f_bavail = 1;
    return 0;
}

// FAT32 through FUSE, which counts no blocks at all.
int NoBlocksCounted(int, struct statvfs* info) {
    *info = {};
    // The total and the free counts stay zero from the line above. A total of zero is what tells
    // "not counted" from "full", where the total would be above zero.
    info->f_bsize = info->f_frsize = 1024;
    return 0;
}

int BtrfsMagic(int, struct statfs* info) {
    *info = {};
    info->f_type = BTRFS_SUPER_MAGIC;
    return 0;
}

// The two option strings differ in compress=zstd:3 alone, so a difference in outcome between the
// two btrfs cases can come from nothing else.
std::string CompressingMount(int) { return "rw,relatime,compress=zstd:3,space_cache=v2"; }
std::string PlainMount(int) { return "rw,relatime,space_cache=v2"; }

// Every extent of the file is shared with another, as a reflinked copy's are.
int AllShared(int fd, struct fiemap* map) {
    // The real size on disk is needed, because the one extent reported below has to cover the
    // whole of the file's allocated space.
    struct stat info;
    if (::fstat(fd, &info) != 0) return -1;
    // A walk over the extents asks again from where the last one ended. Only a walk that starts at
    // offset 0 gets the extent; a later start gets none, so the walk ends.
    map->fm_mapped_extents = map->fm_start == 0 ? 1 : 0;
    if (map->fm_mapped_extents == 1) {
        map->fm_extents[0] = {};
        // st_blocks counts units of 512 bytes whatever the block size of the file system: five
        // blocks of 4 KiB show as 40, and 40 * 512 = 20,480 bytes.
        map->fm_extents[0].fe_length = static_cast<std::uint64_t>(info.st_blocks) * 512;
        map->fm_extents[0].fe_flags = FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_LAST;
    }
    return 0;
}

// These replace the question of who is running, not the rights of the process: the writes
// themselves are still made as the user who runs the tests.
std::uint32_t Root() { return 0; }
std::uint32_t OrdinaryUser() { return 1000; }

// FAT32 through FUSE answers a full disk so.
std::int64_t WriteNotPermitted(int, const void*, std::size_t, std::int64_t) {
    // EPERM and not ENOSPC, so nothing in the error number itself says that the disk is full.
    errno = EPERM;
    return -1;
}

// Starts from the calls now in force and lets Change replace some of them, so a case names only
// the answers it cares about and the rest still come from the real folder. The result takes effect
// only once it is given to a ScopedFolderFileSystem.
template <typename Change>
FolderFileSystem Answering(Change change) {
    FolderFileSystem calls = modBinary::CurrentFolderFileSystem();
    change(calls);
    return calls;
}

// Lists a copy of the descriptor, because closedir closes the one it was given and the caller's
// must stay open. A folder that cannot be listed counts as not holding the name. In the C locale
// strcasecmp folds ASCII letters only, which is enough for the Notes.txt twins used with it.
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
    // EEXIST is what linkat itself gives for a name that is taken, so the caller sees a refusal it
    // could get from a real folder. With Notes.txt there, a link to NOTES.TXT is refused although
    // the folder beneath would accept it.
    if (NameInFolderIgnoringCase(toFolderFd, to)) {
        errno = EEXIST;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// NTFS under windows_names: no name ends in a dot.
int LinkRefusingTrailingDot(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                            int flags) {
    // Looks only at the name to be made. The name linked from may end as it likes, and names
    // without a final dot go on to the real linkat.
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
    // This is the same error that a missing folder gives, though here the folder is still in
    // place. LinkAfterFolderMoved gives it with the folder truly gone, and the two cases expect
    // different messages.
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
    // Masking the top bit works whether char is signed or not, where a comparison with 0x80 would
    // not. Names arrive here as UTF-8, in which each byte of a letter outside ASCII has that bit:
    // the entry's byte 0xE9 comes as 0xC3 0xA9.
    if (std::any_of(to, to + std::strlen(to), [](char c) { return (c & 0x80) != 0; })) {
        errno = Refusal;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// Names of at most 8.3 letters, as FAT without long names keeps.
int LinkRefusingLongNames(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                          int flags) {
    // Eight letters, a dot and three more make 12. Only the length is checked, not where the dot
    // stands: "holiday photos" has 14 characters and is refused.
    if (std::strlen(to) > 12) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// The folder is moved away just before a name is made in it.
int LinkAfterFolderMoved(int fromFolderFd, const char* from, int toFolderFd, const char* to,
                         int flags) {
    // A second call finds the folder already moved, so a failed rename must pass quietly and not
    // throw.
    std::error_code ignored;
    fs::rename(standInFolder, standInFolder.string() + ".moved", ignored);
    // Set after the rename, which may change errno itself. A name with a colon then fails with
    // this error. Another name is still linked, since the open descriptor keeps leading to the
    // folder under its new name.
    errno = ENOENT;
    return HasColon(to) ? -1 : ::linkat(fromFolderFd, from, toFolderFd, to, flags);
}

// One extract with what it should say and leave. The cases fill the fields by position, so their
// order matters, and a new field belongs at the end with a default, as AsOrdinaryUser has.
// Expected and Left are functions because the error names a folder known only at run time, and so
// that contents are built only when the case runs.
struct DestinationCase {
    const char* Label;
    // The order counts: messages number the entries from 1, and which of two twins is kept depends
    // on which comes later.
    Entries Combined;
    std::function<void(FolderFileSystem&)> Answers;  // what the folder's file system says
    std::function<void(FileIo&)> Io;                 // how it takes names
    // Gets the folder above dest, so it can put things beside dest as well as in it.
    // ExtractAndCheck does not call this; the test has to do so first.
    std::function<void(const fs::path& root)> Prepare;
    bool KeepOldFiles;
    std::function<std::string(const fs::path& dest)> Expected;  // the error; "" for none
    std::function<Contents()> Left;                             // the folder's files afterwards
    // The extract runs as nobody, the folder's files belonging to others: as root only.
    bool AsOrdinaryUser = false;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as DestinationCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.Label; }

// Changes nothing, so the real folder answers. OwnCalls does the same for how names are taken and
// bytes are written.
void OwnAnswers(FolderFileSystem&) {}
void OwnCalls(FileIo&) {}
void Empty(const fs::path&) {}
std::string NoError(const fs::path&) { return ""; }

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Entries hold names as Windows-1252 bytes, while files on disk and error messages carry them in
// UTF-8. Expected names above ASCII therefore go through the same decoder as the program's.
std::string Utf8(unsigned char byte) {
    return modBinary::DecodeWindows1252(std::string(1, char(byte)));
}

// Every Windows-1252 byte from 0x80 up, as a one-letter name holding that byte.
Entries HighLetters() {
    Entries entries;
    // The counter is an int because an unsigned char could never pass 0xFF, and the loop would not
    // end. Entry relies on this order: the byte 0x80 is entry 1 and 0xFF is entry 128.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        entries.push_back({std::string(1, char(byte)), {static_cast<unsigned char>(byte)}});
    }
    return entries;
}

// The capitals among them, each with its small twin, in the order of the capitals.
const std::vector<std::pair<unsigned char, unsigned char>>& CapitalsAndSmalls() {
    static const std::vector<std::pair<unsigned char, unsigned char>> pairs = [] {
        // These four pairs do not follow the rule of the loop below, in which a small letter lies
        // 0x20 above its capital.
        std::vector<std::pair<unsigned char, unsigned char>> all{
            {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
        for (unsigned char capital = 0xC0; capital <= 0xDE; ++capital) {
            // 0xD7 is the multiplication sign and 0xF7 the division sign, which are not a pair of
            // letters. The loop thus adds 31 - 1 = 30 pairs, which with the four above makes 34.
            if (capital != 0xD7) all.push_back({capital, capital + 0x20});
        }
        // SmallsKeptMessage names the first ten in this order: 0x8A, 0x8C, 0x8E and 0x9F, then
        // 0xC0 to 0xC5.
        std::sort(all.begin(), all.end());
        return all;
    }();
    return pairs;
}

// In each pair the small letter has the higher byte and so is the later entry, the one kept where
// case is ignored. That leaves 128 - 34 = 94 files; where case is kept all 128 remain.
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
    // Turns the byte back into its place in HighLetters: 0x8A gives 0x8A - 0x80 + 1, which is
    // entry 11, and its twin 0x9A is entry 27.
    return "\"" + Utf8(byte) + "\" (entry " + std::to_string(byte - 0x80 + 1) + ")";
}

// Adds the final full stop itself, so pairs must come without one.
std::string CaseMessage(const fs::path& dest, const std::string& pairs) {
    return "The file system of " + dest.string() +
           " ignores the case of letters, so entries whose names differ only in case could not"
           " all be written there: " +
           pairs + ".";
}

// Of the 34 pairs, the first ten are named and the rest counted.
std::string SmallsKeptMessage(const fs::path& dest) {
    std::string pairs;
    for (std::size_t i = 0; i < 10; ++i) {
        const auto& [capital, small] = CapitalsAndSmalls()[i];
        // The separator goes before each pair but the first, so the text can be followed directly
        // by "; and 24 more". That count is written out there: 34 pairs less the ten named.
        pairs += (pairs.empty() ? "kept " : "; kept ") + Entry(small) + ", not " + Entry(capital);
    }
    return CaseMessage(dest, pairs + "; and 24 more");
}

// Three digits with leading zeros make the names sort as the numbers do, which matters where a
// message lists the first ten files. The buffer holds 15 characters, so stems must stay short.
std::string Numbered(const char* stem, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", stem, number);
    return name;
}

// Twins by the hundred, "t000" then "T000" and so on: the last of each pair is kept.
constexpr int ManyTwins = 600;

Entries ManyTwinPairs() {
    Entries entries;
    // Pair i becomes entries 2i + 1 and 2i + 2, which ManyTwinsMessage counts on: t000 is entry 1
    // and T000 entry 2, while t009 is entry 19 and T009 entry 20. The contents differ too, so that
    // a kept name holding the other twin's bytes would be noticed.
    for (int i = 0; i < ManyTwins; ++i) {
        entries.push_back({Numbered("t", i), Text("small")});
        entries.push_back({Numbered("T", i), Text("capital")});
    }
    return entries;
}

std::string ManyTwinsMessage(const fs::path& dest) {
    std::string pairs;
    // Ten pairs are named and 600 - 10 = 590 counted. The 590 is written as text below, so it has
    // to change together with ManyTwins.
    for (int i = 0; i < 10; ++i) {
        pairs += (pairs.empty() ? "kept \"" : "; kept \"") + Numbered("T", i) + "\" (entry " +
                 std::to_string(2 * i + 2) + "), not \"" + Numbered("t", i) + "\" (entry " +
                 std::to_string(2 * i + 1) + ")";
    }
    return CaseMessage(dest, pairs + "; and 590 more");
}

Contents CapitalsOfManyTwins() {
    Contents left;
    for (int i = 0; i < ManyTwins; ++i) left[Numbered("T", i)] = Text("capital");
    return left;
}

// One name in each of its eight spellings; the last is kept.
Entries EightSpellings() {
    Entries entries;
    for (const char* spelling : {"abc", "abC", "aBc", "aBC", "Abc", "AbC", "ABc", "ABC"}) {
        // Each spelling is its own content. The file left must therefore hold "ABC", which shows
        // that the last entry's bytes were kept and not only its name.
        entries.push_back({spelling, Text(spelling)});
    }
    return entries;
}

constexpr int ManyKept = 30;

void ManyOldFiles(const fs::path& root) {
    // Uses the same names as ManyNewFiles but other contents, so what is left shows that no old
    // file was overwritten.
    for (int i = 0; i < ManyKept; ++i) WriteText(root / "dest" / Numbered("f", i), "old");
}

Entries ManyNewFiles() {
    Entries entries;
    for (int i = 0; i < ManyKept; ++i) entries.push_back({Numbered("f", i), Text("new")});
    return entries;
}

Contents ManyOldFilesLeft() {
    Contents left;
    for (int i = 0; i < ManyKept; ++i) left[Numbered("f", i)] = Text("old");
    return left;
}

// Exactly 8,388,608 bytes. The size makes the first twin slow to write, so the tiny second one can
// be ready long before it; the later entry must still be the one kept.
const Bytes eightMegabytes = PatternBytes(8 << 20, 8);

Entries NotesTwins(const Bytes& first) {
    return {{"Notes.txt", first}, {"NOTES.TXT", Text("few")}};
}

std::string UpperNotesKept(const fs::path& dest) {
    return CaseMessage(dest, "kept \"NOTES.TXT\" (entry 2), not \"Notes.txt\" (entry 1)");
}

// Takes both amounts as text with their commas, so the cases check how numbers are written as well
// as what they are.
std::string NeedAndFree(const fs::path& dest, const std::string& need, const std::string& free) {
    return "There is not enough free space in " + dest.string() +
           " for the files to extract: they need " + need + " bytes, and " + free +
           " bytes are free.";
}

void OldB(const fs::path& root) {
    // The entry that replaces this file has pattern 3 and the same length, so the contents alone
    // show whether the old or the new b is there. Its 20,000 bytes take five blocks of 4 KiB.
    WriteBytes(root / "dest" / "b", PatternBytes(20000, 2));
    // Its blocks are counted once they are allocated.
    const modBinary::FileHandle b(::open((root / "dest" / "b").c_str(), O_RDONLY | O_CLOEXEC));
    ::fsync(b.Get());
}

// Neither root, who owns the folder, nor nobody, as whom the extract runs. The file's owner has to
// be a third user, or the sticky folder would not refuse the replacement.
constexpr uid_t AnotherUser = 1;

// Another user's notes in a folder of root's shared by all (as /tmp is), which nobody can reach.
void OthersNotesInSharedFolder(const fs::path& root) {
    // Lets other users pass through the folder above; without this the ordinary user could not get
    // as far as dest or the combined file.
    fs::permissions(root, fs::perms(0755));
    // The leading 1 is the sticky bit. Anyone may create files here, but only a file's owner, the
    // folder's owner or root may remove or replace one.
    fs::permissions(root / "dest", fs::perms(01777));
    WriteText(root / "dest" / "notes.txt", "theirs");
    // Only root can do this. A failure throws, so that the case does not go on with a file whose
    // owner is not the one it is about.
    if (::chown((root / "dest" / "notes.txt").c_str(), AnotherUser, AnotherUser) != 0) {
        throw std::runtime_error("cannot give the notes to another user");
    }
}

std::string RefusedName(const fs::path& dest, const std::string& name) {
    return "Cannot extract " + name + ": the file system of " + dest.string() +
           " does not allow this name.";
}

// Extracts the case's combined file, written to Input, into Dest and checks
// the error and every file the folder holds afterwards.
void ExtractAndCheck(const DestinationCase& c, const fs::path& input, const fs::path& dest) {
    WriteBytes(input, CraftValid(c.Combined));
    // LinkAfterFolderMoved has the shape of linkat and gets no path, so it learns from here which
    // folder to move.
    standInFolder = dest;
    modBinary::ExtractOptions options;
    options.KeepOldFiles = c.KeepOldFiles;
    // With several workers the entries can finish in another order than they stand in the file.
    // What is checked below must come out the same all the same.
    options.Workers = 4;
    std::string error;
    {
        // Both sets of replaced calls are put in place for this block only. They are gone again
        // before the folder's contents are checked below.
        const modBinary::ScopedFolderFileSystem answers(Answering(c.Answers));
        const modBinary::ScopedFileIo io(ChangedIo(c.Io));
        const auto extract = [&] {
            return ErrorOf(
                [&] { modBinary::ExtractFiles(input.string(), dest.string(), options); });
        };
        error = c.AsOrdinaryUser ? AsOrdinaryUser(extract) : extract();
    }
    EXPECT_EQ(error, c.Expected(dest));
    // One case moves the folder away during the extract. There is then nothing to list, and the
    // error has been checked already.
    if (!fs::exists(dest)) return;
    Contents left;
    // Every name listed goes into the map, and the maps must be equal. A temporary file or a probe
    // left behind therefore fails the case just as a missing entry does.
    for (const std::string& name : TestFolder::NamesIn(dest)) left[name] = ReadBytes(dest / name);
    EXPECT_EQ(left, c.Left());
}

}  // namespace

class OntoAnotherFileSystem : public testing::TestWithParam<DestinationCase> {};

TEST_P(OntoAnotherFileSystem, LeavesWhatTheFolderCanHoldAndSaysWhatItCouldNot) {
    // Giving the notes away needs root, so without it the case is skipped before Prepare would
    // throw.
    if (GetParam().AsOrdinaryUser && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    TestFolder root;
    fs::create_directory(root / "dest");
    // Runs before the replaced calls are installed, so the old files are written in the ordinary
    // way.
    GetParam().Prepare(root.Path());
    // The combined file lies beside dest, not in it, or it would be counted among the files left.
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
                            // Links go to the real folder, which would accept both names if it
                            // keeps case. That one twin is dropped must therefore come from the
                            // casefold flag, read before the names are made.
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
                // Both twins stay and there is no third name, so whatever was used to find out how
                // the folder treats case has been removed.
                return Contents{{"NOTES.TXT", Text("few")}, {"Notes.txt", Text("many")}};
            }},
        DestinationCase{"the 128 high letters where case is kept", HighLetters(), OwnAnswers,
                        OwnCalls, Empty, false, NoError, [] { return HighLettersLeft(true); }},
        DestinationCase{"the 128 high letters on exFAT", HighLetters(),
                        [](FolderFileSystem& fs) { fs.StatFs = ExfatMagic; }, OwnCalls, Empty,
                        false, SmallsKeptMessage, [] { return HighLettersLeft(false); }},
        DestinationCase{"600 twins on FAT", ManyTwinPairs(),
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; }, OwnCalls, Empty, false,
                        ManyTwinsMessage, CapitalsOfManyTwins},
        DestinationCase{"a name in eight spellings on FAT", EightSpellings(),
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; }, OwnCalls, Empty, false,
                        [](const fs::path& dest) {
                            // Seven spellings lose to the eighth: three are named and 7 - 3 = 4
                            // counted.
                            return CaseMessage(dest,
                                               "kept \"ABC\" (entry 8), not \"abc\" (entry 1), "
                                               "\"abC\" (entry 2), \"aBc\" (entry 3) or 4 more");
                        },
                        [] {
                            return Contents{{"ABC", Text("ABC")}};
                        }},
        DestinationCase{"keeping 30 old files", ManyNewFiles(), OwnAnswers, OwnCalls, ManyOldFiles,
                        true,
                        [](const fs::path& dest) {
                            return "Left 30 files in " + dest.string() +
                                   " as they were, since they already existed: f000, f001, f002, "
                                   "f003, f004, f005, f006, f007, f008, f009 and 20 more.";
                        },
                        ManyOldFilesLeft},
        DestinationCase{"keeping old files, twins on FAT", NotesTwins(Text("many")),
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; }, OwnCalls, Empty, true,
                        UpperNotesKept,
                        [] {
                            // Keeping old files protects what was there before the extract. A twin
                            // from the same combined file is not an old file, so the later entry
                            // still wins and the message speaks of case.
                            return Contents{{"NOTES.TXT", Text("few")}};
                        }},
        DestinationCase{"keeping old files, twins and an old file on FAT",
                        {{"Notes.txt", Text("many")}, {"NOTES.TXT", Text("few")}, {"old", {'2'}}},
                        [](FolderFileSystem& fs) { fs.StatFs = FatMagic; },
                        OwnCalls,
                        [](const fs::path& root) { WriteText(root / "dest" / "old", "kept"); },
                        true,
                        [](const fs::path& dest) {
                            // Two things are reported at once: the twins first, then the old file,
                            // joined by a space. With a single file the wording changes from
                            // "they" to "it".
                            return UpperNotesKept(dest) + " Left 1 file in " + dest.string() +
                                   " as it was, since it already existed: old.";
                        },
                        [] {
                            return Contents{{"NOTES.TXT", Text("few")}, {"old", Text("kept")}};
                        }},
        DestinationCase{"keeping old files, twins where case folds unsaid",
                        NotesTwins(Text("many")),
                        [](FolderFileSystem& fs) {
                            // The folder says it keeps case, and only the refused link shows
                            // otherwise. By then Notes.txt has its name, and because existing
                            // files are to be kept, the first twin stays here and not the last.
                            // EEXIST must still be told apart from an old file's, as the message
                            // expected below shows.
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
                            // Each file needs whole blocks: 30,000 bytes take eight and 20,000
                            // take five, so 13 * 4,096 = 53,248 bytes are needed and 40,960 are
                            // free. Nothing is written at all, not even a, which would fit by
                            // itself.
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
                            // The two entries are one byte each and would fit in the free 4,096
                            // bytes if only sizes were added. Each takes a whole block, though,
                            // which makes 8,192.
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
                // Eight blocks are free and the old b gives back five, which makes exactly the 13
                // needed. This pins the limit: just enough space is enough.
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
                            // The same eight free blocks as in the case before, but replacing b
                            // frees nothing while another name still holds its blocks. Only 32,768
                            // bytes count, against 53,248 needed.
                            freeBlocks = 8;
                            fs.StatVfs = FreeBlocks;
                        },
                        OwnCalls,
                        [](const fs::path& root) {
                            OldB(root);
                            // The second name lies outside dest, so listing the folder would not
                            // reveal it; the old file's count of links does.
                            fs::create_hard_link(root / "dest" / "b", root / "b elsewhere");
                        },
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "32,768"); },
                        [] {
                            return Contents{{"b", PatternBytes(20000, 2)}};
                        }},
        DestinationCase{"space short where the replaced file shares its blocks with a copy",
                        {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 3)}},
                        [](FolderFileSystem& fs) {
                            // Here b has a single link, but its extents are reported as shared.
                            // Giving up the name would then leave the blocks in use by the copy,
                            // so they are not counted as free.
                            freeBlocks = 8;
                            fs.StatVfs = FreeBlocks;
                            fs.FileExtents = AllShared;
                        },
                        OwnCalls,
                        OldB,
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "32,768"); },
                        [] {
                            return Contents{{"b", PatternBytes(20000, 2)}};
                        }},
        DestinationCase{
            "space enough for root in the blocks kept for him",
            {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}},
            [](FolderFileSystem& fs) { fs.StatVfs = KeptForRoot; },
            [](FileIo& io) { io.CurrentUser = Root; },
            Empty,
            false,
            NoError,
            [] {
                // Root may use the 20 free blocks, more than the 13 needed. The next case has the
                // same folder but an ordinary user, who may use only one block, and is refused.
                return Contents{{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}};
            }},
        DestinationCase{"space short for a user in the blocks kept for root",
                        {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}},
                        [](FolderFileSystem& fs) { fs.StatVfs = KeptForRoot; },
                        [](FileIo& io) { io.CurrentUser = OrdinaryUser; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "4,096"); },
                        [] { return Contents{}; }},
        DestinationCase{
            "space short by the size on a btrfs that compresses",
            {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}},
            [](FolderFileSystem& fs) {
                // Ten blocks are free for files that need 13 by their size, yet the extract goes
                // ahead: compression may make them smaller, so their size does not prove that they
                // will not fit.
                freeBlocks = 10;
                fs.StatVfs = FreeBlocks;
                fs.StatFs = BtrfsMagic;
                fs.MountOptions = CompressingMount;
            },
            OwnCalls,
            Empty,
            false,
            NoError,
            [] {
                return Contents{{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}};
            }},
        DestinationCase{"space short on a btrfs that does not compress",
                        {{"a", PatternBytes(30000, 1)}, {"b", PatternBytes(20000, 2)}},
                        [](FolderFileSystem& fs) {
                            // The same space, files and type as in the case before, with only the
                            // mount option missing. The refusal shows that it is compression, not
                            // btrfs, that lets an extract go ahead.
                            freeBlocks = 10;
                            fs.StatVfs = FreeBlocks;
                            fs.StatFs = BtrfsMagic;
                            fs.MountOptions = PlainMount;
                        },
                        OwnCalls,
                        Empty,
                        false,
                        [](const fs::path& dest) { return NeedAndFree(dest, "53,248", "40,960"); },
                        [] { return Contents{}; }},
        DestinationCase{"a full FAT32 through FUSE, which counts no blocks",
                        {{"a", {'1'}}},
                        [](FolderFileSystem& fs) { fs.StatVfs = NoBlocksCounted; },
                        [](FileIo& io) { io.WriteAt = WriteNotPermitted; },
                        Empty,
                        false,
                        [](const fs::path& dest) {
                            // With no blocks counted there is nothing to check beforehand, so the
                            // failure comes from the write. The system's own reason stays in the
                            // message, and the full disk is offered only as a possibility.
                            return "Cannot write " + (dest / "a").string() +
                                   ": Operation not permitted. The file system of " +
                                   dest.string() +
                                   " does not say how much space is free, so it could not be "
                                   "checked before writing: it may be full.";
                        },
                        [] { return Contents{}; }},
        DestinationCase{"a trailing dot on NTFS",
                        {{"a", {'1'}}, {"IMG_2024010112.", {'2'}}, {"c", {'3'}}},
                        OwnAnswers,
                        [](FileIo& io) { io.LinkAt = LinkRefusingTrailingDot; },
                        Empty,
                        false,
                        [](const fs::path& dest) { return RefusedName(dest, "IMG_2024010112."); },
                        [] {
                            // The entry before the refused name stays and the one after it is not
                            // there, although c is a name the folder would take.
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
                            // The name is one byte, 0xE9, after "caf" in the entry, and the
                            // message shows it in UTF-8 as 0xC3 0xA9.
                            return Contents{{"a", {'1'}}};
                        }},
        DestinationCase{"another user's file in a shared folder",
                        {{"notes.txt", Text("ours")}},
                        OwnAnswers,
                        OwnCalls,
                        OthersNotesInSharedFolder,
                        false,
                        [](const fs::path& dest) {
                            // The message names the folder as well as the file, since the refusal
                            // comes from the folder's sticky bit and not from the mode of the
                            // file.
                            return "Cannot extract notes.txt: " + (dest / "notes.txt").string() +
                                   " belongs to another user, and in " + dest.string() +
                                   ", a shared folder, only a file's owner may replace it.";
                        },
                        [] {
                            return Contents{{"notes.txt", Text("theirs")}};
                        },
                        true},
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
                            // The same entry and the same ENOENT as in the case of the colon on
                            // exFAT, but here the folder really is gone. Blaming the name would be
                            // wrong, so the plain system error is expected.
                            return "Cannot create " + (dest / "a:b").string() +
                                   ": No such file or directory.";
                        },
                        [] { return Contents{}; }}),
    ByLabel());

namespace {

// True only if the shell ran and the command ended with status 0. The output is thrown away, so
// the tools do not write into the test's own output.
bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives "" both when the command cannot be started and when it prints nothing, so callers need a
// single check. The exit status is not looked at. A line longer than 255 characters would be cut.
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

// Keeps spaces and other special characters in a path from being read by the shell. The path must
// not contain a single quote itself.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// An exFAT image on a loop device, mounted through FUSE as a desktop mounts a stick.
class ExfatStick {
  public:
    // Goes step by step from image to mount, and the first step that fails leaves its reason in
    // Unavailable and stops. It does not throw, so that a machine without these tools skips the
    // tests and does not fail them.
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
        // Creates the empty file first, because resize_file only works on one that exists. It is
        // then stretched to 32 MiB, room enough for the 8 MB case.
        WriteBytes(image_, {});
        fs::resize_file(image_, 32 << 20);
        fs::create_directory(Mount);
        if (!Succeeds("mkfs.exfat " + Quoted(image_))) {
            Unavailable = "mkfs.exfat failed";
            return;
        }
        // losetup chooses a free device and prints its path, which both the mount and the later
        // detach need. It is stored before the mount is tried, so the destructor detaches the
        // device even if mounting fails.
        device_ = FirstLineOf("losetup --find --show " + Quoted(image_));
        if (device_.empty() || !Succeeds("mount.exfat-fuse " + device_ + " " + Quoted(Mount))) {
            Unavailable = "cannot mount an exFAT image here";
        }
    }
    ~ExfatStick() {
        // Empty means that no device was attached, so there is nothing to undo. Otherwise the
        // unmount comes first, since the mounted file system still uses the device. If the mount
        // had failed, the unmount fails too and is ignored.
        if (!device_.empty()) {
            Succeeds("umount " + Quoted(Mount));
            Succeeds("losetup --detach " + device_);
        }
    }
    // A copy would unmount and detach the same device a second time.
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
    // Declared after root so that it is destroyed first: the stick must be unmounted and its
    // device detached before the folder holding the image goes away.
    const ExfatStick stick(root.Path());
    if (!stick.Unavailable.empty()) GTEST_SKIP() << stick.Unavailable;
    // The combined file stays off the stick, so it is not counted among the files left. Prepare is
    // not called here, which is why the cases for the stick pass Empty.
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
                                        // a was written before the colon was met and stays. The
                                        // refusal is the file system's own, as exFAT allows no
                                        // colon in a name.
                                        return Contents{{"a", {'1'}}};
                                    }}),
    ByLabel());

// A stick shows every file as executable: what keeps a program beside the
// window from being replaced judges by what the file is, where a folder's file
// system says it is exFAT.
namespace {

struct ProgramCase {
    const char* Label;
    std::string There;  // what the file at the entry's name holds, with mode 0777
    bool Kept;
};

// Has to stand in the namespace of ProgramCase for GoogleTest to find it.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.Label; }

// What decides is how the file begins: "#!" for a script, 0x7F and "ELF" for a program. The ELF
// text is split after \x7f because the E that follows is a hex digit and would be read as part of
// the escape. Its length of 7 is given explicitly and covers the four bytes of the mark and the
// three after it.
const ProgramCase ProgramCases[] = {
    {"the camera's index", "INDEX\x01\x02", false},
    {"an empty file", "", false},
    {"a script", "#!/bin/sh\necho hi\n", true},
    {"an ELF program",
     std::string("\x7f"
                 "ELF\x02\x01\x01",
                 7),
     true},
};

// Extracts over the file with programs kept, as the window does; "" when the entry was written.
std::string ExtractKeepingPrograms(const fs::path& input, const fs::path& dest) {
    WriteBytes(input, CraftValid({{"INDEX.DAT", Text("new")}}));
    modBinary::ExtractOptions options;
    // Only programs are protected here; KeepOldFiles is left at its default. The cases that are
    // not programs expect their file to be replaced.
    options.KeepPrograms = true;
    return ErrorOf([&] { modBinary::ExtractFiles(input.string(), dest.string(), options); });
}

void CheckProgramCase(const ProgramCase& c, const fs::path& input, const fs::path& dest) {
    const fs::path there = dest / "INDEX.DAT";
    WriteText(there, c.There);
    // Mode 0777 is how a stick shows each file, so the execute bits say nothing and the contents
    // have to decide.
    fs::permissions(there, fs::perms::all);
    const std::string error = ExtractKeepingPrograms(input, dest);
    // The contents are checked as well as the error, so a message that claims the program was kept
    // while it was overwritten would fail.
    if (c.Kept) {
        EXPECT_EQ(error,
                  "Cannot extract INDEX.DAT: it would replace the program " + there.string() + ".");
        EXPECT_EQ(ReadText(there), c.There);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(ReadText(there), "new");
    }
}

}  // namespace

class ProgramsOnASticksFileSystem : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramsOnASticksFileSystem, AreKeptAndNothingElse) {
    TestFolder root;
    fs::create_directory(root / "dest");
    // Held in a named variable so that the exFAT answer lasts through the check; a temporary would
    // be undone at the end of this statement.
    const modBinary::ScopedFolderFileSystem exfat(
        Answering([](FolderFileSystem& calls) { calls.StatFs = ExfatMagic; }));
    CheckProgramCase(GetParam(), root / "in.kvn", root / "dest");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramsOnASticksFileSystem, testing::ValuesIn(ProgramCases),
                         ByLabel());

// On a file system that keeps modes, an execute bit is a program's, whatever it holds.
TEST(ProgramsWhereModesAreKept, AnyFileWithAnExecuteBitIsKept) {
    TestFolder root;
    fs::create_directory(root / "dest");
    const fs::path there = root / "dest" / "INDEX.DAT";
    // Begins with neither mark of a program, much like the camera's index above, which is replaced
    // on exFAT. Here the real folder answers, and the mode alone makes the difference.
    WriteText(there, "INDEX");
    // Mode 0700: the owner's execute bit is enough, without those of the group or others.
    fs::permissions(there, fs::perms::owner_all);
    EXPECT_EQ(ExtractKeepingPrograms(root / "in.kvn", root / "dest"),
              "Cannot extract INDEX.DAT: it would replace the program " + there.string() + ".");
    EXPECT_EQ(ReadText(there), "INDEX");
}
