// Where a file system can neither rename without replacing nor link, a free
// name is still taken without replacing anything, and a taken one is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "FileDescriptor.h"
#include "IoFaults.h"
#include "TestFolder.h"

namespace {

// One way of writing into a folder whose dest already holds a file b. Run may throw, and the test
// compares the error text with Expected, which is given the folder because the message contains
// its path.
struct FreeNameCase {
    const char* Label;
    std::function<void(TestFolder&)> Run;
    std::function<std::string(TestFolder&)> Expected;  // the error; "" for none
    std::vector<std::string> Names;
    std::string B;  // what the file b holds afterwards
};

std::string NoError(TestFolder&) { return ""; }

void PrintTo(const FreeNameCase& c, std::ostream* out) { *out << c.Label; }

// Unpacks in.kvn into dest and lets failures throw. With keepOldFiles, files left alone are also
// reported by a throw, which is how the cases below get their "Left 1 file" text.
void Extract(TestFolder& f, bool keepOldFiles) {
    modBinary::ExtractOptions options;
    options.KeepOldFiles = keepOldFiles;
    modBinary::ExtractFiles((f / "in.kvn").string(), (f / "dest").string(), options);
}

// Refuses the flag, as NoRenameFlags does, once another program has made b.
int NoRenameFlagsOnceBMadeMeanwhile(int fromFolderFd, const char* from, int toFolderFd,
                                    const char* to) {
    // Only b is raced; a and c go straight to the refusal. O_EXCL makes the open fail if b already
    // exists, so a case using this must remove the old b first.
    if (std::string_view(to) == "b") {
        const modBinary::FileDescriptor made(
            ::openat(toFolderFd, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        const std::string_view text = "made meanwhile";
        if (::write(made.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot make b");
        }
    }
    // Refusing comes last, after the descriptor has been closed at the end of the block above, so
    // the caller gets this call's result with b already complete on disk.
    return NoRenameFlags(fromFolderFd, from, toFolderFd, to);
}

}  // namespace

class NoWayToRefuseReplacing : public testing::TestWithParam<FreeNameCase> {};

// The archive holds a, b and c with one byte each, '1', '2' and '3', while dest starts with only
// b. An extract therefore meets two free names and one taken name in a single run.
TEST_P(NoWayToRefuseReplacing, TakesFreeNamesAndLeavesTakenOnes) {
    TestFolder folder;
    fs::create_directory(folder / "dest");
    WriteText(folder / "dest" / "b", "old b");
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}}));
    std::string error;
    {
        // All three are disabled together, because any one left working could give the engine
        // another way to take a free name without replacing. The change lasts only for this block.
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.OpenUnnamed = NoUnnamedFiles;
            io.RenameNoReplace = NoRenameFlags;
            io.LinkAt = NoLinks;
        }));
        error = ErrorOf([&] { GetParam().Run(folder); });
    }
    EXPECT_EQ(error, GetParam().Expected(folder));
    EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), GetParam().Names);
    // Checked for every case, so a case that does not extract has to provide a itself.
    EXPECT_EQ(ReadBytes(folder / "dest" / "a"), Bytes({'1'}));
    const Bytes b = ReadBytes(folder / "dest" / "b");
    EXPECT_EQ(std::string(b.begin(), b.end()), GetParam().B);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoWayToRefuseReplacing,
    testing::Values(
        FreeNameCase{"extract keeping old files",
                     [](TestFolder& f) { Extract(f, true); },
                     [](TestFolder& f) {
                         return "Left 1 file in " + (f / "dest").string() +
                                " as it was, since it already existed: b.";
                     },
                     {"a", "b", "c"},
                     "old b"},
        FreeNameCase{"extract keeping old files, one made meanwhile",
                     [](TestFolder& f) {
                         // Frees the name, so b is absent when the extract starts and appears only
                         // when its rename is tried.
                         fs::remove(f / "dest" / "b");
                         const modBinary::ScopedFileIo made(ChangedIo([&](modBinary::FileIo& io) {
                             io.RenameNoReplace = NoRenameFlagsOnceBMadeMeanwhile;
                         }));
                         Extract(f, true);
                     },
                     [](TestFolder& f) {
                         // A file that turns up during the run is reported just like one that was
                         // there from the start, and its text survives.
                         return "Left 1 file in " + (f / "dest").string() +
                                " as it was, since it already existed: b.";
                     },
                     {"a", "b", "c"},
                     "made meanwhile"},
        FreeNameCase{
            "extract", [](TestFolder& f) { Extract(f, false); }, NoError, {"a", "b", "c"}, "2"},
        FreeNameCase{"combine into a new output",
                     [](TestFolder& f) {
                         // The input lies outside dest, so it does not show up among the names
                         // compared afterwards.
                         WriteText(f / "a", "x");
                         Combine({f / "a"}, f / "dest" / "out.kvn");
                         // Satisfies the shared check on a; the combine itself makes only out.kvn
                         // and must leave b alone.
                         WriteBytes(f / "dest" / "a", {'1'});
                     },
                     NoError,
                     {"a", "b", "out.kvn"},
                     "old b"}),
    ByLabel());

// Where a free name is claimed by an empty file before the rename, a kill
// between the two leaves the claim marked as ours: an extract with -k then
// replaces it, while a user's own empty file is still kept.
namespace {

// Kept so that MarkThenDie can reach the real operation while it stands in for SetTimes itself.
const auto systemTimes = modBinary::CurrentFileIo().SetTimes;

// Sets the time, then ends the process at once with status 9. _exit unwinds nothing, so no
// destructor or handler can tidy up the claimed name, just as after a kill.
int MarkThenDie(int fd, const struct timespec times[2]) {
    systemTimes(fd, times);
    _exit(9);
}

modBinary::FileIo NoAtomicFreeNames() {
    return ChangedIo([](modBinary::FileIo& io) {
        io.OpenUnnamed = NoUnnamedFiles;
        io.RenameNoReplace = NoRenameFlags;
        io.LinkAt = NoLinks;
    });
}

}  // namespace

