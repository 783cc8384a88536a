// The ways a careful user or an attacker could lose data, each refused with
// everything left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "platform/FolderFileSystem.h"

using modBinary::FileIo;
using modBinary::ScopedFileIo;

namespace {

void Extract(const fs::path& combined, const fs::path& dest,
             const modBinary::ExtractOptions& options = {}) {
    modBinary::ExtractFiles(combined.string(), dest.string(), options);
}

// Opening a FIFO in the plain way waits until the other end is opened, so a command that did so
// here would hang the test rather than fail it.
void MakeFifo(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make a FIFO");
}

// The length is set without writing any data, so where the file system supports holes a file of
// two gigabytes takes almost no space and reads as zeros.
void MakeSparse(const fs::path& path, std::uintmax_t size) {
    WriteBytes(path, {});
    fs::resize_file(path, size);
}

// An action to run just before the engine's next call through a hooked seam.
std::function<void()> pendingAction;

// The action is taken out of pendingAction before it runs. It therefore happens once, however
// often the hooked call is made, and a hooked call made while it runs finds nothing more to do.
void RunPendingAction() {
    if (auto action = std::exchange(pendingAction, nullptr)) action();
}

// The action comes before the real read, so the bytes returned are already those of the changed
// file, while a size taken at opening is still the one from before.
ssize_t ReadAfterAction(int fd, void* buffer, size_t count, off_t offset) {
    RunPendingAction();
    return ::pread(fd, buffer, count, offset);
}

// Staging the output is the moment between planning and writing, so an action here changes files
// the engine has already looked at once.
int OpenUnnamedAfterAction(int folderFd) {
    RunPendingAction();
    return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// A combine flushes its output after it has read the sources and before it deletes them, which
// makes this the place to change a source that was already read.
int SyncAfterAction(int fd) {
    RunPendingAction();
    return ::fsync(fd);
}

// The same for an extract, which flushes a batch of written files in one go before they take their
// names.
int SyncFileSystemAfterAction(int fd) {
    RunPendingAction();
    return ::syncfs(fd);
}

// The folder is already open when the action runs. A descriptor follows its folder through a
// rename, so an action that renames folders does not change which folder this unlink works in.
int UnlinkAfterAction(int folderFd, const char* name, int flags) {
    RunPendingAction();
    return ::unlinkat(folderFd, name, flags);
}

// Runs Action at the first call the change hooks, for the lifetime of the object.
class HookedIo {
  public:
    // In-kernel copies are turned off first, because bytes copied that way would never pass
    // through ReadAt and a hook there would miss them. The change runs after that and could put
    // Splice back. The action is set only once the seam is in place.
    template <typename Change>
    HookedIo(Change change, std::function<void()> action)
        : io_(ChangedIo([&](FileIo& io) {
              io.Splice = NoKernelCopy;
              change(io);
          })) {
        pendingAction = std::move(action);
    }
    // Drops an action that never ran. The actions refer to locals of their test, so one left
    // pending could run in a later test with those locals gone. This body runs before io_ puts the
    // seam back.
    ~HookedIo() { pendingAction = nullptr; }

  private:
    ScopedFileIo io_;
};

// What a file of /proc or /sys gives, whatever its size says.
ssize_t ThreeMadeUpBytes(int, void* buffer, size_t count, off_t offset) {
    // Acts as a file of three bytes at any offset: asked for 10 bytes at offset 2 it gives min(10,
    // 3 - 2) = 1, and from offset 3 on it gives 0, the end of the file. The descriptor is ignored,
    // so each file read through it looks the same.
    if (offset >= 3) return 0;
    const auto made = std::min<size_t>(count, static_cast<size_t>(3 - offset));
    std::memset(buffer, 'x', made);
    return static_cast<ssize_t>(made);
}

// Real pseudo files and both kinds of made-up size are refused in these same words.
constexpr const char* SizeUntold =
    "its size is not known in advance (a file of /proc, /sys or the like).";

std::string Refused(const fs::path& path, const std::string& why) {
    return "Cannot combine " + path.string() + ": " + why;
}

}  // namespace

// What Prepare makes belongs to the state that must survive; only Run is held to changing nothing.
// Expected is a function because most messages contain the path of a folder that exists only once
// the test runs.
struct RefusalCase {
    const char* Label;
    std::function<void(TestFolder&)> Prepare;
    std::function<void(TestFolder&)> Run;
    std::function<std::string(TestFolder&)> Expected;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

// A command that wrongly succeeds fails here as well: ErrorOf then gives "", and no case expects
// an empty text.
TEST_P(Refusal, SaysWhyAndChangesNothing) {
    TestFolder folder;
    GetParam().Prepare(folder);
    const auto before = DescribeTree(folder.Path());
    EXPECT_EQ(ErrorOf([&] { GetParam().Run(folder); }), GetParam().Expected(folder));
    EXPECT_EQ(DescribeTree(folder.Path()), before);
}

// The final true given to Combine asks for the sources to be deleted afterwards. Most combines
// here ask for it, since a source accepted by mistake would then be gone from its own place.
INSTANTIATE_TEST_SUITE_P(
    Reproductions, Refusal,
    testing::Values(
        RefusalCase{"a name that is only a space", [](TestFolder& f) { WriteText(f / " ", "x"); },
                    [](TestFolder& f) { Combine({f / " "}, f / "o.kvn", true); },
                    [](TestFolder& f) {
                        return Refused(f / " ",
                                       "its stored name \"\\\" leaves no file name to extract "
                                       "it under.");
                    }},
        RefusalCase{"a name that ends in a backslash",
                    [](TestFolder& f) { WriteText(f / "report\\", "x"); },
                    [](TestFolder& f) { Combine({f / "report\\"}, f / "o.kvn", true); },
                    [](TestFolder& f) {
                        // The name to extract under is what follows the last backslash, and here
                        // nothing does.
                        return Refused(f / "report\\",
                                       "its stored name \"\\report\\\" leaves no file name to "
                                       "extract it under.");
                    }},
        RefusalCase{"a name that reduces to dot dot",
                    [](TestFolder& f) { WriteText(f / "..  ", "x"); },
                    [](TestFolder& f) { Combine({f / "..  "}, f / "o.kvn", true); },
                    [](TestFolder& f) {
                        // Without its trailing spaces this name is "..", which means the parent
                        // folder and can never be a file.
                        return Refused(f / "..  ",
                                       "it would be extracted as \"..\", which is not a file "
                                       "name.");
                    }},
        RefusalCase{"one name from two folders, with deletion",
                    [](TestFolder& f) {
                        fs::create_directories(f / "a");
                        fs::create_directories(f / "b");
                        WriteText(f / "a/copyright", "one");
                        WriteText(f / "b/copyright", "two");
                    },
                    [](TestFolder& f) {
                        Combine({f / "a/copyright", f / "b/copyright"}, f / "o.kvn", true);
                    },
                    [](TestFolder&) {
                        return std::string(
                            "Cannot combine these files and delete them: different files would "
                            "be extracted under one name, and only the last of each would come "
                            "back: \"copyright\" (2 entries).");
                    }},
        RefusalCase{
            "names cut to the same fifteen characters, with deletion",
            [](TestFolder& f) {
                // The names differ only at their eighteenth character, g against x, and just
                // fifteen are stored.
                WriteText(f / "changelog.Debian.gz", "one");
                WriteText(f / "changelog.Debian.xz", "two");
            },
            [](TestFolder& f) {
                Combine({f / "changelog.Debian.gz", f / "changelog.Debian.xz"}, f / "o.kvn", true);
            },
            [](TestFolder&) {
                return std::string(
                    "Cannot combine these files and delete them: different files would "
                    "be extracted under one name, and only the last of each would come "
                    "back: \"changelog.Debia\" (2 entries).");
            }},
        RefusalCase{"an entry that would replace the combined file being read",
                    [](TestFolder& f) {
                        // The combine deletes both sources and leaves its output at the name of
                        // its own first entry, so extracting here would overwrite the file being
                        // read. The folder at report is a second obstacle, yet the error must be
                        // about notes, the earlier entry.
                        fs::create_directories(f / "src");
                        WriteText(f / "src/notes", "notes");
                        WriteText(f / "src/report", "report");
                        Combine({f / "src/notes", f / "src/report"}, f / "notes", true);
                        fs::create_directory(f / "report");
                    },
                    [](TestFolder& f) { Extract(f / "notes", f.Path()); },
                    [](TestFolder& f) {
                        return "Cannot extract notes: it would replace the combined file being "
                               "read, " +
                               (f / "notes").string() + ".";
                    }},
        RefusalCase{"a folder at an entry's name",
                    [](TestFolder& f) {
                        // The entry a could be extracted and comes before the blocked one. As the
                        // folder must stay unchanged, the names of all entries have to be checked
                        // before the first file is put in place.
                        WriteBytes(f / "in.kvn", CraftValid({{"a", {'1'}}, {"report", {'2'}}}));
                        fs::create_directory(f / "report");
                    },
                    [](TestFolder& f) { Extract(f / "in.kvn", f.Path()); },
                    [](TestFolder& f) {
                        return "Cannot extract report: a folder stands at " +
                               (f / "report").string() + ".";
                    }},
        RefusalCase{"a FIFO at an entry's name",
                    [](TestFolder& f) {
                        // Again a harmless entry comes first, and it must not appear when the
                        // second is refused.
                        WriteBytes(f / "in.kvn", CraftValid({{"a", {'1'}}, {"pipe", {'2'}}}));
                        MakeFifo(f / "pipe");
                    },
                    [](TestFolder& f) { Extract(f / "in.kvn", f.Path()); },
                    [](TestFolder& f) {
                        return "Cannot extract pipe: a FIFO stands at " + (f / "pipe").string() +
                               ".";
                    }},
        RefusalCase{"a position past 32 bits after a huge source",
                    [](TestFolder& f) {
                        // A header takes 6 bytes and 24 for each entry, here 6 + 2 * 24 = 54. With
                        // huge that makes 54 + 2,147,483,593 = 2,147,483,647 bytes before the next
                        // source. Positions count from 1, so empty would start at 2,147,483,648,
                        // one more than a signed 32-bit number holds. It is refused although it
                        // has no bytes of its own, because its position must still be recorded.
                        MakeSparse(f / "huge", 2147483593);
                        WriteBytes(f / "empty", {});
                    },
                    [](TestFolder& f) {
                        Combine({f / "huge", f / "empty"}, f / "o.kvn", true);
                    },
                    [](TestFolder& f) {
                        return "Cannot combine these files: " + (f / "empty").string() +
                               " would start at position 2,147,483,648, past the 2,147,483,647 a "
                               "combined file can record.";
                    }},
        RefusalCase{
            "a crafted file of 2000 entries",
            [](TestFolder& f) {
                // All entries point at the same 65,536 bytes, which start right after the header:
                // 6 + 2000 * 24 + 1 = 48,007. Each entry fits the file when taken alone, so it is
                // the count that has to be refused. Otherwise a file of about 113 kB would unpack
                // to 131 MB.
                std::vector<CraftedEntry> entries(2000, {65536, 48007, "\\copy           "});
                WriteBytes(f / "crafted.kvn", CraftCombined(2000, entries, Bytes(65536)));
                fs::create_directory(f / "dest");
            },
            [](TestFolder& f) { Extract(f / "crafted.kvn", f / "dest"); },
            [](TestFolder&) {
                return std::string(
                    "This is not a valid file format.\nThe header lists 2,000 entries; "
                    "a combined file holds at most 1,365.");
            }},
        RefusalCase{"a FIFO as the combined file", [](TestFolder& f) { MakeFifo(f / "in.kvn"); },
                    [](TestFolder& f) { Extract(f / "in.kvn", f.Path()); },
                    [](TestFolder& f) {
                        return "Cannot read " + (f / "in.kvn").string() +
                               ": it is not an ordinary file.";
                    }},
        RefusalCase{
            "a FIFO as a source",
            [](TestFolder& f) {
                // The ordinary source comes first and must still be there after the FIFO behind it
                // is refused, even though deletion was asked for.
                WriteText(f / "a", "alpha");
                MakeFifo(f / "pipe");
            },
            [](TestFolder& f) {
                Combine({f / "a", f / "pipe"}, f / "o.kvn", true);
            },
            [](TestFolder& f) { return Refused(f / "pipe", "it is not an ordinary file."); }},
        RefusalCase{"a file of /proc", [](TestFolder&) {},
                    [](TestFolder& f) { Combine({"/proc/self/status"}, f / "o.kvn", true); },
                    [](TestFolder&) { return Refused("/proc/self/status", SizeUntold); }},
        RefusalCase{"a file of /sys", [](TestFolder&) {},
                    [](TestFolder& f) { Combine({"/sys/kernel/address_bits"}, f / "o.kvn"); },
                    [](TestFolder&) { return Refused("/sys/kernel/address_bits", SizeUntold); }},
        RefusalCase{
            "a size of 0 that reads more", [](TestFolder& f) { WriteText(f / "made-up", ""); },
            [](TestFolder& f) {
                // The file is empty on disk and its status says so, yet reading gives three bytes,
                // just as files of /proc commonly report a size of 0 and still have content.
                const ScopedFileIo io(ChangedIo([](FileIo& io) { io.ReadAt = ThreeMadeUpBytes; }));
                Combine({f / "made-up"}, f / "o.kvn", true);
            },
            [](TestFolder& f) { return Refused(f / "made-up", SizeUntold); }},
        RefusalCase{"a size that reads less at once",
                    [](TestFolder& f) { WriteText(f / "made-up", "longer than three"); },
                    [](TestFolder& f) {
                        // The status goes on saying 17 bytes while reading ends after 3. A file
                        // that really shrank would show a smaller size too, and gets a different
                        // message.
                        const ScopedFileIo io(
                            ChangedIo([](FileIo& io) { io.ReadAt = ThreeMadeUpBytes; }));
                        Combine({f / "made-up"}, f / "o.kvn", true);
                    },
                    [](TestFolder& f) { return Refused(f / "made-up", SizeUntold); }},
        RefusalCase{"a program in the way when the running program is unknown",
                    [](TestFolder& f) {
                        WriteBytes(f / "in.kvn", CraftValid({{"notes", {'1'}}, {"tool", {'2'}}}));
                        WriteText(f / "tool", "#!/bin/sh\n");
                        // Only its group may run it: a program all the same.
                        fs::permissions(f / "tool", fs::perms(0654));
                    },
                    [](TestFolder& f) {
                        // When the engine cannot tell which file it runs from, any executable in
                        // the way might be that one, so each is refused.
                        ScopedFileIo io(ChangedIo(
                            [](FileIo& io) { io.FindRunningProgram = NoRunningProgram; }));
                        Extract(f / "in.kvn", f.Path());
                    },
                    [](TestFolder& f) {
                        return "Cannot extract tool: it would replace the program " +
                               (f / "tool").string() + ".";
                    }},
        RefusalCase{"a program beside the window's own",
                    [](TestFolder& f) {
                        WriteBytes(f / "in.kvn", CraftValid({{"korvanel-cli", {'1'}}}));
                        WriteText(f / "korvanel-cli", "the real one");
                        // Only others may run it: a program all the same.
                        fs::permissions(f / "korvanel-cli", fs::perms(0641));
                    },
                    [](TestFolder& f) {
                        modBinary::ExtractOptions options;
                        // Refuses to replace programs even though the running one can be found and
                        // is a different file.
                        options.KeepPrograms = true;
                        Extract(f / "in.kvn", f.Path(), options);
                    },
                    [](TestFolder& f) {
                        return "Cannot extract korvanel-cli: it would replace the program " +
                               (f / "korvanel-cli").string() + ".";
                    }}),
    ByLabel());

// The counterpart of the two refusals above: here an executable is an old file like any other. The
// new file takes over its permissions, so a replaced tool can still be run.
TEST(NothingLost, AnExecutableIsReplacedWhenTheRunningProgramIsKnownAndNoneAreKept) {
    TestFolder folder;
    WriteBytes(folder / "in.kvn", CraftValid({{"tool", {'2'}}}));
    WriteText(folder / "tool", "old");
    fs::permissions(folder / "tool", fs::perms(0755));
    Extract(folder / "in.kvn", folder.Path());
    EXPECT_EQ(ReadBytes(folder / "tool"), Bytes({'2'}));
    EXPECT_EQ(fs::status(folder / "tool").permissions(), fs::perms(0755));
}

// A change made to a source behind the engine's back at a chosen moment. With DuringTheRead the
// file changed and blamed is a; otherwise it is b.
struct ChangeWhileReading {
    const char* Label;
    // Done while source a alone is read, or else once both a and b were
    // planned and before either is opened.
    bool DuringTheRead;
    std::function<void(TestFolder&)> Change;
    std::function<std::string(TestFolder&)> Expected;
    // Source a's length when it is large, copied in runs rather than read whole;
    // 0 for "alpha".
    std::size_t LargeA = 0;
};

// Large enough to be copied rather than read whole in one go.
constexpr std::size_t LargeSource = std::size_t{1} << 20;

class SourceChangedWhileRead : public testing::TestWithParam<ChangeWhileReading> {};

// An output from before already stands at o.kvn. The exact list of names at the end shows that the
// failed combine left no temporary and deleted no source, and the bytes show that the earlier
// output was not touched.
TEST_P(SourceChangedWhileRead, FailsTheCombineWithNothingWrittenOrDeleted) {
    TestFolder folder;
    if (GetParam().LargeA) {
        WriteBytes(folder / "a", PatternBytes(GetParam().LargeA, 1));
    } else {
        WriteText(folder / "a", "alpha");
    }
    WriteText(folder / "b", "beta");
    WriteText(folder / "o.kvn", "previous");
    std::string error;
    const bool duringTheRead = GetParam().DuringTheRead;
    {
        HookedIo io(
            [&](FileIo& io) {
                if (duringTheRead) {
                    io.ReadAt = ReadAfterAction;
                } else {
                    io.OpenUnnamed = OpenUnnamedAfterAction;
                }
            },
            [&] { GetParam().Change(folder); });
        error = ErrorOf([&] {
            if (duringTheRead) {
                // With a as the only source, the first read through the hook is sure to be one of
                // a's.
                Combine({folder / "a"}, folder / "o.kvn", true);
            } else {
                Combine({folder / "a", folder / "b"}, folder / "o.kvn", true);
            }
        });
    }
    EXPECT_EQ(error, GetParam().Expected(folder));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b", "o.kvn"}));
    EXPECT_EQ(ReadBytes(folder / "o.kvn"), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceChangedWhileRead,
    testing::Values(
        ChangeWhileReading{"grows", true,
                           [](TestFolder& f) { WriteText(f / "a", "alpha and more"); },
                           [](TestFolder& f) {
                               // The engine must try to read past the stated end to notice this:
                               // stopping after 5 bytes would give "alpha" and look complete, and
                               // the source would then be deleted with the rest of its text.
                               return Refused(f / "a",
                                              "it holds more than the 5 bytes its size said when "
                                              "it was opened.");
                           }},
        ChangeWhileReading{"shrinks", true, [](TestFolder& f) { WriteText(f / "a", "al"); },
                           [](TestFolder& f) {
                               return Refused(f / "a",
                                              "it became shorter while it was being read.");
                           }},
        ChangeWhileReading{
            "a large one grows", true,
            [](TestFolder& f) { WriteBytes(f / "a", PatternBytes(LargeSource + 1, 1)); },
            [](TestFolder& f) {
                // A single byte too many has to be noticed, 1,048,577 against 1,048,576, so
                // copying in runs must look beyond the stated end as well.
                return Refused(f / "a",
                               "it holds more than the 1,048,576 bytes its size "
                               "said when it was opened.");
            },
            LargeSource},
        ChangeWhileReading{
            "a large one shrinks", true,
            [](TestFolder& f) { WriteBytes(f / "a", PatternBytes(LargeSource / 2, 1)); },
            [](TestFolder& f) {
                return Refused(f / "a", "it became shorter while it was being read.");
            },
            LargeSource},
        ChangeWhileReading{
            "the next is swapped for a FIFO", false,
            [](TestFolder& f) {
                fs::remove(f / "b");
                MakeFifo(f / "b");
            },
            [](TestFolder& f) { return Refused(f / "b", "it is not an ordinary file."); }},
        ChangeWhileReading{"the next shrinks before it is opened", false,
                           [](TestFolder& f) { WriteText(f / "b", "be"); },
                           [](TestFolder& f) {
                               // Planned with 4 bytes, b has 2 when it is opened. The header's
                               // lengths and positions depend on the planned sizes, so the combine
                               // cannot simply go on with the new one.
                               return Refused(f / "b",
                                              "it changed while the files were being combined.");
                           }},
        ChangeWhileReading{"the next is replaced", false,
                           [](TestFolder& f) {
                               // The new file has the same name, length and bytes as the one
                               // planned. Only its identity and times differ, so comparing sizes
                               // would not notice the exchange.
                               WriteText(f / "b.new", "beta");
                               fs::rename(f / "b.new", f / "b");
                           },
                           [](TestFolder& f) {
                               return Refused(f / "b",
                                              "it changed while the files were being combined.");
                           }}),
    ByLabel());

namespace {

struct timespec ModifiedTime(const fs::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat");
    return info.st_mtim;
}

// A program can set a file's modification time but not this one, which the kernel moves whenever
// the content or attributes change. It gives away a rewrite whose modification time was put back.
struct timespec ChangedTime(const fs::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat");
    return info.st_ctim;
}

// Seconds decide, and nanoseconds only between equal seconds. Equal times are not later, so a loop
// that waits for this keeps waiting on a tie.
bool Later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The kernel stamps ctimes from a coarse clock: wait until it has moved past the
// file's own, so that a change made now is one that shows.
void WaitForTheClockToPass(const fs::path& file, const fs::path& probe) {
    // Each turn writes the probe again to get a fresh ctime from the same clock and compares it
    // with the file's. The probe has to be on the same file system for the two to be comparable,
    // and it is removed so that it does not count among the test's files.
    do {
        WriteText(probe, "tick");
    } while (!Later(ChangedTime(probe), ChangedTime(file)));
    fs::remove(probe);
}

}  // namespace

// The new text has the length of the one before and its modification time is put back, so size and
// modification time both look untouched and only the ctime tells. The output is complete by then,
// so the error reports a source left in place rather than a failed combine, and the unchanged b is
// still deleted.
TEST(NothingLost, ASourceRewrittenInPlaceWithItsTimeRestoredIsKept) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    WriteText(folder / "b", "beta");
    WaitForTheClockToPass(folder / "a", folder / "probe");
    std::string error;
    {
        HookedIo io([](FileIo& io) { io.Sync = SyncAfterAction; },
                    [&] {
                        // Taken before the rewrite moves it. The two elements are the access time
                        // and the modification time, in the order utimensat expects.
                        const struct timespec times[2] = {ModifiedTime(folder / "a"),
                                                          ModifiedTime(folder / "a")};
                        WriteText(folder / "a", "ALPHA");
                        ::utimensat(AT_FDCWD, (folder / "a").c_str(), times, 0);
                    });
        error = ErrorOf([&] { Combine({folder / "a", folder / "b"}, folder / "o.kvn", true); });
    }
    EXPECT_EQ(error, "The combined file " + (folder / "o.kvn").string() +
                         " was written, but one source was left in place: " +
                         (folder / "a").string() + " (it changed after it was read).");
    EXPECT_EQ(ReadBytes(folder / "a"), Bytes({'A', 'L', 'P', 'H', 'A'}));
    EXPECT_FALSE(fs::exists(folder / "b"));
}

// Just before the delete, the two folders trade names. The open descriptor still refers to the
// folder now called two, so the x that was read goes from there, and the unread x that now stands
// at one/x survives. A delete by path would have removed the unread one.
TEST(NothingLost, FoldersSwappedAtTheDeleteLoseOnlyTheFileThatWasRead) {
    TestFolder folder;
    fs::create_directory(folder / "one");
    fs::create_directory(folder / "two");
    WriteText(folder / "one/x", "read");
    WriteText(folder / "two/x", "never read");
    {
        HookedIo io([](FileIo& io) { io.UnlinkAt = UnlinkAfterAction; },
                    [&] {
                        fs::rename(folder / "one", folder / "swap");
                        fs::rename(folder / "two", folder / "one");
                        fs::rename(folder / "swap", folder / "two");
                    });
        Combine({folder / "one/x"}, folder / "o.kvn", true);
    }
    EXPECT_EQ(ReadBytes(folder / "one/x"),
              Bytes({'n', 'e', 'v', 'e', 'r', ' ', 'r', 'e', 'a', 'd'}));
    EXPECT_TRUE(fs::is_empty(folder / "two"));
}

// Past the folders it holds open, a folder is opened again by its path, and
// another folder found there then is no place to delete from.
TEST(NothingLost, AFolderSwappedBeforeItIsOpenedAgainKeepsItsSource) {
    TestFolder folder;
    std::vector<fs::path> files;
    // More folders than are kept open, so by the time of the deletes d100 must be opened again by
    // its path. The swap happens at the first unlink, before that.
    for (int i = 0; i < 300; ++i) {
        const fs::path place = folder / ("d" + std::to_string(i));
        fs::create_directory(place);
        files.push_back(place / ("x" + std::to_string(i)));
        WriteText(files.back(), "read");
    }
    fs::create_directory(folder / "other");
    // It has the name of the source expected in d100, so a delete that trusted the path would find
    // a file to remove.
    WriteText(folder / "other/x100", "never read");
    std::string error;
    {
        HookedIo io([](FileIo& io) { io.UnlinkAt = UnlinkAfterAction; },
                    [&] {
                        fs::rename(folder / "d100", folder / "swap");
                        fs::rename(folder / "other", folder / "d100");
                        fs::rename(folder / "swap", folder / "other");
                    });
        error = ErrorOf([&] { Combine(files, folder / "o.kvn", true); });
    }
    EXPECT_EQ(error, "The combined file " + (folder / "o.kvn").string() +
                         " was written, but one source was left in place: " +
                         (folder / "d100/x100").string() +
                         " (another folder took its place while the files were being combined).");
    EXPECT_EQ(ReadBytes(folder / "d100/x100"),
              Bytes({'n', 'e', 'v', 'e', 'r', ' ', 'r', 'e', 'a', 'd'}));
    // The file that was read is kept as well, since its folder is no longer where it was listed.
    // One doubtful folder does not stop the rest: x99 is deleted as usual.
    EXPECT_EQ(ReadBytes(folder / "other/x100"), Bytes({'r', 'e', 'a', 'd'}));
    EXPECT_FALSE(fs::exists(folder / "d99/x99"));
}

namespace {

// EPERM is the error whose system text is "Operation not permitted", which the test expects after
// each name.
int RefusedUnlink(int, const char*, int) {
    errno = EPERM;
    return -1;
}

}  // namespace

// Every delete fails, and one failure must not end the attempts, or the count would be below 12.
// The message names ten sources and counts the other 12 - 10 = 2, so that a long list stays
// readable.
TEST(NothingLost, ManySourcesLeftInPlaceAreNamedUpToTenThenCounted) {
    TestFolder folder;
    std::vector<fs::path> files;
    std::string firstTen;
    for (int i = 0; i < 12; ++i) {
        files.push_back(folder / ("s" + std::to_string(100 + i)));
        WriteText(files.back(), std::to_string(i));
        if (i < 10) {
            firstTen += (firstTen.empty() ? "" : "; ") + files.back().string() +
                        " (Operation not permitted)";
        }
    }
    std::string error;
    {
        const ScopedFileIo io(ChangedIo([](FileIo& io) { io.UnlinkAt = RefusedUnlink; }));
        error = ErrorOf([&] { Combine(files, folder / "o.kvn", true); });
    }
    EXPECT_EQ(error, "The combined file " + (folder / "o.kvn").string() +
                         " was written, but 12 sources were left in place: " + firstTen +
                         "; and 2 more.");
    for (const fs::path& file : files) EXPECT_TRUE(fs::exists(file)) << file;
}

namespace {

// Only a write at offset 0, where the header starts, is altered; all others pass through. One bit
// of its last byte is flipped in a copy, because the caller's buffer is const and must keep the
// intended bytes. The full count is returned, so the writer sees a success. The write must hold at
// least one byte for back() to be valid.
ssize_t WriteDamagedHeader(int fd, const void* buffer, size_t count, off_t offset) {
    if (offset != 0) return ::pwrite(fd, buffer, count, offset);
    std::vector<unsigned char> damaged(static_cast<const unsigned char*>(buffer),
                                       static_cast<const unsigned char*>(buffer) + count);
    damaged.back() ^= 0x20;
    return ::pwrite(fd, damaged.data(), count, offset);
}

}  // namespace

// Since the write reported success, only reading the file back can reveal the damage. The output
// is kept and reported, but the source may be the only good copy left and must stay.
TEST(NothingLost, AHeaderThatReadsBackDifferentlyDeletesNothing) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    std::string error;
    {
        ScopedFileIo io(ChangedIo([](FileIo& io) { io.WriteAt = WriteDamagedHeader; }));
        error = ErrorOf([&] { Combine({folder / "a"}, folder / "o.kvn", true); });
    }
    EXPECT_EQ(error, "The combined file " + (folder / "o.kvn").string() +
                         " was written, but reading it back did not give what was written, so "
                         "no source was deleted.");
    EXPECT_EQ(ReadBytes(folder / "a"), Bytes({'a', 'l', 'p', 'h', 'a'}));
}

namespace {

// A disk that lost the combined file's last byte while the cache still holds it:
// of the reads from one offset that reach that byte, the first is the cache's
// and each later one the disk's.
fs::path lostByteFile;
// Several readers share the read-back, so the counts below are reached from more than one thread.
std::mutex lostByteReadsMutex;
// How many reads from each starting offset have reached the last byte; reads that stop short of it
// are not counted.
std::map<off_t, int> lostByteReads;

// The open descriptor is compared with the path by inode and device, so reads of the source pass
// through unchanged, as do reads made while nothing stands at the output's name. Reads that end
// before the last byte pass through too.
ssize_t ReadLosingTheLastByte(int fd, void* buffer, size_t count, off_t offset) {
    const ssize_t done = ::pread(fd, buffer, count, offset);
    struct stat read;
    struct stat lost;
    if (done <= 0 || ::fstat(fd, &read) != 0 || ::stat(lostByteFile.c_str(), &lost) != 0 ||
        read.st_ino != lost.st_ino || read.st_dev != lost.st_dev || offset + done < lost.st_size) {
        return done;
    }
    const std::lock_guard lock(lostByteReadsMutex);
    // The count is compared before it is raised: the first read from an offset sees 0 and keeps
    // its bytes, the second sees 1 and is altered.
    if (lostByteReads[offset]++ > 0) {
        // The index of the file's last byte within this buffer. For a file of 100 bytes read from
        // offset 64 it is 100 - 1 - 64 = 35, the last of the 36 bytes returned. The check above
        // ensures that the read got that far. Inverting all bits makes the byte differ whatever it
        // was.
        static_cast<unsigned char*>(buffer)[lost.st_size - 1 - offset] ^= 0xFF;
    }
    return done;
}

}  // namespace

// Whatever the file's length, the read-back reaches its last byte: a length
// within one of its runs, one byte past a run, and more runs than its readers
// divide evenly.
TEST(NothingLost, ACombinedFileWhoseLastByteTheDiskLostDeletesNothing) {
    // The header of a file with one entry: 6 bytes and 24 for the entry. Taking it off the source
    // gives the combined file exactly the length wanted: for 64 KiB the source has 65,536 - 30 =
    // 65,506 bytes.
    const std::size_t header = 6 + 24;
    for (const std::size_t length :
         {std::size_t{64} << 10, (std::size_t{2} << 20) + 1, (std::size_t{9} << 20) + 3}) {
        SCOPED_TRACE(length);
        TestFolder folder;
        const Bytes source = PatternBytes(length - header, 5);
        WriteBytes(folder / "a", source);
        lostByteFile = folder / "o.kvn";
        // Counts left from the previous length would make the first read of this file pass for a
        // later one.
        lostByteReads.clear();
        std::string error;
        {
            ScopedFileIo io(ChangedIo([](FileIo& io) { io.ReadAt = ReadLosingTheLastByte; }));
            error = ErrorOf([&] { Combine({folder / "a"}, folder / "o.kvn", true); });
        }
        EXPECT_EQ(error, "The combined file " + (folder / "o.kvn").string() +
                             " was written, but reading it back did not give what was written, "
                             "so no source was deleted.");
        EXPECT_EQ(ReadBytes(folder / "a"), source);
    }
}

TEST(NothingLost, SourcesInMoreFoldersThanOpenFilesAllowedAreAllDeleted) {
    TestFolder folder;
    std::vector<fs::path> files;
    // 1,365 is the most entries a combined file holds. With each source in its own folder, that is
    // more folders than the 1,024 descriptors allowed below, so they cannot all be held open until
    // the deletes.
    for (int i = 0; i < 1365; ++i) {
        const fs::path place = folder / ("d" + std::to_string(i));
        fs::create_directory(place);
        files.push_back(place / ("f" + std::to_string(i)));
        WriteText(files.back(), std::to_string(i));
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // ErrorOf turns a failure into text, so the limit is restored either way, before the checks
    // need files of their own.
    const std::string error = ErrorOf([&] { Combine(files, folder / "o.kvn", true); });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(error, "");
    std::size_t left = 0;
    for (const fs::path& file : files) left += fs::exists(file);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(modBinary::ListFiles((folder / "o.kvn").string()).Entries.size(), 1365u);
}

namespace {

// The modes seen at all writes, combined with OR, so a single write to a file with wider
// permissions leaves its bits visible at the end.
mode_t ModeOfWrites = 0;
ssize_t WriteNotingMode(int fd, const void* buffer, size_t count, off_t offset) {
    struct stat info;
    // The mask keeps the permission, set-ID and sticky bits and drops the file type, which st_mode
    // also holds.
    if (::fstat(fd, &info) == 0) ModeOfWrites |= info.st_mode & 07777;
    return ::pwrite(fd, buffer, count, offset);
}

}  // namespace

TEST(NothingLost, ANamedTemporaryIsOurOwnUntilComplete) {
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing" : "new");
        TestFolder folder;
        WriteText(folder / "a", "alpha");
        if (replacing) {
            WriteText(folder / "o.kvn", "old");
            fs::permissions(folder / "o.kvn", fs::perms(0644));
        }
        ModeOfWrites = 0;
        // A new file's final permissions depend on the umask, so it is fixed for the test and put
        // back afterwards.
        const mode_t mask = ::umask(022);
        {
            ScopedFileIo io(ChangedIo([](FileIo& io) {
                io.OpenUnnamed = NoUnnamedFiles;
                io.WriteAt = WriteNotingMode;
            }));
            Combine({folder / "a"}, folder / "o.kvn");
        }
        ::umask(mask);
        // While it is being written, the temporary can be read and written by its owner alone.
        // Both rounds then end at 0644 by different ways: the new file from 0666 without the
        // umask's 022, the replacing one from the file it replaces.
        EXPECT_EQ(ModeOfWrites, 0600u);
        EXPECT_EQ(fs::status(folder / "o.kvn").permissions(), fs::perms(0644));
    }
}

// Mode 06755 is 0755 with the set-user-ID and set-group-ID bits. The ordinary bits pass to the new
// content, but those two must not, or whatever was extracted or combined there would run with the
// rights of the file's owner and group.
TEST(NothingLost, AReplacedFileLosesItsSetIdBits) {
    for (const bool unnamedFiles : {true, false}) {
        for (const bool extracting : {true, false}) {
            SCOPED_TRACE(testing::Message() << (unnamedFiles ? "unnamed" : "named") << ", "
                                            << (extracting ? "extract" : "combine"));
            // Empty when unnamed files are to be used, which leaves the seam as it is; otherwise
            // it holds the replaced call in force until this turn of the loop ends.
            const auto staging = StagingWith(unnamedFiles);
            TestFolder folder;
            WriteText(folder / "tool", "old program");
            fs::permissions(folder / "tool", fs::perms(06755));
            WriteBytes(folder / "in.kvn", CraftValid({{"tool", {'1'}}}));
            if (extracting) {
                Extract(folder / "in.kvn", folder.Path());
            } else {
                Combine({folder / "in.kvn"}, folder / "tool");
            }
            EXPECT_EQ(fs::status(folder / "tool").permissions(), fs::perms(0755));
        }
    }
}

// Each way an output gets its permissions is tried with SetMode failing: a new combined file, one
// that replaces a file, and an extract that does both. A file system that keeps no permissions has
// none to lose, so the data is written and no error is raised.
TEST(NothingLost, AFileSystemWithoutPermissionsDoesNotFailTheCommand) {
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed" : "named");
        TestFolder folder;
        WriteText(folder / "a", "alpha");
        WriteText(folder / "old", "old");
        WriteBytes(folder / "in.kvn", CraftValid({{"old", {'1'}}, {"new", {'2'}}}));
        ScopedFileIo io(ChangedIo([&](FileIo& io) {
            io.SetMode = NoPermissions;
            if (!unnamedFiles) io.OpenUnnamed = NoUnnamedFiles;
        }));
        EXPECT_EQ(ErrorOf([&] { Combine({folder / "a"}, folder / "o.kvn"); }), "");
        EXPECT_EQ(ErrorOf([&] { Combine({folder / "a"}, folder / "old"); }), "");
        EXPECT_EQ(ErrorOf([&] { Extract(folder / "in.kvn", folder.Path()); }), "");
        EXPECT_EQ(ReadBytes(folder / "new"), Bytes({'2'}));
    }
}

