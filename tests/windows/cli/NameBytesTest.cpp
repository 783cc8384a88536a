// Names travel as Windows-1252 bytes in a combined file and as UTF-16 on
// Windows: every byte a name may hold comes back as the character Windows itself
// gives it, and every name Windows would make something else of is refused
// before anything is made.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "CaseNames.h"
#include "CliRun.h"
#include "CraftedFile.h"
#include "Win32TestFolder.h"
#include "modBinary.h"

namespace {

// What Windows refuses in a name, and the separators of paths.
bool TakenInAName(unsigned char byte) {
    return byte >= 0x20 &&
           std::string_view("<>:\"/\\|?*").find(static_cast<char>(byte)) == std::string_view::npos;
}

bool IsCapital(wchar_t character) {
    return CharLowerW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(character))) !=
           reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(character));
}

// The names korvanel-cli list shows, one an entry.
std::set<std::string> ListedNames(const std::string& listing) {
    std::set<std::string> names;
    std::istringstream lines(listing);
    std::string line;
    std::getline(lines, line);  // "N entries, M bytes"
    while (std::getline(lines, line)) names.insert(line.substr(line.rfind('\t') + 1));
    return names;
}

}  // namespace

// A name between two letters for every byte, in two runs: a folder that folds
// case could not hold "nAx" beside "nax".
TEST(NameBytes, ComeBackAsWindowsReadsWindows1252) {
    for (const bool capitals : {false, true}) {
        Win32TestFolder sources;
        Win32TestFolder out;
        std::vector<std::wstring> combine{L"combine", out / L"all.kvn"};
        std::set<std::string> shown;
        std::vector<std::pair<std::wstring, std::string>> expected;
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            if (!TakenInAName(static_cast<unsigned char>(byte))) continue;
            const std::string stored{'n', static_cast<char>(byte), 'x'};
            const std::wstring name = FromWindows1252(stored);
            if (IsCapital(name[1]) != capitals) continue;
            const std::string content(static_cast<std::size_t>(byte), static_cast<char>(byte));
            WriteWholeFile(sources / name, content);
            combine.push_back(sources / name);
            shown.insert(modBinary::PrintableName(Utf8(name)));
            expected.emplace_back(name, content);
        }
        const CliRun combined = RunCli(combine);
        ASSERT_EQ(combined.ExitCode, 0u) << combined.Err;
        EXPECT_EQ(combined.Err, "");

        const CliRun listed = RunCli({L"list", out / L"all.kvn"});
        ASSERT_EQ(listed.ExitCode, 0u) << listed.Err;
        EXPECT_EQ(ListedNames(listed.Out), shown);

        Win32TestFolder dest;
        const CliRun extracted = RunCli({L"extract", L"-C", dest.Path(), out / L"all.kvn"});
        ASSERT_EQ(extracted.ExitCode, 0u) << extracted.Err;
        std::sort(expected.begin(), expected.end());
        const auto files = dest.Files();
        ASSERT_EQ(files.size(), expected.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].first, expected[i].first) << Utf8(expected[i].first);
            EXPECT_EQ(ReadWholeFile(dest / files[i].first), expected[i].second);
        }
    }
}

struct RefusedCase {
    const char* Label;
    std::string Stored;  // Windows-1252
};

class RefusedName : public testing::TestWithParam<RefusedCase> {};

// Through Win32, "nul.txt" would open the device NUL, where the bytes vanish,
// "a:b" a stream of the file a, "trail." the file trail. Refused before the
// first file is made, each leaves the destination as empty as it was: no file,
// and so no stream either, and no open that could have reached a device.
TEST_P(RefusedName, IsRefusedBeforeAnythingIsMade) {
    Win32TestFolder folder;
    Win32TestFolder dest;
    const Bytes combined = CraftValid({{"first.txt", {'1'}}, {GetParam().Stored, {'2', '2'}}});
    WriteWholeFile(folder / L"in.kvn", std::string(combined.begin(), combined.end()));

    const CliRun run = RunCli({L"extract", L"-C", dest.Path(), folder / L"in.kvn"});

    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_EQ(run.Err,
              "korvanel-cli: Cannot extract " +
                  modBinary::PrintableName(modBinary::DecodeWindows1252(GetParam().Stored)) +
                  ": the file system of " + Utf8(dest.Path()) +
                  " does not allow this name. Extracted and kept 0 of 2 files.\n");
    EXPECT_TRUE(dest.Files().empty());
}

// Nor is a combined file written under such a name: the bytes could go to a device.
TEST_P(RefusedName, IsRefusedAsTheNameOfACombinedFile) {
    Win32TestFolder folder;
    WriteWholeFile(folder / L"a.txt", "a");
    const std::wstring output = folder / FromWindows1252(GetParam().Stored);

    const CliRun run = RunCli({L"combine", output, folder / L"a.txt"});

    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_TRUE(run.Err.starts_with("korvanel-cli: Cannot write " +
                                    modBinary::PrintableName(Utf8(output)) +
                                    ": Windows does not allow its name ("))
        << run.Err;
    const auto files = folder.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, L"a.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedName,
    testing::Values(RefusedCase{"NUL with an extension", "nul.txt"}, RefusedCase{"CON", "CON"},
                    RefusedCase{"PRN of two extensions", "prn.tar.gz"},
                    RefusedCase{"AUX in mixed case", "Aux"}, RefusedCase{"COM1", "COM1.log"},
                    RefusedCase{"LPT9", "lpt9"}, RefusedCase{"COM superscript one", "COM\xB9"},
                    RefusedCase{"LPT superscript two", "LPT\xB2.txt"},
                    RefusedCase{"LPT superscript three", "lpt\xB3"}, RefusedCase{"a stream", "a:b"},
                    RefusedCase{"less than", "x<y"}, RefusedCase{"greater than", "x>y"},
                    RefusedCase{"quote", "q\"t"}, RefusedCase{"bar", "p|q"},
                    RefusedCase{"question mark", "what?"}, RefusedCase{"star", "star*"},
                    RefusedCase{"control character", "ctl\x01"}, RefusedCase{"tab", "tab\x09x"},
                    RefusedCase{"final dot", "trail."}),
    ByLabel());