TEST(NoWayToRefuseReplacing, AClaimAKillLeftIsReplacedByTheNextRun) {
    TestFolder folder;
    fs::create_directory(folder / "dest");
    WriteBytes(folder / "dest" / "c", {});
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}}));
    // The extract has to die, so it runs in a child. The child must leave through _exit: returning
    // from the test body would carry on as a second test runner and destroy its copy of folder.
    const pid_t killed = ::fork();
    if (killed == 0) {
        modBinary::FileIo io = NoAtomicFreeNames();
        io.SetTimes = MarkThenDie;
        const modBinary::ScopedFileIo dying(io);
        modBinary::ExtractOptions options;
        // With a single worker entries are not handled side by side, so the only claim left is the
        // one for a, which the checks below rely on.
        options.Workers = 1;
        options.KeepOldFiles = true;
        // An exception ends in exit status 0, which the parent reports as no name having been
        // claimed.
        try {
            modBinary::ExtractFiles((folder / "in.kvn").string(), (folder / "dest").string(),
                                    options);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    // A normal exit puts its code in the second byte of the status, so _exit(9) gives 9 << 8, or
    // 2304.
    ASSERT_EQ(status, 9 << 8) << "the extract never claimed a name";
    ASSERT_TRUE(fs::exists(folder / "dest" / "a"));
    ASSERT_EQ(fs::file_size(folder / "dest" / "a"), 0u);

    std::string error;
    {
        const modBinary::ScopedFileIo io(NoAtomicFreeNames());
        error = ErrorOf([&] { Extract(folder, true); });
    }
    // Only c is reported. It is as empty as the leftover a but lacks the mark, so a is filled
    // without a word and c stays.
    EXPECT_EQ(error, "Left 1 file in " + (folder / "dest").string() +
                         " as it was, since it already existed: c.");
    EXPECT_EQ(ReadBytes(folder / "dest" / "a"), Bytes({'1'}));
    EXPECT_EQ(ReadBytes(folder / "dest" / "b"), Bytes({'2'}));
    EXPECT_EQ(ReadBytes(folder / "dest" / "c"), Bytes{});
}

namespace {

// Has to equal the time the engine gives its claims, or the file named claim below would be kept
// and the test would fail.
constexpr struct timespec ClaimMark = {946684800, 0};  // 2000-01-01 00:00:00 UTC

// A file of the user's at PATH holding BYTES, last modified at WHEN.
void WriteTimed(const fs::path& path, const Bytes& bytes, const struct timespec& when) {
    WriteBytes(path, bytes);
    const struct timespec times[2] = {when, when};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        throw std::runtime_error("cannot set the time of " + path.string());
    }
}

// Returns the full timespec, since one case differs from the mark by a single nanosecond.
struct timespec ModifiedAt(const fs::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
    return info.st_mtim;
}

}  // namespace

// Only an empty file with the mark's very time is taken for a claim a kill left;
// -k keeps every file of a user's that comes close.
TEST(NoWayToRefuseReplacing, KeepOldFilesKeepsAUsersFileThatOnlyLooksLikeAClaim) {
    struct LookAlike {
        const char* Name;
        Bytes Content;
        struct timespec Time;
    };
    // The first has the mark's time but one byte of content; the others are empty with a different
    // time, the closest being 946684801 s, and 946684800 s plus 1 ns.
    const std::vector<LookAlike> lookAlikes = {
        {"a byte", {'x'}, ClaimMark},
        {"a second on", {}, {ClaimMark.tv_sec + 1, 0}},
        {"a nanosecond on", {}, {ClaimMark.tv_sec, 1}},
        {"another second", {}, {1704067200, 0}},
    };
    TestFolder folder;
    fs::create_directory(folder / "dest");
    std::vector<std::pair<std::string, Bytes>> entries = {{"claim", {'1'}}};
    for (const LookAlike& file : lookAlikes) {
        WriteTimed(folder / "dest" / file.Name, file.Content, file.Time);
        entries.push_back({file.Name, {'2'}});
    }
    // The counterpart to the look-alikes: empty and with the exact mark, so it must be replaced
    // even under -k. No file operation is changed in this test.
    WriteTimed(folder / "dest" / "claim", {}, ClaimMark);
    WriteBytes(folder / "in.kvn", CraftValid(entries));

    // The names come in alphabetical order rather than that of the archive, and claim is not among
    // them.
    EXPECT_EQ(ErrorOf([&] { Extract(folder, true); }),
              "Left 4 files in " + (folder / "dest").string() +
                  " as they were, since they already existed: a byte, a nanosecond on, a second "
                  "on, another second.");
    EXPECT_EQ(ReadBytes(folder / "dest" / "claim"), Bytes({'1'}));
    for (const LookAlike& file : lookAlikes) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(ReadBytes(folder / "dest" / file.Name), file.Content);
        // Content alone would not show an empty file being replaced by another empty one; an
        // unchanged time does.
        const struct timespec time = ModifiedAt(folder / "dest" / file.Name);
        EXPECT_EQ(time.tv_sec, file.Time.tv_sec);
        EXPECT_EQ(time.tv_nsec, file.Time.tv_nsec);
    }
}