namespace {

// Asks to stop at the start of the entry of the given number.
class StopAtEntry : public modBinary::ProgressObserver {
  public:
    explicit StopAtEntry(std::size_t index) : index_(index) {}
    void Started(std::int64_t, std::size_t) override {}
    void Progressed(const modBinary::Progress& now) override { at_ = now.EntryIndex; }
    bool StopRequested() override { return at_ == index_; }

  private:
    std::size_t index_;
    // Starts at 0, so an observer asked to stop at entry 0 would do so before any progress is
    // reported.
    std::size_t at_ = 0;
};

}  // namespace

// What turns up at an entry's name after the extract was planned is checked
// again before it is replaced, or, with old files kept, kept and not counted.
TEST(NothingLost, WhatTurnsUpAtAnEntrysNameMeanwhileIsCheckedAgain) {
    TestFolder folder;
    WriteBytes(folder / "in.kvn", CraftValid({{"x", {'1'}}}));
    fs::create_directory(folder / "dest");
    std::string error;
    {
        HookedIo io([](FileIo& io) { io.OpenUnnamed = OpenUnnamedAfterAction; },
                    [&] { MakeFifo(folder / "dest" / "x"); });
        error = ErrorOf([&] { Extract(folder / "in.kvn", folder / "dest"); });
    }
    EXPECT_EQ(error,
              "Cannot extract x: a FIFO stands at " + (folder / "dest" / "x").string() + ".");
    EXPECT_TRUE(fs::is_fifo(folder / "dest" / "x"));
    // The FIFO is the only name left, so the refused extract also cleared away what it had staged.
    EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), std::vector<std::string>{"x"});
}

