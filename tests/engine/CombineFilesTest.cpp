/*
 * Checks combining files into one output: the exact layout, the limits, the refusals, and what is
 * left on disk after success or failure. A test writes its sources to a fresh folder, combines
 * them and inspects the bytes, names or message that result. Where a fault, a flush or a deletion
 * matters, a ScopedFileIo puts test functions in place of the engine's system calls while it is in
 * scope. Those functions share file-level variables with the tests, so these must be set anew
 * before each use.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>

#include "CaseNames.h"
#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"

using modBinary::CurrentFileIo;
using modBinary::FileIo;
using modBinary::ScopedFileIo;

namespace {

// Reads a little-endian value. The top byte is made unsigned before the shift, because 128 or more
// shifted by 24 does not fit an int. The caller must see to it that four bytes are there.
std::int32_t Int32At(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::string NameAt(const Bytes& bytes, std::size_t entry) {
    // The header takes 6 bytes and an entry 24: size, position, then a name of 16 bytes. The name
    // of entry 1 so starts at 6 + 24 + 8 = 38.
    const std::size_t at = 6 + 24 * entry + 8;
    return std::string(bytes.begin() + at, bytes.begin() + at + 16);
}

// What a test wants to happen when the engine flushes a file to disk.
std::function<void()> onSync;
int syncCount = 0;

// The system's own flush, taken before any test replaces it.
const auto SystemSync = modBinary::CurrentFileIo().Sync;

int CountingSync(modBinary::SystemHandle fd) {
    ++syncCount;
    // The action comes before the real flush, so whatever it changes on disk is in place when the
    // engine goes on from there.
    if (onSync) onSync();
    return SystemSync(fd);
}

// Installs CountingSync for as long as it lives and runs the given action at each flush. The
// action is held in a file-level variable, so two watches must not overlap: the second would
// replace the first one's action, and the end of either would clear it.
class SyncWatch {
  public:
    explicit SyncWatch(std::function<void()> action = {}) {
        syncCount = 0;
        onSync = std::move(action);
    }
    ~SyncWatch() { onSync = nullptr; }

  private:
    ScopedFileIo io_{ChangedIo([](FileIo& io) { io.Sync = CountingSync; })};
};

}  // namespace

TEST(CombineFiles, WritesTheWorkedExampleByteForByte) {
    TestFolder folder;
    WriteText(folder / "hi.txt", "hi");
    Combine({folder / "hi.txt"}, folder / "out.bin");
    // One entry, a total of 0x20 = 32 bytes, a size of 2 and a position of 0x1F = 31, then the
    // name filled up with spaces and the two data bytes. Positions count from 1: the data lies at
    // offset 30.
    const Bytes expected = {0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x1F,
                            0x00, 0x00, 0x00, 0x5C, 0x68, 0x69, 0x2E, 0x74, 0x78, 0x74, 0x20,
                            0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x68, 0x69};
    EXPECT_EQ(ReadBytes(folder / "out.bin"), expected);
}

TEST(CombineFiles, LaysOutEntriesInListOrderWithEmptyAndDuplicateSources) {
    TestFolder folder;
    const Bytes a = PatternBytes(1000, 1), c = PatternBytes(3, 2);
    WriteBytes(folder / "a.dat", a);
    WriteBytes(folder / "empty", {});
    WriteBytes(folder / "c.dat", c);
    Combine({folder / "a.dat", folder / "empty", folder / "c.dat", folder / "a.dat"},
            folder / "out.bin");

    const Bytes out = ReadBytes(folder / "out.bin");
    const std::int32_t directoryEnd = 6 + 24 * 4;
    // The file listed twice is stored twice, with its data, so its 1000 bytes count both times.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(directoryEnd + 1000 + 0 + 3 + 1000));
    EXPECT_EQ(out[0] | out[1] << 8, 4);
    EXPECT_EQ(Int32At(out, 2), static_cast<std::int32_t>(out.size()));
    const std::int32_t sizes[] = {1000, 0, 3, 1000};
    // The positions come to 103, 1103, 1103 and 1106: an empty entry shares its position with the
    // one after it.
    std::int32_t position = directoryEnd + 1;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Int32At(out, 6 + 24 * i), sizes[i]) << i;
        EXPECT_EQ(Int32At(out, 6 + 24 * i + 4), position) << i;
        position += sizes[i];
    }
    EXPECT_EQ(NameAt(out, 1), "\\empty          ");
    EXPECT_EQ(NameAt(out, 0), NameAt(out, 3));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), out.begin() + directoryEnd));
    EXPECT_TRUE(std::equal(c.begin(), c.end(), out.begin() + directoryEnd + 1000));
    EXPECT_TRUE(std::equal(a.begin(), a.end(), out.end() - 1000));
}

// Small sources are gathered into batches and large ones copied by the kernel;
// whatever the mix, each lands at its own place.
TEST(CombineFiles, PutsSmallAndLargeSourcesInListOrderWhateverTheMix) {
    // AtLimit and Large are one byte apart, 65,536 and 65,537, so that a mix can hold sizes from
    // both sides of that border.
    constexpr std::size_t Small = 100, AtLimit = 64 << 10, Large = AtLimit + 1, Big = 3 << 20;
    struct Mix {
        const char* Label;
        std::vector<std::size_t> Sizes;
    };
    std::vector<Mix> mixes = {
        {"large ones between small ones", {Small, Large, Small, Small, Big, Small}},
        {"large ones first and last", {Big, Small, AtLimit, Large}},
        {"large ones side by side, empty ones beside them", {0, Large, Big, 0, Small, 0}},
        {"more small bytes than one batch holds", std::vector<std::size_t>(70, AtLimit)},
        {"more small sources than one batch holds", std::vector<std::size_t>(300, 7)},
    };
    // These two lines reach the last two mixes by index, so a mix added before them shifts the
    // numbers. Large sources go at both ends, in the middle and side by side, which breaks the
    // small ones into runs of different lengths.
    for (const std::size_t at : {0, 9, 10, 41, 69}) mixes[3].Sizes[at] = Large;
    for (const std::size_t at : {0, 100, 255, 256, 299}) mixes[4].Sizes[at] = Large;
    for (const Mix& mix : mixes) {
        SCOPED_TRACE(mix.Label);
        TestFolder folder;
        std::vector<fs::path> paths;
        std::vector<std::pair<std::string, Bytes>> entries;
        for (std::size_t i = 0; i < mix.Sizes.size(); ++i) {
            const std::string name = "f" + std::to_string(i);
            entries.emplace_back(name, PatternBytes(mix.Sizes[i], static_cast<unsigned>(i)));
            paths.push_back(folder / name);
            WriteBytes(paths.back(), entries.back().second);
        }
        Combine(paths, folder / "out.kvn");
        // The whole file is compared with one built from the same names and bytes, so a wrong
        // size, position or order shows as well as wrong data.
        EXPECT_EQ(ReadBytes(folder / "out.kvn"), CraftValid(entries));
    }
}

TEST(CombineFiles, DeletesSourcesOnlyWhenAskedAndEachFileOnce) {
    for (const bool deleteAfter : {false, true}) {
        TestFolder folder;
        WriteText(folder / "a", "alpha");
        WriteText(folder / "b", "beta");
        // The first source is listed twice: its data is stored twice, 6 + 72 + 14 = 92 bytes in
        // all, but there is one file to delete, and the second mention must not turn into an
        // error.
        Combine({folder / "a", folder / "b", folder / "a"}, folder / "out.bin", deleteAfter);
        EXPECT_EQ(fs::exists(folder / "a"), !deleteAfter);
        EXPECT_EQ(fs::exists(folder / "b"), !deleteAfter);
        EXPECT_EQ(fs::file_size(folder / "out.bin"), 6u + 3 * 24 + 5 + 4 + 5);
    }
}

TEST(CombineFiles, ReplacesASourceChosenAsOutputButNeverDeletesIt) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    WriteText(folder / "b", "beta");
    // The output has the name of the first source. Its old text must be read before the new file
    // takes that name, and the deletion afterwards must pass over it, or the result itself would
    // be lost.
    Combine({folder / "a", folder / "b"}, folder / "a", true);
    const Bytes out = ReadBytes(folder / "a");
    ASSERT_EQ(out.size(), 6u + 2 * 24 + 5 + 4);
    EXPECT_EQ(std::string(out.end() - 9, out.end()), "alphabeta");
    EXPECT_FALSE(fs::exists(folder / "b"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a"});
}

TEST(CombineFiles, WritesUpTo1365EntriesAndRefuses1366) {
    TestFolder folder;
    WriteText(folder / "x", "x");
    // One source listed many times is enough, since the limit counts entries and not different
    // files. The file comes to 6 + 32,760 + 1,365 = 34,131 bytes.
    std::vector<fs::path> files(1365, folder / "x");
    Combine(files, folder / "max.bin");
    EXPECT_EQ(fs::file_size(folder / "max.bin"), 6u + 24 * 1365 + 1365);

    files.push_back(folder / "x");
    EXPECT_EQ(ErrorOf([&] { Combine(files, folder / "over.bin"); }),
              "Cannot combine 1,366 files: a combined file holds at most 1,365.");
    EXPECT_FALSE(fs::exists(folder / "over.bin"));
}

TEST(CombineFiles, RefusesATotalPastTheLengthLimitBeforeWriting) {
    TestFolder folder;
    WriteText(folder / "small", "ab");
    // Sparse: takes no disk space, but its length is what counts.
    WriteBytes(folder / "huge", {});
    // Besides the 6-byte header and 48 bytes for two entries this leaves room for one more byte.
    // The other source has two, so the total is one past the limit.
    fs::resize_file(folder / "huge", 2147483647 - 6 - 48 - 1);
    const std::string error = ErrorOf([&] {
        Combine({folder / "huge", folder / "small"}, folder / "out.bin");
    });
    EXPECT_NE(error.find("2,147,483,647 bytes"), std::string::npos) << error;
    // The list of names would also show a temporary file, not just an output.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"huge", "small"}));
}

// Asking first refuses exactly what combining refuses, with the same words, and
// writes nothing either way.
TEST(CheckCombine, RefusesWhatCombineRefusesBeforeWriting) {
    struct Case {
        const char* Label;
        std::vector<std::string> Files;  // in the folder; "*1366" lists x that often
        bool DeleteAfter;
        bool Refused;
    };
    // The last two cases list the same files and differ in DeleteAfter alone: names that differ
    // only in case are refused when the sources would be deleted and accepted when they stay.
    const Case cases[] = {
        {"ordinary files", {"a.txt", "b.txt"}, true, false},
        {"too many files", {"*1366"}, false, true},
        {"too many bytes", {"huge", "a.txt"}, false, true},
        {"a folder", {"sub"}, false, true},
        {"a missing file", {"gone"}, false, true},
        {"a name that would not extract", {" "}, false, true},
        {"colliding names, deleting", {"a.txt", "A.TXT"}, true, true},
        {"colliding names, kept", {"a.txt", "A.TXT"}, false, false},
    };
    TestFolder folder;
    // Each file holds its own name as text, so "a.txt" is 5 bytes long.
    for (const char* name : {"a.txt", "A.TXT", "b.txt", "x", " "}) WriteText(folder / name, name);
    WriteBytes(folder / "huge", {});
    // With the header and two entries this file reaches the limit exactly, so the 5 bytes of
    // "a.txt" take the total past it.
    fs::resize_file(folder / "huge", 2147483647 - 6 - 48);
    fs::create_directory(folder / "sub");
    const auto before = DescribeTree(folder.Path());
    for (const Case& given : cases) {
        SCOPED_TRACE(given.Label);
        Selection selection;
        for (const std::string& name : given.Files) {
            if (name == "*1366") {
                for (int i = 0; i < 1366; ++i) selection.Add(folder / "x");
            } else {
                selection.Add(folder / name);
            }
        }
        // An empty string means that nothing was refused.
        const std::string checked = ErrorOf([&] {
            modBinary::CheckCombine(selection.FilePaths, selection.FileNames, given.DeleteAfter);
        });
        EXPECT_EQ(DescribeTree(folder.Path()), before);
        if (!given.Refused) {
            EXPECT_EQ(checked, "");
            continue;
        }
        EXPECT_NE(checked, "") << "not refused";
        // The real combine runs for refused cases only, so no output is written and one folder can
        // serve the whole table.
        EXPECT_EQ(checked, ErrorOf([&] {
                      modBinary::CombineFiles(selection.FilePaths, (folder / "out.bin").string(),
                                              selection.FileNames, given.DeleteAfter);
                  }));
        EXPECT_EQ(DescribeTree(folder.Path()), before);
    }
}

TEST(CombineFiles, FailuresLeaveTheOutputAndSourcesAsTheyWere) {
    struct Case {
        const char* Name;
        std::function<std::string(TestFolder&)> Run;  // returns the error message
        const char* ExpectedStart;
    };
    const Case cases[] = {
        {"missing source",
         [](TestFolder& f) {
             return ErrorOf([&] { Combine({f / "a", f / "missing"}, f / "out.bin", true); });
         },
         "Cannot open "},
        {"missing output folder",
         [](TestFolder& f) {
             return ErrorOf([&] { Combine({f / "a"}, f / "no-such-folder/out.bin", true); });
         },
         "Cannot open the folder "},
        {"full disk",
         [](TestFolder& f) {
             // The kernel's copy is replaced along with the write; otherwise the data could reach
             // the output without passing through the call that is to fail.
             ScopedFileIo io(ChangedIo([](FileIo& io) {
                 io.WriteAt = DiskFull;
                 io.Splice = NoKernelCopy;
             }));
             return ErrorOf([&] { Combine({f / "a"}, f / "out.bin", true); });
         },
         "Cannot write "},
        {"source shorter than at opening",
         [](TestFolder& f) {
             // Here too the kernel's copy must be out of the way, or the source could be copied
             // without the replaced read.
             ScopedFileIo io(ChangedIo([](FileIo& io) {
                 io.ReadAt = EndsAtOnce;
                 io.Splice = NoKernelCopy;
             }));
             return ErrorOf([&] { Combine({f / "a"}, f / "out.bin", true); });
         },
         "Cannot combine "},
    };
    // Both ways of staging run through the same failures, because a temporary file with a name has
    // to be removed and one without a name does not.
    for (const bool unnamedFiles : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (unnamedFiles ? ", unnamed" : ", named"));
            const auto staging = StagingWith(unnamedFiles);
            TestFolder folder;
            WriteText(folder / "a", "alpha");
            WriteText(folder / "out.bin", "previous content");
            const std::string error = c.Run(folder);
            EXPECT_TRUE(error.starts_with(c.ExpectedStart)) << error;
            EXPECT_NE(error.find(folder.Path().string()), std::string::npos) << error;
            // A forgotten temporary file would show up in this list. The 16 bytes checked below
            // are the length of "previous content", so the old output was neither replaced nor cut
            // short.
            EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "out.bin"}));
            EXPECT_EQ(ReadBytes(folder / "a"), Bytes({'a', 'l', 'p', 'h', 'a'}));
            EXPECT_EQ(fs::file_size(folder / "out.bin"), 16u);
        }
    }
}

// Limits, credentials and inodes are POSIX's: Windows has none of them to test.
#ifndef _WIN32
TEST(CombineFiles, AFileSizeLimitFailsTheCombineAndLeavesNoTemporaryFile) {
    TestFolder folder;
    WriteBytes(folder / "big", PatternBytes(200000, 3));
    struct sigaction ignore = {}, saved = {};
    // By default this signal ends the process at the limit. Ignored, it lets the write fail with
    // an error that the engine can report.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &saved);
    rlimit limit{}, savedLimit{};
    ::getrlimit(RLIMIT_FSIZE, &savedLimit);
    limit = savedLimit;
    // Half the size of the source, so the write must run into it. The soft limit alone is lowered:
    // an ordinary process may raise it again up to the hard limit, which makes the restoring below
    // possible.
    limit.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The message is kept and checked later: limit and signal handling belong to the whole process
    // and are put back before anything else is written.
    const std::string error = ErrorOf([&] { Combine({folder / "big"}, folder / "out.bin", true); });
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    ::sigaction(SIGXFSZ, &saved, nullptr);

    EXPECT_TRUE(error.starts_with("Cannot write " + (folder / "out.bin").string())) << error;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"big"});
}

TEST(CombineFiles, UnwritableFolderLeavesNothingBehind) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    fs::create_directory(folder / "locked");
    // The other user must be able to pass through the test's folder to reach the locked one and
    // the source.
    fs::permissions(folder.Path(), fs::perms(0755));
    fs::permissions(folder / "locked", fs::perms(0555));
    // Permission bits do not hold back root, so the combine has to run as a user they apply to.
    const std::string error = AsOrdinaryUser(
        [&] { return ErrorOf([&] { Combine({folder / "a"}, folder / "locked/out.bin", true); }); });
    EXPECT_TRUE(error.starts_with("Cannot create ")) << error;
    EXPECT_TRUE(fs::exists(folder / "a"));
    EXPECT_TRUE(fs::is_empty(folder / "locked"));
}

namespace {

// Every flush and every deletion, in order, each with the inode it was made
// on or the name it removed, and what stood at the output's name then.
struct DiskEvent {
    std::string What;  // "flush" or "delete"
    ino_t Inode = 0;
    std::string Name;
    std::uintmax_t OutputSize = 0;  // 0: nothing there
    bool operator==(const DiskEvent&) const = default;
};
std::vector<DiskEvent> diskEvents;
fs::path watchedOutput;

std::uintmax_t OutputSizeNow() {
    // With an error code a missing file raises no exception and counts as 0. An empty output would
    // look the same, which does not matter here because the files expected have 3 or 35 bytes.
    std::error_code none;
    const std::uintmax_t size = fs::file_size(watchedOutput, none);
    return none ? 0 : size;
}

int RecordingSync(int fd) {
    // A descriptor carries no name, so the inode tells whether the file or its folder was flushed.
    struct stat info;
    ::fstat(fd, &info);
    // Recorded before the call, so the size is what stood at the output's name when the flush
    // began.
    diskEvents.push_back({"flush", info.st_ino, {}, OutputSizeNow()});
    return ::fsync(fd);
}

int RecordingUnlink(int folderFd, const char* name, int flags) {
    diskEvents.push_back({"delete", 0, name, OutputSizeNow()});
    return ::unlinkat(folderFd, name, flags);
}

// A source leaves its name when it is moved aside to a private one.
int RecordingRename(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    // Only a move from an ordinary name to a private one counts. Moving a source back, or from one
    // private name to another, gives up nothing and is not recorded.
    if (std::string_view(to).starts_with(".korvanel-") &&
        !std::string_view(from).starts_with(".korvanel-")) {
        diskEvents.push_back({"delete", 0, from, OutputSizeNow()});
    }
    // With this flag the rename fails if the target name is taken, instead of replacing what is
    // there.
    return ::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE);
}

ino_t InodeOf(const fs::path& path) {
    // Follows links, and throws when the path is missing, so a comparison is not made with an
    // unset number.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat");
    return info.st_ino;
}

}  // namespace

// The new file, then its folder, reach the disk before any source is given up;
// nothing is flushed where nothing could be lost.
TEST(CombineFiles, FlushesTheFileThenItsFolderBeforeAnyDeletion) {
    struct Case {
        bool OutputExists;
        bool DeleteAfter;
    };
    for (const bool unnamedFiles : {true, false}) {
        for (const Case c :
             {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
            SCOPED_TRACE(testing::Message() << "exists " << c.OutputExists << " delete "
                                            << c.DeleteAfter << " unnamed " << unnamedFiles);
            const auto staging = StagingWith(unnamedFiles);
            TestFolder folder;
            WriteText(folder / "a", "alpha");
            if (c.OutputExists) WriteText(folder / "out.bin", "old");
            // Cleared for each case, as the record outlives the loop's body; the output's path
            // must be set before the first replaced call looks at it.
            diskEvents.clear();
            watchedOutput = folder / "out.bin";
            {
                // The replacements last for this block, so the checks after it run on the system's
                // own calls.
                ScopedFileIo io(ChangedIo([](FileIo& io) {
                    io.Sync = RecordingSync;
                    io.UnlinkAt = RecordingUnlink;
                    io.RenameNoReplace = RecordingRename;
                }));
                Combine({folder / "a"}, folder / "out.bin", c.DeleteAfter);
            }
            // The old output, or none, stands until the new file is on disk.
            const std::uintmax_t before = c.OutputExists ? 3 : 0;
            const std::uintmax_t complete = 6 + 24 + 5;
            std::vector<DiskEvent> expected;
            // A new output with its sources kept expects no flush: the sources are still there if
            // the new file is lost.
            if (c.OutputExists || c.DeleteAfter) {
                // The inode is looked up after the combine and must match the one flushed earlier:
                // the file that was flushed is the very one that took the output's name. The old
                // size at that moment, 3 or 0, shows that it had not taken it yet, while the
                // folder's flush must already see the complete 35 bytes.
                expected.push_back({"flush", InodeOf(folder / "out.bin"), {}, before});
                expected.push_back({"flush", InodeOf(folder.Path()), {}, complete});
            }
            if (c.DeleteAfter) expected.push_back({"delete", 0, "a", complete});
            std::vector<DiskEvent> seen;
            // Temporary names the staging removes are no sources.
            for (const DiskEvent& event : diskEvents) {
                if (!event.Name.starts_with(".korvanel-")) seen.push_back(event);
            }
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(fs::file_size(folder / "out.bin"), complete);
        }
    }
}
#endif

// One way in which a source can change between being read and being deleted, with the reason
// expected in the message.
struct ChangeBeforeDeletion {
    const char* Label;
    std::function<void(const fs::path&)> Change;  // done to the source b
    const char* Reason;
};

class SourceChangedBeforeDeletion : public testing::TestWithParam<ChangeBeforeDeletion> {};

// Changed once the combined file is on disk, a source is kept and the reason said.
TEST_P(SourceChangedBeforeDeletion, IsKeptAndNamed) {
    TestFolder folder;
    fs::create_directory(folder / "sub");
    const fs::path b = folder / "sub" / "b";
    WriteText(folder / "a", "alpha");
    WriteText(b, "beta");
    bool changed = false;
    // The combine flushes more than once, first the file and then its folder, so the flag limits
    // the change to the first flush. A second run would, for instance, try to move the source
    // aside again.
    SyncWatch watch([&] {
        if (!changed) GetParam().Change(b);
        changed = true;
    });
    const std::string error = ErrorOf([&] {
        Combine({folder / "a", b}, folder / "out.bin", true);
    });
    EXPECT_EQ(error, "The combined file " + (folder / "out.bin").string() +
                         " was written, but one source was left in place: " + b.string() + " (" +
                         GetParam().Reason + ").");
    // One source that has to stay does not keep the others from being deleted.
    EXPECT_FALSE(fs::exists(folder / "a"));
    // Looks at the name itself without following a link, since in one case the source has become
    // one.
    EXPECT_TRUE(fs::exists(fs::symlink_status(b)));
    EXPECT_EQ(fs::file_size(folder / "out.bin"), 6u + 48 + 5 + 4);
}

// The new file has the same text and length as the one that was read, so content cannot tell them
// apart. Renaming puts it in place in one step, and the name is not missing in between.
void ReplaceWithNewFile(const fs::path& b) {
    WriteText(fs::path(b) += ".new", "beta");
    fs::rename(fs::path(b) += ".new", b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceChangedBeforeDeletion,
    testing::Values(ChangeBeforeDeletion{"edited in place",
                                         [](const fs::path& b) {
                                             WriteText(b, "beta, edited meanwhile");
                                         },
                                         "it changed after it was read"},
                    ChangeBeforeDeletion{"replaced by another file", ReplaceWithNewFile,
                                         "another file took its place"},
                    ChangeBeforeDeletion{"replaced by a link to itself",
                                         [](const fs::path& b) {
                                             // The link leads to the very file that was read, so
                                             // looking through it would find nothing changed; what
                                             // stands at the name is another file.
                                             fs::rename(b, fs::path(b) += ".moved");
                                             fs::create_symlink("b.moved", b);
                                         },
                                         "another file took its place"},
                    ChangeBeforeDeletion{"its folder deleted and made again",
                                         [](const fs::path& b) {
                                             // The path and the text end up the same as before,
                                             // but the folder is a new one, and that is the reason
                                             // expected.
                                             fs::remove_all(b.parent_path());
                                             fs::create_directory(b.parent_path());
                                             WriteText(b, "beta");
                                         },
                                         "its folder was replaced"}),
    ByLabel());

TEST(CombineFiles, DeletesEveryListedNameOfASourceOnce) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    // Two names for one file, and one of them listed twice. Both names must go, and neither the
    // shared file nor the repeated name may count as a change or a failure.
    fs::create_hard_link(folder / "a", folder / "same-a");
    Combine({folder / "a", folder / "same-a", folder / "a"}, folder / "out.bin", true);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
}

// Windows keeps no permission bits but read-only, and lets a program make a link only with a
// privilege.
#ifndef _WIN32
TEST(CombineFiles, NewOutputGetsDefaultPermissionsAndAReplacedOneKeepsItsOwn) {
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed staging" : "named staging");
        const auto staging = StagingWith(unnamedFiles);
        TestFolder folder;
        WriteText(folder / "a", "alpha");
        // The mask belongs to the whole process, so it is set to a known value and put back after
        // both combines. A new file then gets 0666 without 022, which is 0644.
        const mode_t mask = ::umask(022);
        Combine({folder / "a"}, folder / "new.bin");
        WriteText(folder / "kept.bin", "old");
        // Differs from the 0644 that the mask would give, so finding it afterwards shows that it
        // was taken over from the old file. That has to hold for both ways of staging, as either
        // one makes a new file.
        fs::permissions(folder / "kept.bin", fs::perms(0640));
        Combine({folder / "a"}, folder / "kept.bin");
        ::umask(mask);
        EXPECT_EQ(fs::status(folder / "new.bin").permissions(), fs::perms(0644));
        EXPECT_EQ(fs::status(folder / "kept.bin").permissions(), fs::perms(0640));
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "kept.bin", "new.bin"}));
    }
}

TEST(CombineFiles, AnOutputLinkReplacesTheFileItPointsTo) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    fs::create_directory(folder / "real");
    WriteText(folder / "real/target.bin", "old");
    // The target is relative to the folder the link is in, not to the working folder, and has to
    // be resolved that way.
    fs::create_symlink("real/target.bin", folder / "link.bin");
    Combine({folder / "a"}, folder / "link.bin");
    // Renaming the new file over the given path would have replaced the link and left the old
    // target as it was; the size checked next, 35 bytes, shows that the target was replaced.
    EXPECT_TRUE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(fs::file_size(folder / "real/target.bin"), 6u + 24 + 5);
    EXPECT_EQ(fs::directory_iterator(folder / "real")->path().filename(), "target.bin");
}
#endif
