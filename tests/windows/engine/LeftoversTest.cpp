// Windows has no lease that tells whether a run at work still has a file open,
// so a stopped run's files are named for the user and none is removed; every
// one is found, however many blocks the folder's listing takes.
#include <gtest/gtest.h>

#include <cstdio>

#include "CraftedFile.h"
#include "TestFolder.h"

TEST(Leftovers, AreEachNamedAndNoneRemoved) {
    TestFolder folder;
    WriteBytes(folder / "in.kvn", CraftValid({{"a", {'1'}}}));
    TestFolder dest;
    // A listing block holds some 64 KiB, about 500 such names.
    constexpr int Count = 1200;
    for (int i = 0; i < Count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, ".korvanel-%016x.tmp", i);
        WriteText(dest / name, "half an entry");
    }
    modBinary::LeftoverLines named;
    modBinary::ExtractOptions options;
    options.Leftovers = &named;
    modBinary::ExtractFiles(Utf8(folder / "in.kvn"), Utf8(dest.Path()), options);
    EXPECT_EQ(named.size(), std::size_t{Count});
    EXPECT_EQ(dest.Names().size(), std::size_t{Count} + 1);
    EXPECT_EQ(ReadText(dest / "a"), "1");
}