// The writers look at each name once its bytes are written; what stands there
// by the time the flushed batch takes its names is what counts.
TEST(NothingLost, WhatChangesAtAnEntrysNameWhileItsBatchIsFlushedIsCheckedAgain) {
    struct Case {
        const char* Label;
        bool FileBefore;
        std::function<void(const fs::path&)> Change;
        // Empty where the extract must succeed and x must then hold the entry's byte.
        std::string Error;  // with the path of the name after it
    };
    // An ordinary file in the way may be replaced, whether it was there from the start or has just
    // appeared, and a name that became free is simply taken. Only the FIFO is refused. So a
    // decision made while writing cannot simply be carried out: replacing would hit the FIFO, and
    // expecting a free name would fail on the new file.
    const Case cases[] = {
        {"a file, then a FIFO", true,
         [](const fs::path& x) {
             fs::remove(x);
             MakeFifo(x);
         },
         "Cannot extract x: a FIFO stands at "},
        {"nothing, then a file", false, [](const fs::path& x) { WriteText(x, "theirs"); }, ""},
        {"a file, then nothing", true, [](const fs::path& x) { fs::remove(x); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TestFolder folder;
        WriteBytes(folder / "in.kvn", CraftValid({{"x", {'1'}}}));
        fs::create_directory(folder / "dest");
        const fs::path x = folder / "dest" / "x";
        if (c.FileBefore) WriteText(x, "old");
        std::string error;
        {
            HookedIo io([](FileIo& io) { io.SyncFileSystem = SyncFileSystemAfterAction; },
                        [&] { c.Change(x); });
            error = ErrorOf([&] { Extract(folder / "in.kvn", folder / "dest"); });
        }
        EXPECT_EQ(error, c.Error.empty() ? "" : c.Error + x.string() + ".");
        if (c.Error.empty()) {
            EXPECT_EQ(ReadBytes(x), Bytes({'1'}));
        }
        // Besides the result itself, this shows in each case that no temporary stayed behind.
        EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), std::vector<std::string>{"x"});
    }
}

