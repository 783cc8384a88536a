// Where a file system can neither rename without replacing nor link, a free
// name is still taken without replacing anything, and a taken one is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "modBinary.h"
#include "platform/NameClaim.h"

namespace {

struct FreeNameCase {
    const char* Label;
    std::function<void(TestFolder&)> Run;
    std::function<std::string(TestFolder&)> Expected;  // the error; "" for none
    std::vector<std::string> Names;
    std::string B;  // what the file b holds afterwards
};

std::string NoError(TestFolder&) { return ""; }

void PrintTo(const FreeNameCase& c, std::ostream* out) { *out << c.Label; }

void Extract(TestFolder& f, bool keepOldFiles) {
    modBinary::ExtractOptions options;
    options.KeepOldFiles = keepOldFiles;
    modBinary::ExtractFiles((f / "in.kvn").string(), (f / "dest").string(), options);
}

// Refuses the flag, as NoRenameFlags does, once another program has made b.
int NoRenameFlagsOnceBMadeMeanwhile(int fromFolderFd, const char* from, int toFolderFd,
                                    const char* to) {
    if (std::string_view(to) == "b") {
        const modBinary::FileHandle made(
            ::openat(toFolderFd, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        const std::string_view text = "made meanwhile";
        if (::write(made.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot make b");
        }
    }
    return NoRenameFlags(fromFolderFd, from, toFolderFd, to);
}

}  // namespace

class NoWayToRefuseReplacing : public testing::TestWithParam<FreeNameCase> {};

TEST_P(NoWayToRefuseReplacing, TakesFreeNamesAndLeavesTakenOnes) {
    TestFolder folder;
    fs::create_directory(folder / "dest");
    WriteText(folder / "dest" / "b", "old b");
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}}));
    std::string error;
    {
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.OpenUnnamed = NoUnnamedFiles;
            io.RenameNoReplace = NoRenameFlags;
            io.LinkAt = NoLinks;
        }));
        error = ErrorOf([&] { GetParam().Run(folder); });
    }
    EXPECT_EQ(error, GetParam().Expected(folder));
    EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), GetParam().Names);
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
                         fs::remove(f / "dest" / "b");
                         const modBinary::ScopedFileIo made(ChangedIo([&](modBinary::FileIo& io) {
                             io.RenameNoReplace = NoRenameFlagsOnceBMadeMeanwhile;
                         }));
                         Extract(f, true);
                     },
                     [](TestFolder& f) {
                         return "Left 1 file in " + (f / "dest").string() +
                                " as it was, since it already existed: b.";
                     },
                     {"a", "b", "c"},
                     "made meanwhile"},
        FreeNameCase{
            "extract", [](TestFolder& f) { Extract(f, false); }, NoError, {"a", "b", "c"}, "2"},
        FreeNameCase{"combine into a new output",
                     [](TestFolder& f) {
                         WriteText(f / "a", "x");
                         Combine({f / "a"}, f / "dest" / "out.kvn");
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

const auto systemWriteAt = modBinary::CurrentFileIo().WriteAt;

std::int64_t DieOnceMarked(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
    const std::int64_t written = systemWriteAt(fd, buffer, count, offset);
    if (std::string_view(static_cast<const char*>(buffer), count) == modBinary::ClaimMark) _exit(9);
    return written;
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
    const pid_t killed = ::fork();
    if (killed == 0) {
        modBinary::FileIo io = NoAtomicFreeNames();
        io.WriteAt = DieOnceMarked;
        const modBinary::ScopedFileIo dying(io);
        modBinary::ExtractOptions options;
        options.Workers = 1;
        options.KeepOldFiles = true;
        try {
            modBinary::ExtractFiles((folder / "in.kvn").string(), (folder / "dest").string(),
                                    options);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_EQ(status, 9 << 8) << "the extract never claimed a name";
    ASSERT_EQ(ReadBytes(folder / "dest" / "a"),
              Bytes(modBinary::ClaimMark.begin(), modBinary::ClaimMark.end()));

    std::string error;
    {
        const modBinary::ScopedFileIo io(NoAtomicFreeNames());
        error = ErrorOf([&] { Extract(folder, true); });
    }
    EXPECT_EQ(error, "Left 1 file in " + (folder / "dest").string() +
                         " as it was, since it already existed: c.");
    EXPECT_EQ(ReadBytes(folder / "dest" / "a"), Bytes({'1'}));
    EXPECT_EQ(ReadBytes(folder / "dest" / "b"), Bytes({'2'}));
    EXPECT_EQ(ReadBytes(folder / "dest" / "c"), Bytes{});
}

// A user's file that looks like a claim by its size, time or bytes is the
// user's: -k keeps it, on a folder that never needs claims and on one that does.
namespace {

// A camera whose clock was reset stamps its files so.
constexpr struct timespec ResetClock[2] = {{946684800, 0}, {946684800, 0}};

struct UsersFileCase {
    const char* Label;
    bool NeedsClaims;
    std::string Holds;
};

void PrintTo(const UsersFileCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class UsersFileLikeAClaim : public testing::TestWithParam<UsersFileCase> {};

TEST_P(UsersFileLikeAClaim, IsKeptByKeepOldFiles) {
    TestFolder folder;
    fs::create_directory(folder / "dest");
    const fs::path users = folder / "dest" / "c";
    WriteText(users, GetParam().Holds);
    ASSERT_EQ(::utimensat(AT_FDCWD, users.c_str(), ResetClock, 0), 0);
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}, {"c", {'3'}}}));
    std::string error;
    {
        const modBinary::ScopedFileIo io(GetParam().NeedsClaims ? NoAtomicFreeNames()
                                                                : modBinary::CurrentFileIo());
        error = ErrorOf([&] { Extract(folder, true); });
    }
    EXPECT_EQ(error, "Left 1 file in " + (folder / "dest").string() +
                         " as it was, since it already existed: c.");
    EXPECT_EQ(TestFolder::NamesIn(folder / "dest"), (std::vector<std::string>{"a", "c"}));
    const Bytes kept = ReadBytes(users);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), GetParam().Holds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsersFileLikeAClaim,
    testing::Values(UsersFileCase{"empty, from a reset clock", false, ""},
                    UsersFileCase{"empty, from a reset clock, where names are claimed", true, ""},
                    UsersFileCase{"holding the mark, where no name is claimed", false,
                                  std::string(modBinary::ClaimMark)}),
    ByLabel());
