// Where a file system can neither rename without replacing nor link, a free
// name is still taken without replacing anything, and a taken one is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "FileDescriptor.h"
#include "IoFaults.h"
#include "TestFolder.h"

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
        const modBinary::FileDescriptor made(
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
