// A command that gets fewer threads than it asks for does all its work with
// those it got, down to the calling thread alone; and it asks for no more than
// it promises, whatever the machine offers.
#include <gtest/gtest.h>

#include <atomic>

#include "CaseNames.h"
#include "IoFaults.h"
#include "NumberedFiles.h"
#include "shared/WorkerPool.h"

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

Bytes ContentOf(std::size_t i) { return PatternBytes(4096 + i, static_cast<unsigned>(i)); }

}  // namespace

class ThreadsRefused : public testing::TestWithParam<ThreadShortage> {};

TEST_P(ThreadsRefused, TheCommandStillDoesAllItsWork) {
    const NumberedFiles files(FileCount, ContentOf);

    threadsLeft = StartedBeforeRefusal(GetParam().At, HelpersAsked(GetParam().Extract));
    {
        const modBinary::ScopedFileIo io(
            ChangedIo([](modBinary::FileIo& io) { io.StartThread = StartThreadUnderLimit; }));
        if (GetParam().Extract) {
            modBinary::ExtractOptions options;
            options.Workers = ExtractWorkers;
            modBinary::ExtractFiles(files.Combined.string(), files.Dest.string(), options);
        } else {
            Combine(files.Files, files.Root / "out.kvn", true);
        }
    }

    if (GetParam().Extract) {
        ASSERT_EQ(TestFolder::NamesIn(files.Dest).size(), FileCount);
        for (std::size_t i = 0; i < FileCount; ++i) {
            const std::string name = NumberedFiles::NameOf(i);
            EXPECT_EQ(ReadBytes(files.Dest / name), ContentOf(i)) << name;
        }
    } else {
        EXPECT_TRUE(TestFolder::NamesIn(files.Sources).empty());
        EXPECT_EQ(ReadBytes(files.Root / "out.kvn"), CraftValid(files.Entries));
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

namespace {

std::atomic<int> threadsStarted{0};

int CountedStart(pthread_t* thread, void* (*run)(void*), void* argument) {
    ++threadsStarted;
    return ::pthread_create(thread, nullptr, run, argument);
}

}  // namespace

// However many processors the machine has, a large extract writes on eight
// threads at most: the calling one and seven it starts.
TEST(ThreadsAsked, ALargeExtractWritesOnAtMostEight) {
    constexpr std::size_t LargeFiles = 12;
    const NumberedFiles files(LargeFiles, [](std::size_t i) {
        return PatternBytes((std::size_t{1} << 20) + i, static_cast<unsigned>(i));
    });

    threadsStarted = 0;
    {
        const modBinary::ScopedFileIo io(
            ChangedIo([](modBinary::FileIo& io) { io.StartThread = CountedStart; }));
        modBinary::ExtractFiles(files.Combined.string(), files.Dest.string(), {});
    }

    EXPECT_LE(threadsStarted.load(), 7);
    EXPECT_EQ(TestFolder::NamesIn(files.Dest).size(), LargeFiles);
}