TEST(NothingLost, AFileKeptBecauseItTurnedUpMeanwhileIsNotCountedAsExtracted) {
    TestFolder folder;
    WriteBytes(folder / "in.kvn", CraftValid({{"b", {'1'}}, {"c", {'2'}}}));
    fs::create_directory(folder / "dest");
    // Entry 1 is c, the one after the entry whose name gets taken.
    StopAtEntry observer(1);
    modBinary::ExtractOptions options;
    options.KeepOldFiles = true;
    options.Observer = &observer;
    // With a single worker b is dealt with before c begins, so the stop is sure to come after b
    // was found to be taken.
    options.Workers = 1;
    std::string error;
    {
        HookedIo io([](FileIo& io) { io.OpenUnnamed = OpenUnnamedAfterAction; },
                    [&] { WriteText(folder / "dest" / "b", "theirs"); });
        error = ErrorOf([&] { Extract(folder / "in.kvn", folder / "dest", options); });
    }
    // No file had been written when the stop came. Had b been counted as extracted, the message
    // could not say that nothing was written.
    EXPECT_EQ(error, "Stopped; nothing was written.");
    EXPECT_EQ(ReadBytes(folder / "dest" / "b"), Bytes({'t', 'h', 'e', 'i', 'r', 's'}));
    EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), std::vector<std::string>{"b"});
}

