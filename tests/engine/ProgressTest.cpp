// Progress reports, and a stop at any point leaving exactly what a stop promises.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "CaseNames.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"

namespace {

// Records every report and asks to stop at the first one the rule picks.
class RecordingObserver : public modBinary::ProgressObserver {
  public:
    using StopRule = std::function<bool(const modBinary::Progress&)>;
    // With no rule given, stopAt_ stays empty, StopRequested answers false throughout, and the
    // observer only records.
    explicit RecordingObserver(StopRule stopAt = {}) : stopAt_(std::move(stopAt)) {}

    void Started(std::int64_t total, std::size_t count) override {
        Total = total;
        Count = count;
        ++StartCalls;
    }
    void Progressed(const modBinary::Progress& now) override { Reports.push_back(now); }
    // The order of the tests matters: calling an empty std::function would throw, and back() on an
    // empty vector is undefined. The rule sees only the latest report, so a stop asked for before
    // any report arrives is answered with false.
    bool StopRequested() override { return stopAt_ && !Reports.empty() && stopAt_(Reports.back()); }

    // Starts at -1 so that a missing Started call cannot pass for a total of zero bytes.
    std::int64_t Total = -1;
    std::size_t Count = 0;
    int StartCalls = 0;
    std::vector<modBinary::Progress> Reports;

  private:
    StopRule stopAt_;
};

// 3145728 bytes, three times the largest step of 1 << 20 that the progress test allows between
// reports, so a stop can fall well inside this one entry.
constexpr std::size_t LargeSize = 3 << 20;

// Two small files and a large one.
struct ThreeSources {
    TestFolder Folder;
    // Folder must stay declared above, since members are initialised in declaration order and
    // these paths are built from it. Paths and Contents are parallel: index i in one belongs to
    // index i in the other.
    std::vector<fs::path> Paths{Folder / "first", Folder / "second", Folder / "large"};
    std::vector<Bytes> Contents{PatternBytes(10, 1), PatternBytes(20, 2),
                                PatternBytes(LargeSize, 3)};
    ThreeSources() {
        for (std::size_t i = 0; i < Paths.size(); ++i) WriteBytes(Paths[i], Contents[i]);
    }
    // 10 + 20 + 3145728 = 3145758 bytes. In list order, the first entry ends at 10, the second at
    // 30 and the large one at this total; the stop points are built on these offsets.
    std::int64_t Total() const { return 10 + 20 + LargeSize; }
};

// Turns the expected StoppedError into its count. Any other exception passes through and fails the
// test. A call that returns normally records a failure as well as giving 0, because 0 is also a
// count that callers expect.
std::size_t StoppedFilesDone(const std::function<void()>& call) {
    try {
        call();
    } catch (const modBinary::StoppedError& stopped) {
        return stopped.FilesDone;
    }
    ADD_FAILURE() << "the command was not stopped";
    return 0;
}

// Goes through Selection, so that the paths and the names handed to the combine come from the same
// Add calls. The options hold only a pointer to the observer, which must therefore outlive the
// call.
void CombineWith(const std::vector<fs::path>& files, const fs::path& output, bool deleteAfter,
                 modBinary::ProgressObserver& observer) {
    Selection selection;
    for (const fs::path& file : files) selection.Add(file);
    modBinary::CombineOptions options;
    options.DeleteAfter = deleteAfter;
    options.Observer = &observer;
    modBinary::CombineFiles(selection.FilePaths, output.string(), selection.FileNames, options);
}

}  // namespace

struct StopPoint {
    const char* Label;
    RecordingObserver::StopRule Rule;
    std::size_t EntriesCompleteBefore;  // of the three, when one worker extracts
};

// Each rule is judged against bytes summed over all entries, not within one entry, which is why
// the offsets 10 and 30 appear in them.
const StopPoint StopPoints[] = {
    {"before the first byte", [](const modBinary::Progress& now) { return now.BytesDone == 0; }, 0},
    {"between entries",
     [](const modBinary::Progress& now) { return now.EntryIndex == 1 && now.BytesDone >= 10; }, 1},
    {"inside a large entry",
     [](const modBinary::Progress& now) {
         // Holds from 30 + 1048576 = 1048606 bytes on, excluding that value: more than one full
         // step into the large entry, with the two small ones already complete.
         return now.EntryIndex == 2 && now.BytesDone > 30 + (1 << 20);
     },
     2},
    {"at the last byte",
     [](const modBinary::Progress& now) {
         // Every byte is accounted for at 3145758, yet the expected count stays 2: an entry whose
         // bytes have all been reported is still dropped if the stop comes before it is finished.
         return now.BytesDone == 30 + static_cast<std::int64_t>(LargeSize);
     },
     2},
};

std::string WorkersName(unsigned workers) {
    return workers == 1 ? std::string("one_worker") : std::to_string(workers) + "_workers";
}

