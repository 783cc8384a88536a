// An extract that asked the user first replaces only the files the user agreed
// to, leaves every other file at an entry's name as it was, even one that
// turned up after the question, and says so as no failure; and the scan that
// the question is asked from finds what stands at each name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "modBinary.h"

namespace {

using Names = std::vector<std::string>;
using Contents = std::map<std::string, std::string>;

// Root comes first because the initialisers of the two paths use it. The pack lies beside the
// destination folder rather than in it, so Found sees only extracted files and those put there
// beforehand.
struct Destination {
    TestFolder Root;
    fs::path Combined = Root / "pack.kvn";
    fs::path Dest = Root / "dest";
    Destination(const std::vector<std::pair<std::string, Bytes>>& entries, const Contents& there) {
        WriteBytes(Combined, CraftValid(entries));
        fs::create_directory(Dest);
        for (const auto& [name, text] : there) WriteText(Dest / name, text);
    }
    // Reads the whole folder rather than the expected names, so a stray temporary file would also
    // make a comparison fail.
    Contents Found() const {
        Contents found;
        for (const std::string& name : TestFolder::NamesIn(Dest))
            found[name] = ReadText(Dest / name);
        return found;
    }
};

// The kind and words of what the extract threw; Other and "" when it threw nothing.
std::pair<modBinary::ErrorKind, std::string> Outcome(const Destination& run,
                                                     const modBinary::ExtractOptions& options) {
    // Only the engine's own errors are turned into a result; any other exception escapes and fails
    // the test. Since Other is also returned for success, callers must look at the words before
    // they trust the kind.
    try {
        modBinary::ExtractFiles(run.Combined.string(), run.Dest.string(), options);
    } catch (const modBinary::Error& error) {
        return {error.Kind(), error.what()};
    }
    return {modBinary::ErrorKind::Other, ""};
}

// The packed texts differ from every text the tests put in place, so the contents alone tell
// whether a file was replaced.
const std::vector<std::pair<std::string, Bytes>> Packed = {
    {"a", {'1'}}, {"b", {'2'}}, {"c", {'3'}}};

// Makes b in the destination as the batch is flushed, between the plan and the names.
int FlushAfterBTurnedUp(modBinary::SystemHandle folder) {
    // O_EXCL makes this fail if b already exists, so a success proves that b was free until this
    // moment. It also means the hook can succeed only once per destination: a second flush would
    // find b and return -1. On success it reports 0 without flushing anything.
    const modBinary::FileHandle made(
        ::openat(folder, "b", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    return made.IsOpen() && ::write(made.Get(), "late", 4) == 4 ? 0 : -1;
}

}  // namespace

TEST(Replacing, ReplacesOnlyTheFilesTheUserAgreedTo) {
    struct Case {
        const char* Label;
        // Unset and empty are opposites: without a list every file is replaced, while an empty
        // list means none may be.
        std::optional<Names> Replacing;
        Contents After;
        std::string Error;  // "" for none; DEST stands for the destination
    };
    // c never has a file beforehand, so it is written in every case: agreement matters only where
    // something would be replaced. The last case lists its names out of entry order and includes
    // c, which does no harm.
    const Case cases[] = {
        {"unset: every file replaced", std::nullopt, {{"a", "1"}, {"b", "2"}, {"c", "3"}}, ""},
        {"one agreed",
         Names{"a"},
         {{"a", "1"}, {"b", "mine b"}, {"c", "3"}},
         "Left 1 file in DEST as it was, since it already existed: b."},
        {"none agreed",
         Names{},
         {{"a", "mine a"}, {"b", "mine b"}, {"c", "3"}},
         "Left 2 files in DEST as they were, since they already existed: a, b."},
        {"both agreed, and a name with no file",
         Names{"b", "a", "c"},
         {{"a", "1"}, {"b", "2"}, {"c", "3"}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh destination for each case, as the extract changes the files that the next case
        // would start from.
        const Destination run(Packed, {{"a", "mine a"}, {"b", "mine b"}});
        modBinary::ExtractOptions options;
        options.Replacing = c.Replacing;

        const auto [kind, error] = Outcome(run, options);

        std::string expected = c.Error;
        // The temporary path is known only at run time, so the four letters of the placeholder are
        // swapped here. Cases expecting no error have no placeholder and stay empty.
        if (const auto at = expected.find("DEST"); at != std::string::npos)
            expected.replace(at, 4, run.Dest.string());
        EXPECT_EQ(error, expected);
        // The kind means something only when an error was thrown, as success comes back as Other.
        if (!expected.empty()) {
            EXPECT_EQ(kind, modBinary::ErrorKind::Untouched);
        }
        EXPECT_EQ(run.Found(), c.After);
    }
}

// Asked about a, the user was never asked about b, which was not there yet.
TEST(Replacing, LeavesAFileThatTurnedUpAfterTheQuestion) {
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        const Destination run(Packed, {{"a", "mine a"}});
        modBinary::ExtractOptions options;
        options.Workers = 1;
        if (asked) options.Replacing = Names{"a"};
        // Installed after the destination is set up, and must stay in scope until the extract has
        // returned. Leaving the loop body ends it, so the next round sets up its files without it.
        const modBinary::ScopedFileIo io(
            ChangedIo([](modBinary::FileIo& io) { io.SyncFileSystem = FlushAfterBTurnedUp; }));

        const auto [kind, error] = Outcome(run, options);

        if (asked) {
            EXPECT_EQ(kind, modBinary::ErrorKind::Untouched);
            EXPECT_EQ(error, "Left 1 file in " + run.Dest.string() +
                                 " as it was, since it already existed: b.");
            // The late b is kept and reported because it is not in the agreed list, while a and c
            // still go through: one name left alone does not undo the batch.
            EXPECT_EQ(run.Found(), (Contents{{"a", "1"}, {"b", "late"}, {"c", "3"}}));
        } else {
            EXPECT_EQ(error, "");
            // With no list given, even a file that appeared during the extract is replaced.
            EXPECT_EQ(run.Found(), (Contents{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
        }
    }
}

// A startup file the user said No to is left out as the user was told, not named again.
TEST(Replacing, SaysNothingOfAStartupFileTheUserDeclined) {
    // Both rules forbid replacing .bashrc here: the empty list and the guard, whose last member
    // leaves out startup files not agreed to. Without the guard, a file kept by the list is named
    // in an Untouched error, as in the "none agreed" case above.
    const Destination run({{"a", {'1'}}, {".bashrc", {'x'}}}, {{".bashrc", "mine"}});
    modBinary::ExtractOptions options;
    options.Replacing = Names{};
    options.GuardStartupFiles = modBinary::StartupFileGuard{{}, {}, true};

    EXPECT_EQ(Outcome(run, options).second, "");
    EXPECT_EQ(run.Found(), (Contents{{".bashrc", "mine"}, {"a", "1"}}));
}

TEST(LookAtDestination, FindsWhatStandsAtEachNameAndTheStartupFilesAtRisk) {
    struct Found {
        std::size_t Entry;
        std::string FileName;
        // Empty when nothing stands at the name, which is reported only for a startup file that
        // would be new in the home folder.
        std::optional<modBinary::FileKind> Kind;
        bool StartupFile;
        bool operator==(const Found&) const = default;
    };
    struct Case {
        const char* Label;
        bool InHome;
        // Entry indexes to look at; an empty list means all of them.
        std::vector<std::size_t> Only;
        std::vector<Found> Expected;
    };
    using modBinary::FileKind;
    // The pack lists "a" at 0 and 5, and a full scan reports it once, at 5, the later one. When
    // only 0, 3 and 1 are asked for, it is reported at 0, and the results come in entry order, not
    // in the order asked. "new" never appears, since nothing stands there.
    const Case cases[] = {
        {"elsewhere",
         false,
         {},
         {{1, "link", FileKind::Link, false},
          {2, "dir", FileKind::Folder, false},
          {4, ".profile", FileKind::File, true},
          {5, "a", FileKind::File, false}}},
        {"in the home folder",
         true,
         {},
         {{1, "link", FileKind::Link, false},
          {2, "dir", FileKind::Folder, false},
          {3, ".bashrc", std::nullopt, true},
          {4, ".profile", FileKind::File, true},
          {5, "a", FileKind::File, false}}},
        {"only some entries, the first of a twice-listed name among them",
         false,
         {0, 3, 1},
         {{0, "a", FileKind::File, false}, {1, "link", FileKind::Link, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const Destination run({{"a", {'1'}},
                               {"link", {'2'}},
                               {"dir", {'3'}},
                               {".bashrc", {'4'}},
                               {".profile", {'5'}},
                               {"a", {'6'}},
                               {"new", {'7'}}},
                              {{"a", "mine"}, {".profile", "mine"}});
        // Points at a real file, yet must be found as a Link: the scan looks at the name itself
        // and does not follow it.
        fs::create_symlink("a", run.Dest / "link");
        fs::create_directory(run.Dest / "dir");
        // Outside the home case, the home is the parent of the destination. The free name .bashrc
        // is then not at risk, so being below the home folder is not enough.
        const std::string home = c.InHome ? run.Dest.string() : run.Root.Path().string();

        std::vector<Found> found;
        for (const modBinary::FileAtName& file :
             modBinary::LookAtDestination(run.Combined.string(), run.Dest.string(), c.Only, home)) {
            EXPECT_EQ(file.Path, (run.Dest / file.FileName).string());
            std::optional<FileKind> kind;
            if (file.Existing) kind = file.Existing->Kind;
            found.push_back({file.Entry, file.FileName, kind, file.StartupFile});
        }
        EXPECT_EQ(found, c.Expected);
    }
}