// Of entries of one name only the last is written, so keeping old files does
// not mistake the first of them for a file that was there.
TEST(NothingLost, EntriesOfOneNameWithOldFilesKeptLeaveTheLast) {
    TestFolder folder;
    // Written one after the other, the first a would stand in the way of the second, and keeping
    // old files would leave '1' in place.
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}, {"a", {'2'}}}));
    fs::create_directory(folder / "dest");
    modBinary::ExtractOptions options;
    options.KeepOldFiles = true;
    EXPECT_EQ(ErrorOf([&] { Extract(folder / "in.kvn", folder / "dest", options); }), "");
    EXPECT_EQ(ReadBytes(folder / "dest" / "a"), Bytes({'2'}));
}

namespace {

bool outputStaged = false;

// Set before the call, so even an attempt that fails is noted.
int NoteStaging(int folderFd) {
    outputStaged = true;
    return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

}  // namespace

// Known by its file system, a pseudo file is refused while the sources are
// planned, before an output is even begun.
TEST(NothingLost, AFileOfProcIsRefusedBeforeTheOutputIsBegun) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    outputStaged = false;
    std::string error;
    {
        ScopedFileIo io(ChangedIo([](FileIo& io) { io.OpenUnnamed = NoteStaging; }));
        // The ordinary source comes first, so the combine already has something it could write
        // when it meets the pseudo file.
        error = ErrorOf([&] { Combine({folder / "a", "/proc/self/status"}, folder / "o.kvn"); });
    }
    EXPECT_EQ(error, Refused("/proc/self/status", SizeUntold));
    EXPECT_FALSE(outputStaged);
}

