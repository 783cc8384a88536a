/*
 * Feeds recorded progress reports to FinishedEntries and checks which entry names come back. Heard
 * takes the reports one at a time, in order, and may return a name; LastAtEnd is asked once after
 * them, as no later report follows to show that the last entry is done. Names from both calls go
 * into one list, which must equal the expected one in content and order.
 */
#include "FinishedEntries.h"

#include <gtest/gtest.h>

namespace {

struct Report {
    std::size_t EntryIndex;
    // A running total over all entries, not a count for this one: {1, 3} is entry 1 starting after
    // the 3 bytes of entry 0.
    std::int64_t BytesDone;
};

// The reports a command made, in order, and how it ended; entry i is named "e<i>".
struct ReportsCase {
    const char* Label;
    std::int64_t TotalBytes;
    std::vector<Report> Reports;
    bool Stopped;
    std::vector<std::string> Finished;
};

class FinishedEntriesHeard : public testing::TestWithParam<ReportsCase> {};

TEST_P(FinishedEntriesHeard, NameEachEntryOnceAllOfItsBytesAreThrough) {
    const ReportsCase& reported = GetParam();
    FinishedEntries finished;
    std::vector<std::string> named;

    for (const Report& report : reported.Reports) {
        const auto name = finished.Heard({report.BytesDone, reported.TotalBytes, report.EntryIndex,
                                          3, "e" + std::to_string(report.EntryIndex)});
        if (name) named.push_back(*name);
    }
    // Reaching the total is not enough for the last name: StoppedAtTheLastByte has the same
    // reports as Completed but must leave out e2, and an empty last entry that reported only its
    // start, {1, 3} of 3, is left out too.
    if (const auto last = finished.LastAtEnd(reported.Stopped)) named.push_back(*last);

    EXPECT_EQ(named, reported.Finished);
}

// Entries of 3, 0 and 2 bytes; each reports its start and its end.
INSTANTIATE_TEST_SUITE_P(
    Commands, FinishedEntriesHeard,
    testing::Values(
        ReportsCase{"Completed",
                    5,
                    {{0, 0}, {0, 3}, {1, 3}, {1, 3}, {2, 3}, {2, 5}},
                    false,
                    {"e0", "e1", "e2"}},
        ReportsCase{"NothingBegan", 5, {}, false, {}},
        ReportsCase{"StoppedInsideTheLast",
                    5,
                    {{0, 0}, {0, 3}, {1, 3}, {1, 3}, {2, 3}, {2, 4}},
                    true,
                    {"e0", "e1"}},
        ReportsCase{"StoppedAtTheLastByte",
                    5,
                    {{0, 0}, {0, 3}, {1, 3}, {1, 3}, {2, 3}, {2, 5}},
                    true,
                    {"e0", "e1"}},
        ReportsCase{"FailedInsideTheLast",
                    5,
                    {{0, 0}, {0, 3}, {1, 3}, {1, 3}, {2, 3}, {2, 4}},
                    false,
                    {"e0", "e1"}},
        ReportsCase{"FailedAtTheStartOfAnEmptyLast", 3, {{0, 0}, {0, 3}, {1, 3}}, false, {"e0"}}),
    [](const auto& info) { return info.param.Label; });

}  // namespace
