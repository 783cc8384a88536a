/*
 * Runs extraction against combined files built in temporary folders and checks the files, names,
 * permissions and error texts that result. Faults and timing come from replacing single system
 * calls through ScopedFileIo: some hooks log writes, flushes and names, others fail a write or
 * change the input at a chosen flush. The hooks share file-level state, so a test sets or clears
 * that state before it installs them and reads the results after the scope closes. Tests on the
 * ExtractFiles fixture run with one worker and with four; the others choose their own number.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "modBinary.h"

using modBinary::CurrentFileIo;
using modBinary::FileIo;
using modBinary::ScopedFileIo;

namespace {

// Every extract test runs with one worker and with several.
unsigned workers = 1;

// Overwrites options.Workers with the fixture's number, so a Workers value set by a caller has no
// effect here. Tests that need a certain number call modBinary::ExtractFiles directly.
void Extract(const fs::path& combined, const fs::path& dest,
             modBinary::ExtractOptions options = {}) {
    options.Workers = workers;
    modBinary::ExtractFiles(combined.string(), dest.string(), options);
}

// Root must stay the first member: Input and Dest are built from it, and members are initialised
// in the order they are declared. Dest lies beside the input inside Root, so a file that lands one
// level too high shows up in a listing of Root.
struct ExtractFolders {
    TestFolder Root;
    fs::path Input = Root / "input.bin";
    fs::path Dest = Root / "dest";
    explicit ExtractFolders(const Bytes& combined) {
        WriteBytes(Input, combined);
        fs::create_directory(Dest);
    }
};

// Pads with spaces to sixteen bytes; a longer name would be cut.
std::string Name16(std::string name) {
    name.resize(16, ' ');
    return name;
}

// Which written files are not flushed yet, and what took a name meanwhile.
struct FlushLog {
    // Guards the members below while several workers call the hooks. Clear takes no lock, so call
    // it only when no extract is running.
    std::mutex Mutex;
    void Clear() {
        Unflushed.clear();
        Named = NamedUnflushed = 0;
        FolderFlushedAfterLastName = false;
    }
    // Holds descriptor numbers, not files: a number enters at a write and leaves at an fsync of
    // the same descriptor, or with all the others at a syncfs.
    std::set<int> Unflushed;
    int Named = 0;
    int NamedUnflushed = 0;
    bool FolderFlushedAfterLastName = false;
} flushLog;

ssize_t LoggedWrite(int fd, const void* buffer, size_t count, off_t offset) {
    {
        // Marked before the bytes are written, so a file never has new bytes while the log still
        // counts it as flushed. The lock ends before the write, which lets workers write side by
        // side.
        const std::lock_guard lock(flushLog.Mutex);
        flushLog.Unflushed.insert(fd);
    }
    return ::pwrite(fd, buffer, count, offset);
}

ssize_t LoggedSplice(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count) {
    // A splice into a pipe must pass no destination offset, so filling the pipe is not logged;
    // only the half that moves bytes on to an offset in a file counts as a write.
    if (toOffset) {
        const std::lock_guard lock(flushLog.Mutex);
        flushLog.Unflushed.insert(to);
    }
    return ::splice(from, fromOffset, to, toOffset, count, 0);
}

int LoggedSync(int fd) {
    struct stat info;
    // Held until fsync returns, so no name can be noted between the moment the descriptor leaves
    // the set and the end of its flush.
    const std::lock_guard lock(flushLog.Mutex);
    flushLog.Unflushed.erase(fd);
    // Only an fsync of a folder sets this flag, and each new name clears it again. It is therefore
    // true at the end only if a folder flush came after the last name.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        flushLog.FolderFlushedAfterLastName = true;
    }
    return ::fsync(fd);
}

int LoggedSyncFileSystem(int fd) {
    const std::lock_guard lock(flushLog.Mutex);
    // syncfs flushes the whole file system, so one call settles all descriptors at once. It does
    // not set the folder flag: the folder still needs an fsync of its own.
    flushLog.Unflushed.clear();
    return ::syncfs(fd);
}

// A name for the file at Fd, which is open for writing; -1 when not known.
void NoteNamed(int fd) {
    const std::lock_guard lock(flushLog.Mutex);
    ++flushLog.Named;
    // A descriptor that could not be worked out counts as unflushed, so a way of linking that
    // LoggedLink does not recognise fails the test and does not slip through.
    if (fd < 0 || flushLog.Unflushed.contains(fd)) ++flushLog.NamedUnflushed;
    flushLog.FolderFlushedAfterLastName = false;
}

int LoggedLink(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags) {
    int fd = -1;
    // An unnamed file can be linked in two ways: by its descriptor with an empty path, or by its
    // path under /proc. The prefix is 14 characters long, so "/proc/self/fd/23" gives 23.
    if (flags & AT_EMPTY_PATH) fd = fromFolderFd;
    if (std::string_view(from).starts_with("/proc/self/fd/")) fd = std::atoi(from + 14);
    const int result = ::linkat(fromFolderFd, from, toFolderFd, to, flags);
    // Only a link that succeeded gave a name; a failed try, such as one on a name already taken,
    // must not raise the count.
    if (result == 0) NoteNamed(fd);
    return result;
}

// Named staging renames its temporary, whose descriptor the seam does not see:
// every file written must be flushed by then.
int LoggedRename(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    const int result = ::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE);
    if (result == 0) {
        const std::lock_guard lock(flushLog.Mutex);
        ++flushLog.Named;
        // Adds the number of all files still unflushed, which may be more than one for a single
        // rename. The tests expect zero, so the exact size of the sum does not matter.
        flushLog.NamedUnflushed += static_cast<int>(flushLog.Unflushed.size());
        flushLog.FolderFlushedAfterLastName = false;
    }
    return result;
}

// Each hook still makes the real system call, so the extract does its normal work while it is
// logged.
void LogWritesFlushesAndNames(FileIo& io) {
    io.WriteAt = LoggedWrite;
    io.Splice = LoggedSplice;
    io.Sync = LoggedSync;
    io.SyncFileSystem = LoggedSyncFileSystem;
    io.LinkAt = LoggedLink;
    io.RenameNoReplace = LoggedRename;
}

}  // namespace

class ExtractFiles : public testing::TestWithParam<unsigned> {
  protected:
    // Runs before each test body, so that Extract picks up the number of workers for this run.
    void SetUp() override { workers = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Workers, ExtractFiles, testing::Values(1u, 4u), [](const auto& info) {
    return info.param == 1 ? std::string("one_worker") : std::to_string(info.param) + "_workers";
});

TEST_P(ExtractFiles, TheWorkedExampleGivesHiTxt) {
    // These bytes are fixed and come from none of the helpers that build the other inputs, so a
    // mistake shared by such a helper and the reader would still show here.
    const Bytes example = {0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x1F,
                           0x00, 0x00, 0x00, 0x5C, 0x68, 0x69, 0x2E, 0x74, 0x78, 0x74, 0x20,
                           0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x68, 0x69};
    ExtractFolders folders(example);
    Extract(folders.Input, folders.Dest);
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest), std::vector<std::string>{"hi.txt"});
    EXPECT_EQ(ReadBytes(folders.Dest / "hi.txt"), Bytes({0x68, 0x69}));
}

TEST_P(ExtractFiles, RoundTripsNamesAndBytesThroughEitherCopyAndStagingPath) {
    for (const bool kernelCopyAndUnnamedFiles : {true, false}) {
        SCOPED_TRACE(kernelCopyAndUnnamedFiles ? "kernel copy, unnamed staging"
                                               : "buffered copy, named staging");
        // Lives until the end of the loop body, so in the second pass the replaced calls are in
        // place for both Combine and Extract. In the first pass it stays empty and nothing is
        // replaced.
        std::optional<ScopedFileIo> plain;
        if (!kernelCopyAndUnnamedFiles) {
            plain.emplace(ChangedIo([](FileIo& io) {
                io.Splice = NoKernelCopy;
                io.OpenUnnamed = NoUnnamedFiles;
            }));
        }
        TestFolder source;
        fs::create_directory(source / "other");
        // The sizes cover an empty file, tiny ones and one of 3000000 bytes, which is no whole
        // number of 4096-byte pages. The accented letter and the euro sign both exist in
        // Windows-1252, so that name comes back unchanged.
        const std::vector<std::pair<std::string, std::size_t>> files = {
            {"a.bin", 3000000}, {"empty", 0}, {"caf\u00E9 \u20AC.txt", 17}, {"seven", 7}};
        std::vector<fs::path> paths;
        for (std::size_t i = 0; i < files.size(); ++i) {
            paths.push_back(source / files[i].first);
            WriteBytes(paths.back(), PatternBytes(files[i].second, static_cast<unsigned>(i)));
        }
        // The same name twice: the later entry's content is what stays.
        WriteText(source / "other/seven", "later");
        paths.push_back(source / "other/seven");
        Combine(paths, source / "all.bin");

        TestFolder dest;
        Extract(source / "all.bin", dest.Path());
        EXPECT_EQ(dest.Names(),
                  (std::vector<std::string>{"a.bin", "caf\u00E9 \u20AC.txt", "empty", "seven"}));
        // Stops before "seven", the fourth file: its first content was replaced by the later entry
        // of the same name, which is checked below.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(ReadBytes(dest / files[i].first), ReadBytes(paths[i])) << files[i].first;
        }
        EXPECT_EQ(ReadBytes(dest / "seven"), Bytes({'l', 'a', 't', 'e', 'r'}));
    }
}

TEST_P(ExtractFiles, CreatesEveryEntryDirectlyInsideTheDestination) {
    // The entries hold one byte each, at the consecutive positions 79, 80 and 81. Their names try
    // a parent folder with backslashes, a parent folder with slashes, and an absolute path.
    ExtractFolders folders(CraftCombined(3,
                                         {{1, 79, Name16("\\..\\x")},
                                          {1, 80, Name16("../../escape")},
                                          {1, 81, Name16("/etc/passwd")}},
                                         {'1', '2', '3'}));
    Extract(folders.Input, folders.Dest);
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest),
              (std::vector<std::string>{"escape", "passwd", "x"}));
    // The listing of Root shows that "\..\x" did not put x one level above the destination.
    EXPECT_EQ(folders.Root.Names(), (std::vector<std::string>{"dest", "input.bin"}));
}

// The file that replaces a link is a new file, with a new file's permissions:
// neither the link's nor its target's.
TEST_P(ExtractFiles, ReplacesALinkAtAnEntrysNameWithoutWritingThroughIt) {
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed staging" : "named staging");
        const auto staging = StagingWith(unnamedFiles);
        ExtractFolders folders(CraftValid({{"hi.txt", {'h', 'i'}}, {"new.txt", {'n'}}}));
        WriteText(folders.Root / "target.txt", "keep me");
        fs::permissions(folders.Root / "target.txt", fs::perms(0600));
        fs::create_symlink(folders.Root / "target.txt", folders.Dest / "hi.txt");
        Extract(folders.Input, folders.Dest);
        EXPECT_FALSE(fs::is_symlink(folders.Dest / "hi.txt"));
        EXPECT_EQ(ReadBytes(folders.Dest / "hi.txt"), Bytes({'h', 'i'}));
        // The expected permissions are those of new.txt, made in the same run, and not a constant,
        // so the check holds under any umask.
        EXPECT_EQ(fs::status(folders.Dest / "hi.txt").permissions(),
                  fs::status(folders.Dest / "new.txt").permissions());
        EXPECT_EQ(ReadBytes(folders.Root / "target.txt"),
                  Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
        EXPECT_EQ(fs::status(folders.Root / "target.txt").permissions(), fs::perms(0600));
        // A third name here would be a temporary file left over from staging.
        EXPECT_EQ(TestFolder::NamesIn(folders.Dest),
                  (std::vector<std::string>{"hi.txt", "new.txt"}));
    }
}

TEST_P(ExtractFiles, AReplacedLongerFileEndsExactlyAtTheEntrysSize) {
    ExtractFolders folders(CraftValid({{"old.txt", {'n', 'e', 'w'}}, {"fresh", {'f'}}}));
    // 5000 old bytes against three new ones: writing over the start without cutting the rest would
    // leave 4997 old bytes behind.
    WriteBytes(folders.Dest / "old.txt", PatternBytes(5000, 9));
    fs::permissions(folders.Dest / "old.txt", fs::perms(0600));
    Extract(folders.Input, folders.Dest);
    EXPECT_EQ(ReadBytes(folders.Dest / "old.txt"), Bytes({'n', 'e', 'w'}));
    // Unlike a link, a regular file that is replaced passes its permissions on to the new content.
    EXPECT_EQ(fs::status(folders.Dest / "old.txt").permissions(), fs::perms(0600));
}

// After a power cut only what was flushed is certain: no name may be given
// to bytes not yet flushed, and the folder is flushed once they have them.
TEST_P(ExtractFiles, FlushesEveryFilesBytesBeforeItsNameAndTheFolderAfter) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large entries" : "small entries");
        const Bytes content = PatternBytes(large ? (std::size_t{3} << 20) : 100, 5);
        // The three names cover the ways a file can take its place: a free name, a name held by a
        // regular file and a name held by a link.
        ExtractFolders folders(
            CraftValid({{"new.txt", content}, {"old.txt", content}, {"link.txt", content}}));
        WriteText(folders.Dest / "old.txt", "old");
        WriteText(folders.Root / "target.txt", "keep me");
        fs::create_symlink(folders.Root / "target.txt", folders.Dest / "link.txt");
        // The log outlives each pass, and descriptor numbers are used again, so entries from the
        // pass before would spoil this one.
        flushLog.Clear();
        {
            ScopedFileIo io(ChangedIo(LogWritesFlushesAndNames));
            Extract(folders.Input, folders.Dest);
        }
        for (const char* name : {"new.txt", "old.txt", "link.txt"}) {
            EXPECT_EQ(ReadBytes(folders.Dest / name), content) << name;
        }
        EXPECT_EQ(flushLog.NamedUnflushed, 0);
        // With no name logged, the zero above would mean nothing; at least one name for each of
        // the three files shows that the hooks were really reached.
        EXPECT_GE(flushLog.Named, 3);
        EXPECT_TRUE(flushLog.FolderFlushedAfterLastName);
    }
}

// More small entries than one batch holds, over old files and into new names:
// each batch is flushed before any of its files takes its name.
TEST_P(ExtractFiles, ManySmallEntriesTakeTheirNamesOnlyOnceTheirBatchIsFlushed) {
    std::vector<std::pair<std::string, Bytes>> entries;
    // The sizes run from 10 to 16 bytes and the pattern changes with i, so contents swapped
    // between neighbouring entries would be noticed.
    for (unsigned i = 0; i < 1100; ++i)
        entries.emplace_back("e" + std::to_string(i), PatternBytes(10 + i % 7, i));
    ExtractFolders folders(CraftValid(entries));
    // Every third name, 367 of the 1100, already holds an old file, so replaced files and new ones
    // are mixed throughout the run.
    for (unsigned i = 0; i < entries.size(); i += 3)
        WriteText(folders.Dest / entries[i].first, "old");
    flushLog.Clear();
    {
        ScopedFileIo io(ChangedIo(LogWritesFlushesAndNames));
        Extract(folders.Input, folders.Dest);
    }
    for (const auto& [name, content] : entries)
        EXPECT_EQ(ReadBytes(folders.Dest / name), content) << name;
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest).size(), entries.size());
    EXPECT_EQ(flushLog.NamedUnflushed, 0);
    // Exactly one name for each entry: a file that took its name by a call outside the hooks, or
    // took two names, would change this count.
    EXPECT_EQ(flushLog.Named, static_cast<int>(entries.size()));
    EXPECT_TRUE(flushLog.FolderFlushedAfterLastName);
}

TEST_P(ExtractFiles, NeverReplacesTheRunningProgram) {
    ExtractFolders folders(CraftValid({{"first", {'1'}}, {"program", {'2'}}, {"last", {'3'}}}));
    // The name it was started by works where /proc does not. Beside the program, a
    // link can stand for it whatever file system the temporary folder is on.
    const fs::path program = fs::absolute(program_invocation_name);
    const TestFolder dest(program.parent_path());
    std::error_code error;
    // A hard link is the same file under a second name, so replacing dest/program would be
    // replacing an entry that stands for the running program, although the path differs.
    fs::create_hard_link(program, dest / "program", error);
    if (error) GTEST_SKIP() << "cannot link the test program: " << error.message();
    struct stat before;
    ASSERT_EQ(::stat((dest / "program").c_str(), &before), 0);

    const std::string message = ErrorOf([&] { Extract(folders.Input, dest.Path()); });
    EXPECT_EQ(message, "Cannot extract program: it would replace the running program " +
                           (dest / "program").string() + ".");
    struct stat after;
    ASSERT_EQ(::stat((dest / "program").c_str(), &after), 0);
    // The same inode number means that the name still leads to the same file and not to a new one
    // put in its place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // "first" comes before "program" in the combined file and is missing too, so the refusal came
    // before any file was named.
    EXPECT_EQ(dest.Names(), std::vector<std::string>{"program"});
}

// The program's own guide, or a link standing for it, is kept before any entry is written.
TEST_P(ExtractFiles, NeverReplacesTheProgramsOwnFiles) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link at the guide's name" : "the guide itself");
        ExtractFolders folders(CraftValid({{"first", {'1'}}, {"readme.txt", {'2'}}}));
        const fs::path guide = folders.Dest / "readme.txt";
        WriteText(folders.Root / "guide.txt", "the guide");
        if (link) {
            fs::create_symlink(folders.Root / "guide.txt", guide);
        } else {
            fs::rename(folders.Root / "guide.txt", guide);
        }
        modBinary::ExtractOptions options;
        // The path as given lies in the destination. In the second pass it is a link whose target
        // lies outside, and the link itself must be kept as well.
        options.OwnFiles = {guide.string()};

        const std::string message = ErrorOf([&] { Extract(folders.Input, folders.Dest, options); });

        EXPECT_EQ(message, "Cannot extract readme.txt: it would replace the program's own file " +
                               guide.string() + ".");
        // Reading alone would not tell a link from a copy of the guide, since reading follows
        // links. This checks that the kind of file did not change either.
        EXPECT_EQ(fs::is_symlink(guide), link);
        EXPECT_EQ(ReadBytes(guide), Bytes({'t', 'h', 'e', ' ', 'g', 'u', 'i', 'd', 'e'}));
        EXPECT_EQ(TestFolder::NamesIn(folders.Dest), std::vector<std::string>{"readme.txt"});
    }
}

TEST_P(ExtractFiles, FailuresNameTheFileAndLeaveNoTemporaryFile) {
    struct Case {
        const char* Name;
        // Prepare spoils a valid set of folders. Expected is a function because the message holds
        // temporary paths that exist only once the folders are made.
        std::function<void(ExtractFolders&)> Prepare;
        std::function<std::string(ExtractFolders&)> Expected;
        std::vector<std::string> Left;
    };
    const Case cases[] = {
        {"missing combined file",
         [](ExtractFolders& f) { fs::remove(f.Input); },
         [](ExtractFolders& f) {
             return "Cannot open " + f.Input.string() + ": No such file or directory.";
         },
         {}},
        {"missing destination",
         [](ExtractFolders& f) { fs::remove(f.Dest); },
         [](ExtractFolders& f) {
             return "Cannot open the folder " + f.Dest.string() + ": No such file or directory.";
         },
         {}},
        {"a folder in the way",
         [](ExtractFolders& f) { fs::create_directory(f.Dest / "b"); },
         [](ExtractFolders& f) {
             return "Cannot extract b: a folder stands at " + (f.Dest / "b").string() + ".";
         },
         {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExtractFolders folders(CraftValid({{"a", {'1'}}, {"b", {'2'}}}));
        c.Prepare(folders);
        EXPECT_EQ(ErrorOf([&] { Extract(folders.Input, folders.Dest); }), c.Expected(folders));
        // One case removes the destination itself, which leaves nothing to list.
        if (fs::exists(folders.Dest)) {
            // In the last case the "b" that remains is the folder in the way. Entry "a" is absent
            // although it stands before "b" and nothing hinders it.
            EXPECT_EQ(TestFolder::NamesIn(folders.Dest), c.Left);
        }
    }
}

TEST_P(ExtractFiles, AFullDiskFailsTheEntryAndRemovesItsTemporaryFile) {
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed staging" : "named staging");
        ExtractFolders folders(CraftValid({{"a", {'1'}}, {"b", PatternBytes(100, 1)}}));
        ScopedFileIo io(ChangedIo([&](FileIo& io) {
            io.WriteAt = DiskFull;
            // With kernel copying off, the bytes have to go through WriteAt, where the failure
            // waits.
            io.Splice = NoKernelCopy;
            if (!unnamedFiles) io.OpenUnnamed = NoUnnamedFiles;
        }));
        // Both entries would fail, yet the error must name "a", the first in the combined file,
        // with four workers as with one.
        EXPECT_EQ(ErrorOf([&] { Extract(folders.Input, folders.Dest); }),
                  "Cannot write " + (folders.Dest / "a").string() + ": No space left on device.");
        EXPECT_TRUE(fs::is_empty(folders.Dest));
    }
}

TEST_P(ExtractFiles, KeepsFilesAlreadyThereWhenAskedAndNamesThem) {
    ExtractFolders folders(
        CraftValid({{"old", {'1'}}, {"dir", {'2'}}, {"new", {'3'}}, {"old", {'4'}}}));
    WriteText(folders.Dest / "old", "kept");
    fs::create_directory(folders.Dest / "dir");
    modBinary::ExtractOptions options;
    options.KeepOldFiles = true;
    // Kept files are reported as an error, but only after the rest is done: "new" is still
    // extracted. A folder at an entry's name counts as kept here, while without KeepOldFiles it
    // stops the extract.
    EXPECT_EQ(ErrorOf([&] { Extract(folders.Input, folders.Dest, options); }),
              "Left 2 files in " + folders.Dest.string() +
                  " as they were, since they already existed: dir, old.");
    EXPECT_EQ(ReadBytes(folders.Dest / "old"), Bytes({'k', 'e', 'p', 't'}));
    EXPECT_TRUE(fs::is_directory(folders.Dest / "dir"));
    EXPECT_EQ(ReadBytes(folders.Dest / "new"), Bytes({'3'}));
}

TEST_P(ExtractFiles, ExtractsOnlyTheChosenEntries) {
    ExtractFolders folders(CraftValid({{"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}}));
    modBinary::ExtractOptions options;
    // The numbers count from 0, so these are "c" and "a"; giving them out of order is allowed.
    options.Only = {2, 0};
    Extract(folders.Input, folders.Dest, options);
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest), (std::vector<std::string>{"a", "c"}));

    TestFolder empty;
    // Index 3 is one past the end and appears in the message as entry 4, counted from 1. Index 1
    // is valid, but "b" must not be written either: the choice is checked as a whole first.
    options.Only = {1, 3};
    EXPECT_EQ(ErrorOf([&] { Extract(folders.Input, empty.Path(), options); }),
              "There is no entry 4 in " + folders.Input.string() + ": it holds 3.");
    EXPECT_TRUE(empty.Names().empty());
}

TEST(WriteEntries, WritesTheChosenEntriesInTheOrderGiven) {
    ExtractFolders folders(
        CraftValid({{"a", {'1', '1'}}, {"b", PatternBytes(200000, 4)}, {"c", {'3'}}}));
    const fs::path output = folders.Root / "out";
    {
        const modBinary::FileHandle fd(::open(output.c_str(), O_WRONLY | O_CREAT, 0600));
        // The contents go one after another into a single descriptor in the order 2, 1, 0: one
        // byte, then 200000, then two, 200003 in all.
        modBinary::WriteEntries(folders.Input.string(), {2, 1, 0}, fd.Get());
    }
    Bytes expected = {'3'};
    const Bytes b = PatternBytes(200000, 4);
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), {'1', '1'});
    EXPECT_EQ(ReadBytes(output), expected);
    EXPECT_TRUE(fs::is_empty(folders.Dest));
}

namespace {

// Writes at this offset fail, but only once every entry that reaches it has:
// the failures then happen together, whatever the workers' timing.
constexpr off_t FailingOffset = off_t{2} << 20;
std::mutex rendezvousMutex;
std::condition_variable rendezvous;
// How many entries have still to reach the failing offset. The test sets it to the number of 3 MiB
// entries before it starts the extract.
int failuresDue = 0;

ssize_t FailTogetherAtTheOffset(int fd, const void* buffer, size_t count, off_t offset) {
    // The match is exact: 2 << 20 is 2097152, so an entry of 2 MiB ends just before it and passes.
    // An entry of 3 MiB fails only if one of its writes starts there, so a piece size that steps
    // over this offset would make the tests miss their failure.
    if (offset != FailingOffset) return ::pwrite(fd, buffer, count, offset);
    std::unique_lock lock(rendezvousMutex);
    --failuresDue;
    rendezvous.notify_all();
    // Waiting gives up the lock, so the other failing writers can get in and count themselves. The
    // time limit keeps the test from hanging if one of them never arrives.
    rendezvous.wait_for(lock, std::chrono::seconds(60), [] { return failuresDue <= 0; });
    // Set last, since the waiting above may itself change errno.
    errno = ENOSPC;
    return -1;
}

}  // namespace

struct ParallelFailure {
    const char* Label;
    std::vector<std::size_t> MiBs;  // entries of 3 MiB fail at their third MiB
    // The entry the error must name: the first failing one in the order of the combined file,
    // whichever worker failed first.
    std::string FirstFailing;
};

class ParallelExtract : public testing::TestWithParam<ParallelFailure> {};

TEST_P(ParallelExtract, AFailureNamesTheFirstFailingEntryAndKeepsOnlyWholeFiles) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    std::vector<std::pair<std::string, Bytes>> entries;
    for (std::size_t i = 0; i < GetParam().MiBs.size(); ++i) {
        entries.push_back({names[i], PatternBytes(GetParam().MiBs[i] << 20, unsigned(i))});
    }
    ExtractFolders folders(CraftValid(entries));
    failuresDue = static_cast<int>(std::count(GetParam().MiBs.begin(), GetParam().MiBs.end(), 3));
    modBinary::ExtractOptions options;
    // One worker for each entry, so that all the failing entries can be under way together. With
    // fewer, a writer could wait for an entry that no worker is free to start.
    options.Workers = static_cast<unsigned>(entries.size());
    std::string error;
    {
        ScopedFileIo io(ChangedIo([](FileIo& io) {
            io.Splice = NoKernelCopy;
            io.WriteAt = FailTogetherAtTheOffset;
        }));
        error = ErrorOf([&] {
            modBinary::ExtractFiles(folders.Input.string(), folders.Dest.string(), options);
        });
    }
    EXPECT_EQ(error, "Cannot write " + (folders.Dest / GetParam().FirstFailing).string() +
                         ": No space left on device.");
    // Which entries remain is left open here; those that do must be complete.
    for (const auto& [name, bytes] : entries) {
        if (!fs::exists(folders.Dest / name)) continue;
        EXPECT_EQ(ReadBytes(folders.Dest / name), bytes) << name;
    }
    // A name that is no entry's would be a temporary file left behind.
    for (const std::string& left : TestFolder::NamesIn(folders.Dest)) {
        EXPECT_NE(std::find(names.begin(), names.end(), left), names.end()) << left;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParallelExtract,
    testing::Values(ParallelFailure{"one failing while others copy", {2, 3, 2}, "b"},
                    ParallelFailure{"two failing at once", {2, 3, 2, 3}, "b"},
                    ParallelFailure{"the first failing while another copies", {3, 2}, "a"},
                    ParallelFailure{"the first and the last failing at once", {3, 2, 3}, "a"}),
    ByLabel());

namespace {

// A plain int without a lock: the test that uses it runs with a single worker.
int writesBeforeTheFailure = 0;

ssize_t FailAfterSomeWrites(int fd, const void* buffer, size_t count, off_t offset) {
    // Tests the old value and then lowers it. Starting from 2, the first two writes pass and the
    // third fails, as do all after it, since the count only goes further down.
    if (writesBeforeTheFailure-- > 0) return ::pwrite(fd, buffer, count, offset);
    errno = ENOSPC;
    return -1;
}

struct FailurePoint {
    const char* Label;
    std::size_t FailingEntry;  // of five entries of one byte, each written at once
};

}  // namespace

class FailedExtract : public testing::TestWithParam<FailurePoint> {};

TEST_P(FailedExtract, SaysHowManyFilesItLeftAndLeavesThoseWhole) {
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    std::vector<std::pair<std::string, Bytes>> entries;
    // Each entry is one byte, its own name, and takes one write, so the number of writes let
    // through is also the index of the entry that fails.
    for (const std::string& name : names) entries.push_back({name, Bytes(1, name[0])});
    ExtractFolders folders(CraftValid(entries));
    const std::size_t failing = GetParam().FailingEntry;
    writesBeforeTheFailure = static_cast<int>(failing);
    modBinary::ExtractOptions options;
    options.Workers = 1;
    // Keeps a copy of the error, so that it can be checked after the scope with the replaced calls
    // has ended.
    std::optional<modBinary::ExtractFailedError> failure;
    {
        ScopedFileIo io(ChangedIo([](FileIo& io) {
            io.Splice = NoKernelCopy;
            io.WriteAt = FailAfterSomeWrites;
        }));
        try {
            modBinary::ExtractFiles(folders.Input.string(), folders.Dest.string(), options);
        } catch (const modBinary::ExtractFailedError& error) {
            failure = error;
        }
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(
        std::string(failure->what()),
        "Cannot write " + (folders.Dest / names[failing]).string() + ": No space left on device.");
    EXPECT_EQ(failure->FilesDone, failing);
    EXPECT_EQ(failure->FileCount, names.size());
    // For the failing index 2 these are "a" and "b"; for index 0 the folder must be empty.
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest),
              std::vector<std::string>(names.begin(), names.begin() + long(failing)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedExtract,
                         testing::Values(FailurePoint{"at the first entry", 0},
                                         FailurePoint{"at a middle entry", 2},
                                         FailurePoint{"at the last entry", 4}),
                         ByLabel());

namespace {

// Where another program rewrites the combined file in place, as the extract goes on.
enum class RewriteAt { Nowhere, FlushOfABatch, FlushOfALargeEntry };

fs::path rewritten;
// The length of the entries' data, which RewriteInPlace takes to be the tail of the combined file.
std::int64_t rewrittenDataBytes = 0;
// Atomic because flushes may come from several workers at once.
std::atomic<int> flushesBeforeTheRewrite{0};
bool timesSetBack = false;

// The times the fixture gives the combined file, far from any clock's tick.
constexpr struct timespec LongAgo[2] = {{946684800, 0}, {946684800, 0}};

// New bytes over the data of every entry, the size as it was; with its times
// set back, as a program that keeps them does, only the change time tells.
void RewriteInPlace() {
    Bytes bytes = ReadBytes(rewritten);
    for (std::size_t i = bytes.size() - std::size_t(rewrittenDataBytes); i < bytes.size(); ++i) {
        // Flipping all the bits changes each data byte, so anything read after the rewrite differs
        // from what the test expects. The bytes ahead of the data stay as they were, so the list
        // of entries remains valid.
        bytes[i] ^= 0xFF;
    }
    // Opened without O_TRUNC: the file keeps its identity and is never shorter, so neither of
    // these gives the change away.
    const modBinary::FileHandle file(::open(rewritten.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_EQ(::pwrite(file.Get(), bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    if (timesSetBack) {
        ASSERT_EQ(::futimens(file.Get(), LongAgo), 0);
    }
}

void RewriteAtTheFlush() {
    // fetch_sub returns the value before the subtraction, so just one caller can see 1. With a
    // start of 2 the first flush sees 2 and the second rewrites; with a start of 0 none does.
    if (flushesBeforeTheRewrite.fetch_sub(1) == 1) RewriteInPlace();
}

int RewriteBeforeFlushOfAll(int fd) {
    // The change comes before the real flush, so a check made only ahead of the flush would miss
    // it.
    RewriteAtTheFlush();
    return ::syncfs(fd);
}

int RewriteBeforeFlush(int fd) {
    // Counts any fsync, a folder's too, so the case that uses this relies on the large entry's
    // flush being the first of the run.
    RewriteAtTheFlush();
    return ::fsync(fd);
}

struct RewriteCase {
    const char* Label;
    RewriteAt Where;
    int Flush;          // the rewrite comes at this flush of its kind, from 1
    std::size_t Named;  // the first entries, named before the change
    bool TimesSetBack = false;
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class CombinedFileRewritten : public testing::TestWithParam<RewriteCase> {};

// Entries small, large, small: three batches, the large one named by its writer.
TEST_P(CombinedFileRewritten, StopsBeforeNamingAnythingReadAfterTheChange) {
    const std::vector<std::pair<std::string, Bytes>> entries = {
        {"a", PatternBytes(10, 1)},
        {"big", PatternBytes((1 << 20) + 5, 2)},
        {"c", PatternBytes(10, 3)}};
    ExtractFolders folders(CraftValid(entries));
    // Made long ago, as one carried on a stick: a rewrite now stamps it anew,
    // whatever the grain of the kernel's clock.
    ASSERT_EQ(::utimensat(AT_FDCWD, folders.Input.c_str(), LongAgo, 0), 0);
    rewritten = folders.Input;
    // The sum of the three sizes above, 1048601 bytes; change the two together, or the rewrite
    // will touch the wrong part of the file.
    rewrittenDataBytes = 10 + (1 << 20) + 5 + 10;
    const RewriteCase& c = GetParam();
    flushesBeforeTheRewrite = c.Where == RewriteAt::Nowhere ? 0 : c.Flush;
    timesSetBack = c.TimesSetBack;
    modBinary::ExtractOptions options;
    options.Workers = 2;
    std::optional<modBinary::ExtractFailedError> failure;
    {
        ScopedFileIo io(ChangedIo([&](FileIo& io) {
            if (c.Where == RewriteAt::FlushOfABatch) io.SyncFileSystem = RewriteBeforeFlushOfAll;
            if (c.Where == RewriteAt::FlushOfALargeEntry) io.Sync = RewriteBeforeFlush;
        }));
        try {
            modBinary::ExtractFiles(folders.Input.string(), folders.Dest.string(), options);
        } catch (const modBinary::ExtractFailedError& error) {
            failure = error;
        }
    }
    std::vector<std::string> named;
    for (std::size_t i = 0; i < c.Named; ++i) {
        named.push_back(entries[i].first);
        // Files named before the change must hold the original bytes, which also shows that the
        // rewrite did not reach them.
        EXPECT_EQ(ReadBytes(folders.Dest / entries[i].first), entries[i].second);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest), named);
    if (c.Where == RewriteAt::Nowhere) {
        // The text after << is evaluated only when the check fails, so an empty failure is not
        // read.
        EXPECT_FALSE(failure) << failure->what();
        return;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(std::string(failure->what()),
              "Cannot extract from " + folders.Input.string() +
                  ": it changed while it was being extracted (another program wrote to it).");
    EXPECT_EQ(failure->FilesDone, c.Named);
    EXPECT_EQ(failure->FileCount, entries.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombinedFileRewritten,
    testing::Values(RewriteCase{"during the first batch", RewriteAt::FlushOfABatch, 1, 0},
                    RewriteCase{"during a later batch", RewriteAt::FlushOfABatch, 2, 2},
                    RewriteCase{"during a large entry", RewriteAt::FlushOfALargeEntry, 1, 1},
                    RewriteCase{"its times set back", RewriteAt::FlushOfABatch, 2, 2, true},
                    RewriteCase{"never", RewriteAt::Nowhere, 0, 3}),
    ByLabel());

namespace {

// The write of entry b fails, but only once the entries after it are written.
int writtenAfterB = 0;

ssize_t FailBOnceTheLaterAreWritten(int fd, const void* buffer, size_t count, off_t offset) {
    // Tells the entries apart by content, since a descriptor does not say which entry it is for.
    // The test gives each entry its own name as its single byte.
    const unsigned char entry = *static_cast<const unsigned char*>(buffer);
    std::unique_lock lock(rendezvousMutex);
    if (entry != 'b') {
        // Counts "c" and "d" only; "a" passes without being counted. The 2 awaited below is this
        // number, so it has to change along with the list of entries.
        if (entry > 'b') ++writtenAfterB;
        rendezvous.notify_all();
        // Released before the write, so the other writers are not held up by it.
        lock.unlock();
        return ::pwrite(fd, buffer, count, offset);
    }
    rendezvous.wait_for(lock, std::chrono::seconds(60), [] { return writtenAfterB == 2; });
    errno = ENOSPC;
    return -1;
}

}  // namespace

// Several writers may have later entries written when one fails: the run still
// leaves what writing them one after another would, the entries before it.
TEST(FailedExtract, OnSeveralWritersKeepsOnlyTheEntriesBeforeTheFailure) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const std::string& name : names) entries.push_back({name, Bytes(1, name[0])});
    ExtractFolders folders(CraftValid(entries));
    writtenAfterB = 0;
    modBinary::ExtractOptions options;
    // A worker for each entry: while one is held up on "b", the others must be free to write "c"
    // and "d", or the wait would run to its time limit.
    options.Workers = static_cast<unsigned>(names.size());
    std::optional<modBinary::ExtractFailedError> failure;
    {
        ScopedFileIo io(ChangedIo([](FileIo& io) {
            io.Splice = NoKernelCopy;
            io.WriteAt = FailBOnceTheLaterAreWritten;
        }));
        try {
            modBinary::ExtractFiles(folders.Input.string(), folders.Dest.string(), options);
        } catch (const modBinary::ExtractFailedError& error) {
            failure = error;
        }
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(std::string(failure->what()),
              "Cannot write " + (folders.Dest / "b").string() + ": No space left on device.");
    // "c" and "d" were written but do not count as done: only "a" stands before the failure, and
    // only "a" may have a name.
    EXPECT_EQ(failure->FilesDone, 1u);
    EXPECT_EQ(TestFolder::NamesIn(folders.Dest), std::vector<std::string>{"a"});
}