// sshfs numbers files by their names: the output, linked under its name, shows
// another number there than the file written. There its sources go after the
// whole read-back; where files keep their numbers, another number at the
// output's name deletes nothing.
namespace {

// Taken while the system's own call is still in force. RenumberedByName relies on it: asking
// CurrentFileIo from inside the replacement would give back the replacement, which would then call
// itself without end.
const auto systemStatusOf = modBinary::CurrentFileIo().StatusOf;

// Linux gives the path a descriptor was opened by as a link under /proc/self/fd. A file without a
// name shows a different text there, so it does not count as the output until it is opened by
// name. The link's text has no terminating zero, hence the explicit length, and a failed readlink
// counts as no match.
bool OpenAsTheOutput(int fd) {
    char path[4096];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), path, sizeof path);
    return length > 0 &&
           std::string_view(path, static_cast<std::size_t>(length)).ends_with("/o.kvn");
}

// Flipping one high bit gives a number that is sure to differ from the real one and is the same at
// every call. The output opened by name thus agrees with itself but not with the file that was
// written. A failed call is passed on untouched, as its status holds nothing to change.
int RenumberedByName(int fd, modBinary::FileStatus* status) {
    const int result = systemStatusOf(fd, status);
    if (result == 0 && OpenAsTheOutput(fd)) status->Id.Index ^= std::uint64_t{1} << 40;
    return result;
}

