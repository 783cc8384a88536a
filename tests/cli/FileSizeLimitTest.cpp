// Under a file-size limit korvanel-cli is not killed by SIGXFSZ: the write that
// passes the limit fails, and the command says which file it could not write
// and how many it extracted before.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdexcept>

#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"

namespace {

constexpr rlim_t Limit = 4096;

// Lowers this process's limit, which the program started meanwhile inherits.
class FileSizeLimited {
  public:
    FileSizeLimited() {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) throw std::runtime_error("getrlimit");
        const struct rlimit lowered { Limit, saved_.rlim_max };
        if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) throw std::runtime_error("setrlimit");
    }
    ~FileSizeLimited() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    FileSizeLimited(const FileSizeLimited&) = delete;
    FileSizeLimited& operator=(const FileSizeLimited&) = delete;

  private:
    struct rlimit saved_ {};
};

}  // namespace

TEST(FileSizeLimit, AWritePastItFailsWithAMessageNamingTheFile) {
    TestFolder scratch;
    WriteText(scratch.Path() / "big.kvl",
              CombinedBytes({{"\\small", "kept"}, {"\\big", std::string(3 * Limit, 'x')}}));
    std::filesystem::create_directory(scratch.Path() / "out");
    CliResult result;
    {
        const FileSizeLimited limited;
        result = RunCli({"extract", "-C", "out", "big.kvl"}, scratch.Path().string());
    }
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "korvanel-cli: Cannot write out/big: File too large. Extracted and kept 1 of 2 "
              "files.\n");
    EXPECT_EQ(TestFolder::NamesIn(scratch.Path() / "out"), std::vector<std::string>{"small"});
}
