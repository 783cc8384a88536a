/*
 * Checks the exact characters a progress line writes, using a string stream as the terminal and a
 * clock moved by hand, so that rates and redraw times are the same on every run. In the tests that
 * draw, Start comes before the first Show, and the stream then holds every line drawn, each begun
 * by a carriage return. The last, parameterised test checks how byte counts are turned into text.
 */
#include "CaseNames.h"
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test says so.
struct TestClock {
    std::chrono::steady_clock::time_point Now{};
    // The returned function points at this object, so the clock must outlive the ProgressLine; the
    // tests declare it first for that reason.
    ProgressLine::Clock Reader() {
        return [this] { return Now; };
    }
};

// index counts from 0 but is shown from 1: index 1 of count 3 reads "2 of 3".
modBinary::Progress At(std::int64_t bytesDone, std::int64_t totalBytes, std::string name,
                       std::size_t index = 0, std::size_t count = 1) {
    return {bytesDone, totalBytes, index, count, std::move(name)};
}

TEST(ProgressLine, ShowsBytesPercentRateAndTheCurrentFile) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 80, clock.Reader());
    line.Start();
    clock.Now += 2s;

    // 1 MiB of 4 MiB is 25%, and 1 MiB in 2 seconds is 512 KiB/s.
    line.Show(At(1 << 20, 4 << 20, "big.bin", 1, 3));

    EXPECT_EQ(terminal.str(), "\r1.0 MiB / 4.0 MiB  25%  512.0 KiB/s  big.bin (2 of 3)");
}

// The bytes are all through by then: only the files count.
TEST(ProgressLine, ShowsTheFileDeletedNextOnceTheOutputIsComplete) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 80, clock.Reader());
    line.Start();
    modBinary::Progress deleting = At(0, 0, "a\x1B.txt", 4, 9);
    deleting.Deleting = true;

    line.Show(deleting);

    EXPECT_EQ(terminal.str(), "\rdeleting a\\x1B.txt (5 of 9)");
}

TEST(ProgressLine, RedrawsAtMostTenTimesASecond) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 80, clock.Reader());
    line.Start();

    // The 101 reports run from 0 to 1000 ms; one is drawn at 0, 100 and so on up to 1000, which
    // makes 11.
    for (int report = 0; report <= 100; ++report) {
        line.Show(At(report, 100, "a"));
        clock.Now += 10ms;
    }

    const std::string drawn = terminal.str();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 11) << drawn;
}

// Nothing of a line may stay on the terminal when a shorter one replaces it or
// other output follows, and no line may wrap onto the next.
TEST(ProgressLine, StaysWithinTheWidthAndLeavesNothingBehind) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 40, clock.Reader());
    line.Start();

    // Of 40 columns 39 are used: 16 before the name and 23 of the name, where each two-byte letter
    // takes one column. The second line has 38, so one space covers the rest of the first.
    line.Show(At(0, 10, "a-very-long-file-n\xC3\xA4\xC3\xA4me.txt"));
    clock.Now += 100ms;
    line.Show(At(10, 10, "b"));
    line.Clear();

    EXPECT_EQ(terminal.str(),
              "\r0 B / 10 B  0%  a-very-long-file-n\xC3\xA4\xC3\xA4me."
              "\r10 B / 10 B  100%  100 B/s  b (1 of 1) "
              "\r" +
                  std::string(39, ' ') + "\r");
}

TEST(ProgressLine, CutsANameBetweenCharactersNeverInsideOne) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 21, clock.Reader());
    line.Start();

    // The numbers take 17 of the 20 usable columns, leaving room for three letters of two bytes
    // each and none for the file count. A total of 0 shows as 100%.
    line.Show(At(0, 0, "\xC3\xA4\xC3\xB6\xC3\xBC"));

    EXPECT_EQ(terminal.str(), "\r0 B / 0 B  100%  \xC3\xA4\xC3\xB6\xC3\xBC");
}

TEST(ProgressLine, ClearsNothingWhenNothingWasDrawn) {
    std::ostringstream terminal;
    TestClock clock;
    ProgressLine line(terminal, 80, clock.Reader());

    line.Clear();

    EXPECT_EQ(terminal.str(), "");
}

struct BytesCase {
    const char* Label;
    double Bytes;
    const char* Shown;
};

class ReadableBytesShown : public testing::TestWithParam<BytesCase> {};

TEST_P(ReadableBytesShown, InTheLargestUnitBelowTheValue) {
    EXPECT_EQ(ReadableBytes(GetParam().Bytes), GetParam().Shown);
}

// Whole bytes have no decimal, larger units have one. The last case is a byte short of 2 GiB and
// rounds up to it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadableBytesShown,
    testing::Values(BytesCase{"Zero", 0, "0 B"}, BytesCase{"JustBelowAKibibyte", 1023, "1023 B"},
                    BytesCase{"AKibibyte", 1024, "1.0 KiB"},
                    BytesCase{"AKibibyteAndAHalf", 1536, "1.5 KiB"},
                    BytesCase{"AMebibyte", 1 << 20, "1.0 MiB"},
                    BytesCase{"AGibibyte", 1 << 30, "1.0 GiB"},
                    BytesCase{"TheLargestCombinedFile", 2147483647.0, "2.0 GiB"}),
    ByLabel());

}  // namespace
