// A combine puts its output at the name only while that is what was planned:
// a free name while it is free, a file to replace while it is still that file,
// and, where the user was asked, only the file the question was about.
#include <gtest/gtest.h>

#include <functional>

#include "CaseNames.h"
#include "IoFaults.h"
#include "TestFolder.h"

namespace {

const std::string OtherBytes = "another program's file";

// Another program puts its own file at the name, as a new file.
void PutOther(const fs::path& out) {
    WriteText(fs::path(out) += ".other", OtherBytes);
    fs::rename(fs::path(out) += ".other", out);
}

void Remove(const fs::path& out) { fs::remove(out); }

std::function<void()> atFirstSync;

// The system's own flush, taken before any test replaces it.
const auto SystemSync = modBinary::CurrentFileIo().Sync;

int SyncAfterAction(modBinary::SystemHandle fd) {
    if (auto action = std::exchange(atFirstSync, nullptr)) action();
    return SystemSync(fd);
}

int NoExchange(modBinary::SystemHandle, const char*, const char*) {
    errno = EINVAL;
    return -1;
}

// What puts another program's file back fails: the second swap of the names,
// and on Windows, which replaces without swapping, the rename back.
const auto SystemExchange = modBinary::CurrentFileIo().ExchangeNames;
int exchanges = 0;

int ExchangeOnceOnly(modBinary::SystemHandle folder, const char* from, const char* to) {
    if (exchanges++ == 0) return SystemExchange(folder, from, to);
    errno = EIO;
    return -1;
}

#ifdef _WIN32
int NoRename(modBinary::SystemHandle, const char*, modBinary::SystemHandle, const char*) {
    errno = EIO;
    return -1;
}
#endif

using Action = std::function<void(const fs::path&)>;

struct OutputCase {
    const char* Label;
    bool OldOutput;  // a file stands at the output's name at first
    bool Asked;      // the user is asked about what stands there then
    Action BeforeCombine;
    Action AtOutputFlush;  // while the output is written, before it is named
    bool Exchange;         // the file system can swap two names
    std::string Refusal;   // why the output is refused; "" when it is written
    std::string Left;      // what stands at the output's name afterwards: new, old, other, none
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class OutputGuard : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputGuard, NamesTheOutputOnlyAsPlanned) {
    const OutputCase& c = GetParam();
    TestFolder folder;
    const fs::path out = folder / "out.kvn";
    WriteText(folder / "a", "alpha");
    if (c.OldOutput) WriteText(out, "old output");
    modBinary::CombineOptions options;
    options.DeleteAfter = true;
    if (c.Asked) options.AskedAbout = modBinary::SeeOutput(out.string());
    if (c.BeforeCombine) c.BeforeCombine(out);
    std::string error;
    {
        atFirstSync = c.AtOutputFlush ? [&] { c.AtOutputFlush(out); } : std::function<void()>();
        const modBinary::ScopedFileIo io(ChangedIo([&](modBinary::FileIo& io) {
            io.Sync = SyncAfterAction;
            if (!c.Exchange) io.ExchangeNames = NoExchange;
        }));
        error = ErrorOf([&] {
            modBinary::CombineFiles({folder.Path().string()}, out.string(), {"\\a"}, options);
        });
        atFirstSync = nullptr;
    }
    if (c.Refusal.empty()) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.kvn"});
    } else {
        EXPECT_EQ(error, "Cannot write " + out.string() + ": " + c.Refusal +
                             ", so it was left as it is and no source was deleted.");
        EXPECT_EQ(ReadText(folder / "a"), "alpha");
    }
    const std::string left = fs::exists(out) ? ReadText(out) : "none";
    if (c.Left == "new") {
        EXPECT_EQ(left.size(), 6u + 24 + 5);
        EXPECT_TRUE(left.ends_with("alpha"));
    } else {
        EXPECT_EQ(left, c.Left == "old" ? "old output" : c.Left == "other" ? OtherBytes : "none");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputGuard,
    testing::Values(
        OutputCase{"a new output", false, false, {}, {}, true, "", "new"},
        OutputCase{"a new output whose name another program takes meanwhile",
                   false,
                   false,
                   {},
                   PutOther,
                   true,
                   "another file took that name while the files were combined",
                   "other"},
        OutputCase{"a replaced output", true, false, {}, {}, true, "", "new"},
        OutputCase{"a replaced output where names cannot be swapped",
                   true,
                   false,
                   {},
                   {},
                   false,
                   "",
                   "new"},
        OutputCase{"a replaced output that another file replaces meanwhile",
                   true,
                   false,
                   {},
                   PutOther,
                   true,
                   "another file took the place of the one there while the files were combined",
                   "other"},
        OutputCase{"the same, where names cannot be swapped",
                   true,
                   false,
                   {},
                   PutOther,
                   false,
                   "another file took the place of the one there while the files were combined",
                   "other"},
        OutputCase{"a replaced output deleted meanwhile", true, false, {}, Remove, true, "", "new"},
        OutputCase{"asked about the file there, still there", true, true, {}, {}, true, "", "new"},
        OutputCase{"asked about no file, one there by the combine",
                   false,
                   true,
                   PutOther,
                   {},
                   true,
                   "a file appeared at that name after you chose it",
                   "other"},
        OutputCase{"asked about a file, another there by the combine",
                   true,
                   true,
                   PutOther,
                   {},
                   true,
                   "another file took the place of the one you agreed to replace",
                   "other"},
        OutputCase{
            "asked about a file, gone by the combine", true, true, Remove, {}, true, "", "new"}),
    ByLabel());

// Another program's file that took the output's place is never lost: where it
// cannot go back to its name, it stays under the name the message gives.
TEST(OutputGuard, KeepsAndNamesAnotherFileThatCannotGoBack) {
    TestFolder folder;
    const fs::path out = folder / "out.kvn";
    WriteText(folder / "a", "alpha");
    WriteText(out, "old output");
    modBinary::CombineOptions options;
    options.DeleteAfter = true;
    exchanges = 0;
    std::string error;
    {
        atFirstSync = [&] { PutOther(out); };
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.Sync = SyncAfterAction;
            io.ExchangeNames = ExchangeOnceOnly;
#ifdef _WIN32
            io.Rename = NoRename;
#endif
        }));
        error = ErrorOf([&] {
            modBinary::CombineFiles({folder.Path().string()}, out.string(), {"\\a"}, options);
        });
        atFirstSync = nullptr;
    }
    const std::string start = "Cannot write " + out.string() +
                              ": another file took its place while it was written, and could "
                              "not be put back; it is kept as ";
    const std::string end = " in the same folder.";
    ASSERT_TRUE(error.starts_with(start) && error.ends_with(end)) << error;
    const std::string kept = error.substr(start.size(), error.size() - start.size() - end.size());
    EXPECT_EQ(ReadText(folder / kept), OtherBytes);
    EXPECT_EQ(ReadText(folder / "a"), "alpha");
}
