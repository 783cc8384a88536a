// What a stopped run left in a folder the next run works in: removed where it
// is provably ours and redundant, named where it is not, and left be while a
// program has it open; a user's file that only looks like ours is untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "modBinary.h"

namespace {

const auto systemStatusOf = modBinary::CurrentFileIo().StatusOf;

// A file last changed long ago, as a stopped run's is by the next day.
int ChangedLongAgo(int fd, modBinary::FileStatus* status) {
    const int result = systemStatusOf(fd, status);
    if (result == 0) status->Changed = {946684800, 0};
    return result;
}

struct LeftoverCase {
    const char* Label;
    std::string Name;
    std::function<void(const fs::path& dest)> Make;  // the file at Name, and what else
    bool ChangedLongAgo;
    bool Removed;
    std::string Named;  // the line's words after the path; "" for none
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.Label; }

const std::string Aside = ".korvanel-00000000000000ab.deleting";
const std::string Temporary = ".korvanel-0123456789abcdef.tmp";
const std::string NamedAside =
    " is a source a stopped combine --delete set aside, and no combined file in view holds its "
    "bytes: if it is a file you miss, rename it back; otherwise delete it.";
const std::string NamedTemporary =
    " is a temporary file a stopped run of Korvanel left; when no Korvanel is running, delete "
    "it.";

const LeftoverCase Cases[] = {
    {"set aside, still at its own name", Aside,
     [](const fs::path& dest) {
         WriteText(dest / "notes.txt", "the user's notes\n");
         fs::create_hard_link(dest / "notes.txt", dest / Aside);
     },
     false, true, ""},
    {"set aside, an entry of the combined file", Aside,
     [](const fs::path& dest) { WriteText(dest / Aside, "entry a\n"); }, false, true, ""},
    {"set aside, held nowhere", Aside,
     [](const fs::path& dest) { WriteText(dest / Aside, "a line appended at the end\n"); }, false,
     false, NamedAside},
    {"a temporary unchanged for long", Temporary,
     [](const fs::path& dest) { WriteText(dest / Temporary, "half an entry"); }, true, true, ""},
    {"a temporary just made", Temporary,
     [](const fs::path& dest) { WriteText(dest / Temporary, "half an entry"); }, false, false,
     NamedTemporary},
    {"the user's own, like ours but for its name", ".korvanel-notes.tmp",
     [](const fs::path& dest) { WriteText(dest / ".korvanel-notes.tmp", "notes"); }, true, false,
     ""},
};

}  // namespace

class LeftoverOfAStoppedRun : public testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverOfAStoppedRun, IsRemovedOrNamedByTheNextExtract) {
    const LeftoverCase& c = GetParam();
    TestFolder folder;
    fs::create_directory(folder / "dest");
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'e', 'n', 't', 'r', 'y', ' ', 'a', '\n'}}}));
    c.Make(folder / "dest");
    modBinary::LeftoverLines named;
    modBinary::ExtractOptions options;
    options.Leftovers = &named;
    {
        const modBinary::ScopedFileIo io(ChangedIo([&](modBinary::FileIo& io) {
            if (c.ChangedLongAgo) io.StatusOf = ChangedLongAgo;
        }));
        modBinary::ExtractFiles((folder / "in.kvn").string(), (folder / "dest").string(), options);
    }
    EXPECT_EQ(fs::exists(folder / "dest" / c.Name), !c.Removed);
    EXPECT_EQ(named, c.Named.empty()
                         ? modBinary::LeftoverLines{}
                         : modBinary::LeftoverLines{(folder / "dest" / c.Name).string() + c.Named});
    EXPECT_EQ(ReadText(folder / "dest" / "a"), "entry a\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftoverOfAStoppedRun, testing::ValuesIn(Cases), ByLabel());

// A program that has the file open, a run at work, keeps it from being removed or named.
TEST(LeftoverOfAStoppedRun, IsLeftBeWhileAProgramHasItOpen) {
    TestFolder folder;
    fs::create_directory(folder / "dest");
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}}));
    WriteText(folder / "dest" / Temporary, "half an entry");
    const modBinary::FileHandle held(::open((folder / "dest" / Temporary).c_str(), O_RDONLY));
    modBinary::LeftoverLines named;
    modBinary::ExtractOptions options;
    options.Leftovers = &named;
    {
        const modBinary::ScopedFileIo io(
            ChangedIo([](modBinary::FileIo& io) { io.StatusOf = ChangedLongAgo; }));
        modBinary::ExtractFiles((folder / "in.kvn").string(), (folder / "dest").string(), options);
    }
    EXPECT_TRUE(fs::exists(folder / "dest" / Temporary));
    EXPECT_EQ(named, modBinary::LeftoverLines{});
}

// A combine looks in the folders of its sources too.
TEST(LeftoverOfAStoppedRun, IsNamedByTheNextCombineInItsSourcesFolder) {
    TestFolder folder;
    fs::create_directory(folder / "src");
    WriteText(folder / "src" / "app.log", "line 0\n");
    WriteText(folder / "src" / Aside, "line 0\nline 1\n");
    modBinary::LeftoverLines named;
    modBinary::CombineOptions options;
    options.Leftovers = &named;
    modBinary::CombineFiles({(folder / "src").string()}, (folder / "o.kvn").string(), {"\\app.log"},
                            options);
    EXPECT_EQ(named, modBinary::LeftoverLines{(folder / "src" / Aside).string() + NamedAside});
    EXPECT_EQ(ReadText(folder / "src" / Aside), "line 0\nline 1\n");
}
