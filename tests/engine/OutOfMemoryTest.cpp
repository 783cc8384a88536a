// Memory that runs out in the middle of a command, on any of its threads, ends
// it as an Error, with nothing half-written left and no source lost.
#include <gtest/gtest.h>

#include <atomic>
#include <new>

#include "CaseNames.h"
#include "IoFaults.h"
#include "NumberedFiles.h"

namespace {

// Enough files for the ninth report, the latest at which a case below runs out, to come while
// files are still left to handle.
constexpr std::size_t FileCount = 12;

// Runs out of memory at its Nth report, as any allocation on the way could.
class RunsOutAtReport : public modBinary::ProgressObserver {
  public:
    explicit RunsOutAtReport(int report, bool whileDeleting)
        : left_(report), whileDeleting_(whileDeleting) {}
    void Started(std::int64_t, std::size_t) override {}
    void Progressed(const modBinary::Progress& now) override {
        // Reports of the other phase do not use up the count, as the phase is tested before the
        // decrement. With a report of 3 while deleting, the reports of the combining pass by, two
        // deletions are reported and the third throws. The count is atomic because workers may
        // report from their own threads; it reaches zero once, so only one report throws.
        if (now.Deleting == whileDeleting_ && --left_ == 0) throw std::bad_alloc();
    }
    bool StopRequested() override { return false; }

  private:
    std::atomic<int> left_;
    bool whileDeleting_;
};

struct MemoryCase {
    const char* Label;
    bool Extract;
    int Report;
    bool WhileDeleting;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.Label; }

// Small sources go through a batch, larger ones one by one.
Bytes ContentOf(std::size_t i) {
    // File 3 gets 70003 bytes and file 4 gets 4004, so sizes differ as well as patterns and
    // swapped contents show. The result depends on the index alone, which lets the checks below
    // build the expected bytes again.
    return PatternBytes((i % 2 ? 70000 : 4000) + i, static_cast<unsigned>(i));
}

}  // namespace

class MemoryRunsOut : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryRunsOut, EndsAsAnErrorWithEveryFileWholeOrUntouched) {
    const MemoryCase& memory = GetParam();
    const NumberedFiles files(FileCount, ContentOf);
    const fs::path& dest = files.Dest;
    const auto staging = StagingWith(false);
    RunsOutAtReport observer(memory.Report, memory.WhileDeleting);

    const std::string error = ErrorOf([&] {
        if (memory.Extract) {
            modBinary::ExtractOptions options;
            // Several workers, so that the exception can arise on a thread other than the
            // caller's.
            options.Workers = 4;
            options.Observer = &observer;
            modBinary::ExtractFiles(files.Combined.string(), dest.string(), options);
        } else {
            Selection selection;
            for (const fs::path& file : files.Files) selection.Add(file);
            modBinary::CombineOptions options;
            // Set in the cases that fail before any deleting too, since those must show that no
            // source went.
            options.DeleteAfter = true;
            options.Observer = &observer;
            modBinary::CombineFiles(selection.FilePaths, (dest / "out.kvn").string(),
                                    selection.FileNames, options);
        }
    });

    EXPECT_EQ(error, memory.Extract
                         ? "There was not enough memory to extract " + files.Combined.string() + "."
                         : "There was not enough memory to combine the files into " +
                               (dest / "out.kvn").string() + ".");
    // Each extracted file whole; each source in place unless the output, whole, holds it.
    for (const std::string& name : TestFolder::NamesIn(dest)) {
        if (name == "out.kvn") {
            EXPECT_TRUE(memory.WhileDeleting);
            EXPECT_EQ(ReadBytes(dest / name), CraftValid(files.Entries));
            continue;
        }
        // Stops the test at a stray name, such as a leftover temporary file, before NumberOf tries
        // to parse a number from it.
        ASSERT_TRUE(name.starts_with("file")) << name;
        EXPECT_EQ(ReadBytes(dest / name), ContentOf(NumberedFiles::NumberOf(name))) << name;
    }
    // The loop below compares only the sources it finds, so a missing one has to be caught by the
    // count. While deleting, some may rightly be gone.
    if (!memory.WhileDeleting) {
        EXPECT_EQ(TestFolder::NamesIn(files.Sources).size(), FileCount);
    }
    for (const std::string& name : TestFolder::NamesIn(files.Sources)) {
        EXPECT_EQ(ReadBytes(files.Sources / name), ContentOf(NumberedFiles::NumberOf(name)))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryRunsOut,
    testing::Values(MemoryCase{"combine, while reading the first source", false, 1, false},
                    MemoryCase{"combine, while reading a later source", false, 9, false},
                    MemoryCase{"combine, while deleting the sources", false, 3, true},
                    MemoryCase{"extract, on the first entry", true, 1, false},
                    MemoryCase{"extract, on a later entry", true, 9, false}),
    ByLabel());