// Says of every folder that it lies on FUSE, through which sshfs is mounted, and leaves all other
// fields zero.
int FuseMagic(int, struct statfs* info) {
    *info = {};
    info->f_type = 0x65735546;
    return 0;
}

// The two flags agree in both rows: the sources may go exactly where the file system is known to
// number files by name.
struct NumberingCase {
    const char* Label;
    bool NumbersByName;
    bool Deleted;
};

// GoogleTest finds this by the type of its argument and prints the label, instead of the raw bytes
// of the struct, when a case fails.
void PrintTo(const NumberingCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class OutputUnderAnotherNumber : public testing::TestWithParam<NumberingCase> {};

// Both cases see the same changed number at the output's name; only what the file system says of
// itself differs. That answer alone decides whether the change is expected there or means that
// another file took the output's place.
TEST_P(OutputUnderAnotherNumber, DeletesTheSourcesOnlyWhereTheFileSystemNumbersByName) {
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    std::string error;
    {
        const ScopedFileIo io(ChangedIo([](FileIo& io) { io.StatusOf = RenumberedByName; }));
        // Starts from the calls in force and replaces only StatFs, so everything else asked about
        // the folder is still answered by the real file system.
        modBinary::FolderFileSystem answers = modBinary::CurrentFolderFileSystem();
        if (GetParam().NumbersByName) answers.StatFs = FuseMagic;
        const modBinary::ScopedFolderFileSystem fuse(answers);
        error = ErrorOf([&] { Combine({folder / "a"}, folder / "o.kvn", true); });
    }
    EXPECT_EQ(error, GetParam().Deleted
                         ? ""
                         : "The combined file " + (folder / "o.kvn").string() +
                               " was written, but reading it back did not give what was "
                               "written, so no source was deleted.");
    EXPECT_EQ(fs::exists(folder / "a"), !GetParam().Deleted);
    // The combined file is kept and can be listed in both cases; only the deletion of its source
    // depends on the numbers.
    EXPECT_EQ(modBinary::ListFiles((folder / "o.kvn").string()).Entries.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputUnderAnotherNumber,
    testing::Values(NumberingCase{"on sshfs, which numbers by name", true, true},
                    NumberingCase{"where files keep their numbers", false, false}),
    ByLabel());
