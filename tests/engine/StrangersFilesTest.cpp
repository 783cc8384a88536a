// A combined file comes from strangers: what it must never become on this
// computer. Nothing lands in the program's folder that the program, Qt or the
// system's loader reads there; no file programs read at start is replaced
// without the user's word; no planted file passes its mode on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "CraftedFile.h"
#include "TestFolder.h"
#include "names/StartupNames.h"

namespace {

struct NameCase {
    const char* Name;
    const char* WhyInProgramFolder;  // empty: it may stand there
    // Independent of the reason above: "profile" is a startup file but may stand in the program's
    // folder, "qt.conf" is the reverse, and ".bashrc" is caught by both.
    bool StartupFile;
};

class StartupNames : public testing::TestWithParam<NameCase> {};

TEST_P(StartupNames, AreJudgedAsWhatReadsThem) {
    // Lower case on purpose of the rows README.TXT and Korvanel, which must still match: own names
    // are compared without regard to case.
    const std::vector<std::string> own = {"readme.txt", "korvanel"};
    EXPECT_EQ(modBinary::WhyProgramFolderRefuses(GetParam().Name, own),
              GetParam().WhyInProgramFolder);
    EXPECT_EQ(modBinary::IsStartupFileName(GetParam().Name), GetParam().StartupFile);
}

constexpr const char* QtReads = "Qt reads a file of that name there when the program starts";
constexpr const char* Library = "it is named as a library, which the program could load from there";
constexpr const char* WindowsReads =
    "Windows reads a file of that name there when the program starts";
constexpr const char* Hidden = "it is hidden, and nothing there may be out of sight";
constexpr const char* Own = "it has the name of the program's own file";

// Several rows are near misses that must pass: "qt.config", "also.sol", "profiles" and
// "a.desktop.txt" contain a listed name or ending without being one. "Profile." counts as
// "profile", so case and a trailing dot make no difference.
INSTANTIATE_TEST_SUITE_P(
    Names, StartupNames,
    testing::Values(NameCase{"qt.conf", QtReads, false}, NameCase{"QT6.Conf", QtReads, false},
                    // Windows opens qt.conf for these.
                    NameCase{"qt.conf. .", QtReads, false}, NameCase{"qt.config", "", false},
                    NameCase{"libQt6Core.so.6", Library, false},
                    NameCase{"plugin.so", Library, false}, NameCase{"KERNEL32.DLL", Library, false},
                    NameCase{"also.sol", "", false},
                    NameCase{"korvanel.exe.local", WindowsReads, false},
                    NameCase{"korvanel.exe.manifest", WindowsReads, false},
                    NameCase{".bashrc", Hidden, true}, NameCase{".x", Hidden, true},
                    NameCase{"README.TXT", Own, false}, NameCase{"Korvanel", Own, false},
                    NameCase{"profile", "", true}, NameCase{"Profile.", "", true},
                    NameCase{"zshrc", "", true}, NameCase{"config.fish", "", true},
                    NameCase{"Firefox.desktop", "", true}, NameCase{"autorun.inf", "", true},
                    NameCase{"desktop.ini", "", true}, NameCase{"profiles", "", false},
                    NameCase{"notes.txt", "", false}, NameCase{"a.desktop.txt", "", false}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// Gives the kind of the error thrown. Other is returned after a recorded failure when nothing was
// thrown, so a missing error cannot pass unnoticed even where Other is expected.
modBinary::ErrorKind KindOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const modBinary::Error& error) {
        return error.Kind();
    }
    ADD_FAILURE() << "no error";
    return modBinary::ErrorKind::Other;
}

// Root must stay first, as both paths are built from it. Extract changes nothing in the struct, so
// one object can be extracted several times into the same folder.
struct Extracting {
    TestFolder Root;
    fs::path Combined = Root / "pack.kvn";
    fs::path Dest = Root / "dest";
    explicit Extracting(const std::vector<std::pair<std::string, Bytes>>& entries) {
        WriteBytes(Combined, CraftValid(entries));
        fs::create_directory(Dest);
    }
    void Extract(const modBinary::ExtractOptions& options) const {
        modBinary::ExtractFiles(Combined.string(), Dest.string(), options);
    }
};

// Refused whole, before anything is written, as a refusal that another folder would not make.
TEST(ProgramFolder, TakesNoNameThatIsReadThere) {
    for (const char* name : {"qt.conf", "QT6.CONF", "libQt6Gui.so.6", ".hidden", "readme.txt"}) {
        SCOPED_TRACE(name);
        // The harmless entry comes first, so an extract that checked names only as it reached them
        // would already have written first.txt.
        const Extracting run({{"first.txt", {'1'}}, {name, {'2'}}});
        modBinary::ExtractOptions options;
        options.ProgramFolder = true;
        // Given as a full path, and no such file exists on disk here: readme.txt is refused for
        // being listed, not for being in the way.
        options.OwnFiles = {(run.Dest / "readme.txt").string()};

        const std::string message = ErrorOf([&] { run.Extract(options); });

        // Only the start is compared, because the reason after "and " differs from name to name.
        EXPECT_TRUE(message.starts_with(std::string("Cannot extract ") + name +
                                        ": it would land in the program's folder " +
                                        run.Dest.string() + ", and "))
            << message;
        // A second run on the same folder, which is possible because the first one wrote nothing.
        EXPECT_EQ(KindOf([&] { run.Extract(options); }), modBinary::ErrorKind::Guarded);
        EXPECT_EQ(TestFolder::NamesIn(run.Dest), std::vector<std::string>{});
        // The same entries and the same folder with only this option turned off. Both files now
        // land, which shows that the refusal depended on the folder and not on the pack.
        options.ProgramFolder = false;
        run.Extract(options);
        EXPECT_EQ(TestFolder::NamesIn(run.Dest).size(), 2u) << "refused elsewhere too";
    }
}

// What the user answered is what happens, even to a file that turned up after the question.
TEST(StartupFiles, AreWrittenOnlyAsTheUserAgreed) {
    struct Case {
        const char* Label;
        std::vector<std::string> Agreed;
        // Decides what happens to a startup file that was not agreed to: true skips it and
        // extracts the rest, false refuses the whole extract.
        bool LeaveOthersOut;
        std::string Error;  // empty: none
        std::vector<std::string> Written;
    };
    // In the last case not even a.txt is written, although it stands before .bashrc in the pack:
    // the refusal comes before any writing.
    const Case cases[] = {
        {"agreed", {".bashrc"}, false, "", {".bashrc", "a.txt"}},
        {"declined", {}, true, "", {"a.txt"}},
        {"never asked",
         {},
         false,
         "Cannot extract .bashrc: it would replace DEST/.bashrc, which "
         "programs read when they start.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const Extracting run({{"a.txt", {'a'}}, {".bashrc", {'x'}}});
        WriteText(run.Dest / ".bashrc", "mine");
        modBinary::ExtractOptions options;
        options.GuardStartupFiles = modBinary::StartupFileGuard{{}, c.Agreed, c.LeaveOthersOut};

        const std::string message = ErrorOf([&] { run.Extract(options); });

        std::string expected = c.Error;
        if (const auto at = expected.find("DEST"); at != std::string::npos)
            expected.replace(at, 4, run.Dest.string());
        EXPECT_EQ(message, expected);
        std::vector<std::string> written;
        // The file put there beforehand holds "mine", so existing is not enough to count as
        // written. The order of this loop is the order that the Written lists must use.
        for (const char* name : {".bashrc", "a.txt"}) {
            if (fs::exists(run.Dest / name) && ReadText(run.Dest / name) != "mine")
                written.push_back(name);
        }
        EXPECT_EQ(written, c.Written);
    }
}

// A file another user planted at an entry's name, with write bits for all, is
// replaced by a file of a new file's mode: root's extract leaves nothing that
// anyone may write into. The user's own file keeps its mode.
TEST(ReplacedFiles, KeepTheModeOnlyOfTheUsersOwnFile) {
    // The mask can be read only by setting it, so it is changed briefly and put back on the next
    // line. It belongs to the whole process.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* Label;
        bool Planted;
        mode_t Before;
        mode_t After;
    };
    // A new file's mode is 0666 without the mask's bits: with a mask of 022 that is 0644. The
    // planted rows end there from either side, so neither the wide 0777 nor the narrow 0600 is
    // carried over.
    const Case cases[] = {
        {"own, private", false, 0600, 0600},
        {"own, open to all", false, 0777, 0777},
        {"planted, open to all", true, 0777, 0666 & ~mask},
        {"planted, private", true, 0600, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Skipping leaves the whole test, not just this row. The rows for the user's own file
        // stand first in the table, so they have already been checked by then.
        if (c.Planted && ::geteuid() != 0) {
            GTEST_SKIP() << "only root can plant another's file";
        }
        for (const bool combine : {false, true}) {
            SCOPED_TRACE(combine ? "a combine's output" : "an extracted entry");
            const Extracting run({{"notes.txt", {'n', 'e', 'w'}}});
            const fs::path there = combine ? run.Root / "out.kvn" : run.Dest / "notes.txt";
            WriteText(there, "planted");
            // Set explicitly, because the mode a file is created with is cut by the mask, and 0777
            // would not come out whole.
            ASSERT_EQ(::chmod(there.c_str(), c.Before), 0);
            if (c.Planted) {
                // Gives the file an owner other than the root user running this, which alone tells
                // the planted rows from the own ones.
                ASSERT_EQ(::chown(there.c_str(), 65534, 65534), 0);
            }

            if (combine) {
                // The pack serves here as an ordinary source; only the output that stands in the
                // way matters.
                Combine({run.Combined}, there);
            } else {
                run.Extract({});
            }

            struct stat after;
            ASSERT_EQ(::stat(there.c_str(), &after), 0);
            // Proves that the file was really replaced; otherwise an untouched file would pass the
            // mode check in the rows where the mode is kept.
            EXPECT_NE(ReadText(there), "planted");
            // The mask drops the file type bits, which st_mode also carries.
            EXPECT_EQ(after.st_mode & 07777, c.After);
            // The new file belongs to whoever ran the command, so a planter's ownership does not
            // survive either.
            EXPECT_EQ(after.st_uid, ::geteuid());
        }
    }
}

}  // namespace