void ExtractWith(const fs::path& combined, const fs::path& dest, unsigned workers,
                 modBinary::ProgressObserver& observer) {
    modBinary::ExtractOptions options;
    options.Observer = &observer;
    options.Workers = workers;
    modBinary::ExtractFiles(combined.string(), dest.string(), options);
}

class CombineStopAt : public testing::TestWithParam<StopPoint> {};

// Runs each stop point four times, with and without deleting and with and without an earlier
// output, on fresh sources each time. The expected count is 0 even at the last byte, since a
// combine has one output and that output never took its name.
TEST_P(CombineStopAt, LeavesEverythingAsItWas) {
    for (const bool deleteAfter : {false, true}) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(testing::Message() << (deleteAfter ? "delete" : "keep") << ", "
                                            << (replacing ? "replacing" : "new output"));
            ThreeSources sources;
            if (replacing) WriteText(sources.Folder / "out.kvn", "previous");
            // Must be taken after "previous" is written, so that the comparison also proves an old
            // output survives with nothing left beside it.
            const auto before = DescribeTree(sources.Folder.Path());
            RecordingObserver observer(GetParam().Rule);
            EXPECT_EQ(StoppedFilesDone([&] {
                          CombineWith(sources.Paths, sources.Folder / "out.kvn", deleteAfter,
                                      observer);
                      }),
                      0u);
            EXPECT_EQ(DescribeTree(sources.Folder.Path()), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, CombineStopAt, testing::ValuesIn(StopPoints), ByLabel());

class ExtractStopAt : public testing::TestWithParam<std::tuple<StopPoint, unsigned>> {};

// With several workers, which entries were complete when the stop came depends
// on how they ran; every one left must be whole, and counted.
TEST_P(ExtractStopAt, KeepsTheEntriesCompleteAndNothingElse) {
    const auto& [point, workers] = GetParam();
    ThreeSources sources;
    Combine(sources.Paths, sources.Folder / "all.kvn");
    TestFolder dest;
    RecordingObserver observer(point.Rule);
    const std::size_t done = StoppedFilesDone(
        [&] { ExtractWith(sources.Folder / "all.kvn", dest.Path(), workers, observer); });
    const std::vector<std::string> left = dest.Names();
    // Names on disk and the reported count must agree for any number of workers. A partial file
    // left behind would make the folder larger than the count.
    EXPECT_EQ(left.size(), done);
    for (std::size_t i = 0; i < sources.Paths.size(); ++i) {
        const std::string name = sources.Paths[i].filename().string();
        // A missing entry is no error here, as the stop may have come before it; only those
        // present are held to their full contents.
        if (std::find(left.begin(), left.end(), name) == left.end()) continue;
        EXPECT_EQ(ReadBytes(dest / name), sources.Contents[i]) << name;
    }
    // From here on the exact set of files is checked, which is fixed only when one worker takes
    // the entries in list order.
    if (workers > 1) return;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < point.EntriesCompleteBefore; ++i) {
        expected.push_back(sources.Paths[i].filename().string());
    }
    // The vectors are compared in order, and list order is not alphabetical: "large" sorts before
    // "second".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// Four stop points times two worker counts give eight tests.
INSTANTIATE_TEST_SUITE_P(Points, ExtractStopAt,
                         testing::Combine(testing::ValuesIn(StopPoints), testing::Values(1u, 4u)),
                         [](const auto& info) {
                             return CaseName(std::get<0>(info.param).Label) + "_" +
                                    WorkersName(std::get<1>(info.param));
                         });

class ProgressOf : public testing::TestWithParam<unsigned> {};  // 0: combining

TEST_P(ProgressOf, IsMonotoneReportedEveryMebibyteAtMostEndsEachEntryOnceAndEndsAtTheTotal) {
    const unsigned workers = GetParam();
    ThreeSources sources;
    RecordingObserver observer;
    if (workers > 0) {
        // Combined without the observer, so that only the extract's reports are recorded and
        // StartCalls can be exactly 1.
        Combine(sources.Paths, sources.Folder / "all.kvn");
        TestFolder dest;
        ExtractWith(sources.Folder / "all.kvn", dest.Path(), workers, observer);
    } else {
        CombineWith(sources.Paths, sources.Folder / "all.kvn", false, observer);
    }
    EXPECT_EQ(observer.StartCalls, 1);
    EXPECT_EQ(observer.Total, sources.Total());
    EXPECT_EQ(observer.Count, 3u);
    // Fatal, because back() is called on this vector further down.
    ASSERT_FALSE(observer.Reports.empty());
    std::int64_t previous = 0;
    std::size_t entry = 0;
    for (const modBinary::Progress& now : observer.Reports) {
        EXPECT_GE(now.BytesDone, previous);
        // As previous starts at 0, the first report is bound by the same limit. The large entry
        // therefore cannot be covered by fewer than three reports.
        EXPECT_LE(now.BytesDone - previous, 1 << 20);
        // Several workers report their own entries, in whatever order they run.
        if (workers <= 1) {
            EXPECT_GE(now.EntryIndex, entry);
        }
        EXPECT_EQ(now.EntryName, sources.Paths[now.EntryIndex].filename().string());
        previous = now.BytesDone;
        entry = now.EntryIndex;
    }
    EXPECT_EQ(observer.Reports.back().BytesDone, sources.Total());
    // Adds up EntryDone as 0 or 1 for each entry, so a missing ending shows as 0 and a repeated
    // one as 2.
    std::vector<int> doneReports(3);
    for (const modBinary::Progress& now : observer.Reports)
        doneReports[now.EntryIndex] += now.EntryDone;
    EXPECT_EQ(doneReports, (std::vector<int>{1, 1, 1}));
}

// The parameters 0, 1 and 4 become "combine", "extract_one_worker" and "extract_4_workers".
INSTANTIATE_TEST_SUITE_P(Commands, ProgressOf, testing::Values(0u, 1u, 4u), [](const auto& info) {
    return info.param == 0 ? std::string("combine") : "extract_" + WorkersName(info.param);
});

// A large source among small ones does not end their batch, yet the observer
// still hears every entry in list order, each ending once.
TEST(CombineProgress, HearsLargeSourcesAmongSmallOnesInListOrder) {
    TestFolder folder;
    // Small and large sources alternate; (64 << 10) + 1 is 65537, one byte over 64 KiB.
    const std::vector<std::size_t> sizes = {10, LargeSize, 20, (64 << 10) + 1, 30};
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        paths.push_back(folder / ("f" + std::to_string(i)));
        WriteBytes(paths.back(), PatternBytes(sizes[i], static_cast<unsigned>(i)));
    }
    RecordingObserver observer;
    CombineWith(paths, folder / "out.kvn", false, observer);
    std::size_t entry = 0;
    std::vector<std::size_t> ended;
    for (const modBinary::Progress& now : observer.Reports) {
        // Checked apart from the endings below: those prove each entry ends once and in order,
        // this proves no report goes back to an earlier entry in between.
        EXPECT_GE(now.EntryIndex, entry);
        entry = now.EntryIndex;
        if (now.EntryDone) ended.push_back(now.EntryIndex);
    }
    EXPECT_EQ(ended, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

class CombineStopWhileDeleting : public testing::TestWithParam<std::size_t> {};

// The output is complete before the first source goes, so a stop then keeps it
// and every source not yet deleted.
TEST_P(CombineStopWhileDeleting, KeepsTheOutputAndTheSourcesNotYetDeleted) {
    const std::size_t stopAt = GetParam();
    ThreeSources sources;
    // Deleting has to be tested too, since the same EntryIndex is also reported while the sources
    // are being written, and a stop there would be an ordinary StoppedError.
    RecordingObserver observer([stopAt](const modBinary::Progress& now) {
        return now.Deleting && now.EntryIndex == stopAt;
    });
    const fs::path output = sources.Folder / "out.kvn";
    try {
        CombineWith(sources.Paths, output, true, observer);
        FAIL() << "the deleting was not stopped";
    } catch (const modBinary::StoppedWhileDeletingError& stopped) {
        EXPECT_EQ(stopped.FilesDeleted, stopAt);
        EXPECT_EQ(stopped.FileCount, 3u);
        EXPECT_EQ(stopped.OutputPath, output.string());
        EXPECT_EQ(std::string(stopped.what()),
                  "Stopped while deleting: " + output.string() + " is complete; deleted " +
                      std::to_string(stopAt) + " of 3 files, kept the rest.");
    }
    for (std::size_t i = 0; i < sources.Paths.size(); ++i) {
        // With stopAt 1, "first" is gone while "second" and "large" remain.
        EXPECT_EQ(fs::exists(sources.Paths[i]), i >= stopAt) << sources.Paths[i];
    }
    EXPECT_EQ(modBinary::ListFiles(output.string()).Entries.size(), 3u);
    std::vector<std::string> deletingNames;
    for (const modBinary::Progress& now : observer.Reports) {
        if (!now.Deleting) continue;
        // The number of deletions heard so far is the index expected next, so this catches a
        // skipped, repeated or reordered report.
        EXPECT_EQ(now.EntryIndex, deletingNames.size());
        EXPECT_EQ(now.EntryCount, 3u);
        deletingNames.push_back(now.EntryName);
    }
    const std::vector<std::string> expected{"first", "second", "large"};
    // A deletion is reported before it happens, so one more name is heard than is deleted: stopAt
    // 1 gives "first" and "second", though only "first" is gone.
    EXPECT_EQ(deletingNames,
              std::vector<std::string>(expected.begin(), expected.begin() + stopAt + 1));
}

INSTANTIATE_TEST_SUITE_P(Points, CombineStopWhileDeleting, testing::Values(0u, 1u, 2u),
                         [](const auto& info) {
                             return "before_file_" + std::to_string(info.param + 1);
                         });
