// A command keeps within the process's limit on open files, whatever the
// number of folders, or says plainly that the limit is too low to begin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

#include "ChildProcess.h"
#include "CraftedFile.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "shared/DescriptorBudget.h"

namespace {

constexpr std::size_t FolderCount = 400;

std::function<bool()> OpenFilesLimit(rlim_t files) {
    return [files] {
        const struct rlimit limit { files, files };
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
}

// The limit under which Spare descriptor numbers are free.
std::function<bool()> LimitLeaving(rlim_t spare) {
    return [spare] {
        rlim_t limit = 0;
        for (rlim_t free = 0; free < spare; ++limit) free += ::fcntl(limit, F_GETFD) == -1;
        return OpenFilesLimit(limit)();
    };
}

std::string FolderName(std::size_t i) { return "folder" + std::to_string(i); }

struct ManyFolders {
    TestFolder Root;
    std::vector<fs::path> Files;
    ManyFolders() {
        for (std::size_t i = 0; i < FolderCount; ++i) {
            fs::create_directory(Root / FolderName(i));
            Files.push_back(Root / FolderName(i) / ("f" + std::to_string(i)));
            WriteText(Files.back(), std::to_string(i));
        }
    }
};

}  // namespace

TEST(DescriptorLimit, FourHundredFoldersCombineAndGoUnderSixtyFourOpenFiles) {
    ManyFolders many;
    const fs::path output = many.Root / "out.kvn";
    const std::string error = InChildProcess(
        OpenFilesLimit(64), [&] { return ErrorOf([&] { Combine(many.Files, output, true); }); });
    EXPECT_EQ(error, "");
    std::vector<std::pair<std::string, Bytes>> entries;
    for (std::size_t i = 0; i < FolderCount; ++i) {
        EXPECT_FALSE(fs::exists(many.Files[i])) << many.Files[i];
        const std::string text = std::to_string(i);
        entries.emplace_back(many.Files[i].filename().string(), Bytes(text.begin(), text.end()));
    }
    EXPECT_EQ(ReadBytes(output), CraftValid(entries));
}

TEST(DescriptorLimit, ALimitTooLowToBeginIsSaidPlainlyAndNothingChanges) {
    ManyFolders many;
    WriteBytes(many.Root / "in.kvn", CraftValid({{"a", {'1'}}}));
    fs::create_directory(many.Root / "dest");
    const auto before = DescribeTree(many.Root.Path());
    const std::string combineError = InChildProcess(LimitLeaving(4), [&] {
        return ErrorOf([&] { Combine(many.Files, many.Root / "out.kvn", true); });
    });
    const std::string extractError = InChildProcess(LimitLeaving(2), [&] {
        return ErrorOf([&] {
            modBinary::ExtractFiles((many.Root / "in.kvn").string(), (many.Root / "dest").string());
        });
    });
    const std::string tooFew =
        " files open at once (ulimit -n), and with those already open that "
        "leaves fewer than the ";
    EXPECT_TRUE(combineError.starts_with("Cannot combine these files: the process may have only "))
        << combineError;
    EXPECT_NE(combineError.find(tooFew), std::string::npos) << combineError;
    const std::string extractStart =
        "Cannot extract " + (many.Root / "in.kvn").string() + ": the process may have only ";
    EXPECT_TRUE(extractError.starts_with(extractStart)) << extractError;
    EXPECT_NE(extractError.find(tooFew), std::string::npos) << extractError;
    EXPECT_EQ(DescribeTree(many.Root.Path()), before);
}

namespace {

// Extracts entries whole under limits leaving only a few descriptors to spare.
void ExtractsWithinTheLimit(const std::vector<std::pair<std::string, Bytes>>& entries) {
    TestFolder root;
    WriteBytes(root / "in.kvn", CraftValid(entries));
    for (const rlim_t spare : {3, 4, 5, 6, 8, 11, 14}) {
        SCOPED_TRACE(testing::Message() << spare << " descriptors to spare");
        const fs::path dest = root / ("dest" + std::to_string(spare));
        fs::create_directory(dest);
        const std::string error = InChildProcess(LimitLeaving(spare), [&] {
            return ErrorOf(
                [&] { modBinary::ExtractFiles((root / "in.kvn").string(), dest.string()); });
        });
        EXPECT_EQ(error, "");
        for (const auto& [name, bytes] : entries) EXPECT_EQ(ReadBytes(dest / name), bytes) << name;
    }
}

}  // namespace

// Each writer of a large extract holds a new file and a pipe: a limit leaving
// room for a few gets a few, never more than fit.
TEST(DescriptorLimit, ALargeExtractKeepsItsWritersWithinTheLimit) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (unsigned i = 0; i < 12; ++i)
        entries.emplace_back("big" + std::to_string(i),
                             PatternBytes((std::size_t{1} << 20) + i, i));
    ExtractsWithinTheLimit(entries);
}

// Small entries wait in files of their own until their batch is flushed: a
// batch takes only the descriptors its writers leave.
TEST(DescriptorLimit, ABatchOfSmallEntriesLeavesItsWritersTheirDescriptors) {
    std::vector<std::pair<std::string, Bytes>> entries;
    for (unsigned i = 0; i < 300; ++i)
        entries.emplace_back("small" + std::to_string(i), PatternBytes(4096 + i, i));
    ExtractsWithinTheLimit(entries);
}

namespace {

// The slots of the process's table of descriptors, as the kernel reports them.
std::size_t DescriptorSlots() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("FDSize:")) return std::stoul(line.substr(7));
    }
    return 0;
}

std::size_t OpenDescriptors() {
    std::size_t open = 0;
    for (int fd = 0; fd < 4096; ++fd) open += ::fcntl(fd, F_GETFD) != -1;
    return open;
}

}  // namespace

// Grown as descriptors are opened, the table would wait for every CPU at each
// doubling once threads share it; grown at once, it holds all the limit allows.
TEST(DescriptorLimit, TheTableGrowsAtOnceToAllTheLimitAllowsAndKeepsNothingOpen) {
    struct Case {
        rlim_t Limit;
        std::size_t Slots;  // at least
    };
    for (const Case& c : {Case{20, 20}, Case{100, 100}, Case{1024, 1024}, Case{2048, 1024}}) {
        const std::string result = InChildProcess(OpenFilesLimit(c.Limit), [&] {
            const std::size_t open = OpenDescriptors();
            modBinary::GrowDescriptorTable();
            return std::to_string(DescriptorSlots() >= c.Slots) + " " +
                   std::to_string(OpenDescriptors() - open);
        });
        EXPECT_EQ(result, "1 0") << "limit " << c.Limit;
    }
}
