// A command that gets fewer threads than it asks for does all its work with
// those it got, down to the calling thread alone.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "WorkerPool.h"

namespace {

constexpr unsigned ExtractWorkers = 8;
// As many as the combine reads small sources on.
constexpr unsigned CombineReaders = 4;
constexpr std::size_t FileCount = 24;

enum class Refused { First, Middle, Last };

struct ThreadShortage {
    const char* Label;
    bool Extract;
    Refused At;
};

void PrintTo(const ThreadShortage& shortage, std::ostream* out) { *out << shortage.Label; }

// Threads the pool asks for besides the calling one.
unsigned HelpersAsked(bool extract) {
    return (extract ? ExtractWorkers : modBinary::UsefulThreads(CombineReaders)) - 1;
}

int StartedBeforeRefusal(Refused at, unsigned helpers) {
    switch (at) {
        case Refused::First:
            return 0;
        case Refused::Middle:
            return static_cast<int>(helpers / 2);
        case Refused::Last:
            break;
    }
    return helpers > 0 ? static_cast<int>(helpers - 1) : 0;
}

std::string NameOf(std::size_t i) { return "file" + std::to_string(i); }

Bytes ContentOf(std::size_t i) { return PatternBytes(4096 + i, static_cast<unsigned>(i)); }

}  // namespace

class ThreadsRefused : public testing::TestWithParam<ThreadShortage> {};

TEST_P(ThreadsRefused, TheCommandStillDoesAllItsWork) {
    TestFolder folder;
    const fs::path sources = folder / "sources";
    const fs::path dest = folder / "dest";
    fs::create_directories(sources);
    fs::create_directories(dest);
    std::vector<std::pair<std::string, Bytes>> entries;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < FileCount; ++i) {
        entries.emplace_back(NameOf(i), ContentOf(i));
        files.push_back(sources / NameOf(i));
        WriteBytes(files.back(), ContentOf(i));
    }
    WriteBytes(folder / "in.kvn", CraftValid(entries));

    threadsLeft = StartedBeforeRefusal(GetParam().At, HelpersAsked(GetParam().Extract));
    {
        const modBinary::ScopedFileIo io(ChangedIo(
            [](modBinary::FileIo& io) { io.StartThread = StartThreadUnderLimit; }));
        if (GetParam().Extract) {
            modBinary::ExtractOptions options;
            options.Workers = ExtractWorkers;
            modBinary::ExtractFiles((folder / "in.kvn").string(), dest.string(), options);
        } else {
            Combine(files, folder / "out.kvn", true);
        }
    }

    if (GetParam().Extract) {
        ASSERT_EQ(TestFolder::NamesIn(dest).size(), FileCount);
        for (std::size_t i = 0; i < FileCount; ++i) {
            EXPECT_EQ(ReadBytes(dest / NameOf(i)), ContentOf(i)) << NameOf(i);
        }
    } else {
        EXPECT_TRUE(TestFolder::NamesIn(sources).empty());
        EXPECT_EQ(ReadBytes(folder / "out.kvn"), CraftValid(entries));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadsRefused,
    testing::Values(ThreadShortage{"extract, the first worker refused", true, Refused::First},
                    ThreadShortage{"extract, a middle worker refused", true, Refused::Middle},
                    ThreadShortage{"extract, the last worker refused", true, Refused::Last},
                    ThreadShortage{"combine, the first reader refused", false, Refused::First},
                    ThreadShortage{"combine, a middle reader refused", false, Refused::Middle},
                    ThreadShortage{"combine, the last reader refused", false, Refused::Last}),
    ByLabel());
