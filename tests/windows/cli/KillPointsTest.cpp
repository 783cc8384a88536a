// A korvanel-cli ended by TerminateProcess, as a kill ends it, at points of a
// combine and of an extract: every final name holds a whole file or nothing,
// and no file of its own is left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "CliRun.h"
#include "Win32ChildProgram.h"
#include "Win32TestFolder.h"

namespace {

enum class Command { Combine, Extract };

struct KillPoint {
    const char* Label;
    Command Run;
    std::size_t NamesDone;  // names korvanel-cli -v printed before the kill
};

constexpr std::size_t FileCount = 8;

// Large ones are written and named one at a time, small ones in a batch.
std::string Content(std::size_t index) {
    const std::size_t size = index % 2 == 0 ? std::size_t{3} << 20 : std::size_t{100} << 10;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + index) % 251);
    return bytes;
}

std::wstring Name(std::size_t index) { return L"part" + std::to_wstring(index) + L".bin"; }

std::vector<std::wstring> MakeSources(const Win32TestFolder& folder) {
    std::vector<std::wstring> paths;
    for (std::size_t i = 0; i < FileCount; ++i) {
        WriteWholeFile(folder / Name(i), Content(i));
        paths.push_back(folder / Name(i));
    }
    return paths;
}

std::vector<std::wstring> Arguments(std::vector<std::wstring> start,
                                    const std::vector<std::wstring>& rest) {
    start.insert(start.end(), rest.begin(), rest.end());
    return start;
}

// Runs the command until it has printed that many names, then kills it.
void KillAfter(const std::vector<std::wstring>& arguments, std::size_t names) {
    Win32ChildProgram cli(L"korvanel-cli", arguments);
    for (std::size_t i = 0; i < names; ++i) cli.ReadLine();
    cli.Terminate();
}

bool IsOurs(const std::wstring& name) { return name.starts_with(L".korvanel-"); }

bool VolumeHasLinks(const std::wstring& folder) {
    const HANDLE handle =
        CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    DWORD flags = 0;
    const bool known =
        GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
    CloseHandle(handle);
    return known && (flags & FILE_SUPPORTS_HARD_LINKS) != 0;
}

// Where the volume has links a staged file is made to be deleted on close, so
// a kill leaves none. Where it has none (FAT, exFAT, and Wine's drives, which
// report none), it is marked for deletion one call after it is made: a kill
// between the two leaves that one file, empty, for the next run to name.
void ExpectOnlyWhatAKillMayLeave(const Win32TestFolder& folder) {
    std::vector<std::pair<std::wstring, std::uint64_t>> ours;
    for (const auto& file : folder.Files()) {
        if (IsOurs(file.first)) ours.push_back(file);
    }
    if (VolumeHasLinks(folder.Path())) {
        EXPECT_TRUE(ours.empty()) << Utf8(ours.front().first);
        return;
    }
    ASSERT_LE(ours.size(), 1u) << Utf8(ours.front().first);
    if (!ours.empty()) {
        EXPECT_EQ(ours.front().second, 0u) << Utf8(ours.front().first);
    }
}

}  // namespace

class KilledAt : public testing::TestWithParam<KillPoint> {};

TEST_P(KilledAt, LeavesWholeFilesOrNothing) {
    Win32TestFolder sources;
    const std::vector<std::wstring> paths = MakeSources(sources);
    Win32TestFolder whole;
    ASSERT_EQ(RunCli(Arguments({L"combine", whole / L"all.kvn"}, paths)).ExitCode, 0u);

    if (GetParam().Run == Command::Combine) {
        Win32TestFolder out;
        KillAfter(Arguments({L"combine", L"-v", out / L"all.kvn"}, paths), GetParam().NamesDone);
        ExpectOnlyWhatAKillMayLeave(out);
        for (const auto& [name, size] : out.Files()) {
            if (IsOurs(name)) continue;
            EXPECT_EQ(name, L"all.kvn") << Utf8(name);
            EXPECT_EQ(ReadWholeFile(out / name), ReadWholeFile(whole / L"all.kvn"));
        }
    } else {
        Win32TestFolder dest;
        KillAfter({L"extract", L"-v", L"-C", dest.Path(), whole / L"all.kvn"},
                  GetParam().NamesDone);
        ExpectOnlyWhatAKillMayLeave(dest);
        std::size_t named = 0;
        for (const auto& [name, size] : dest.Files()) {
            if (IsOurs(name)) continue;
            ++named;
            EXPECT_EQ(ReadWholeFile(dest / name), ReadWholeFile(sources / name)) << Utf8(name);
        }
        EXPECT_GE(named, GetParam().NamesDone);
    }
    EXPECT_EQ(sources.Files().size(), FileCount);
}

INSTANTIATE_TEST_SUITE_P(
    Points, KilledAt,
    testing::Values(KillPoint{"combine after its first file", Command::Combine, 1},
                    KillPoint{"combine halfway", Command::Combine, FileCount / 2},
                    KillPoint{"combine after its last file", Command::Combine, FileCount},
                    KillPoint{"extract after its first file", Command::Extract, 1},
                    KillPoint{"extract halfway", Command::Extract, FileCount / 2},
                    KillPoint{"extract after its last file", Command::Extract, FileCount}),
    ByLabel());
