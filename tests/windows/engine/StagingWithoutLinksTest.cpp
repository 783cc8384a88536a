// On a file system without links (FAT, exFAT), a staged file takes its name by
// a rename through its handle once its deletion on close is called off: new
// names and replaced ones alike, with no file of ours left behind.
#include <gtest/gtest.h>

#include <cerrno>

#include "IoFaults.h"
#include "TestFolder.h"
#include "platform/VolumeFlags_win32.h"

namespace {

// What FAT says of itself: no links, as every file system under Wine has.
bool FatVolume(HANDLE, DWORD* flags) {
    *flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    return true;
}

// What FAT answers a link: the call is not supported there.
int NoLinksHere(SystemHandle, const char*, SystemHandle, const char*, int) {
    errno = EOPNOTSUPP;
    return -1;
}

bool AnyOfOurs(const TestFolder& folder) {
    for (const std::string& name : folder.Names()) {
        if (name.starts_with(".korvanel-")) return true;
    }
    return false;
}

}  // namespace

TEST(StagingWithoutLinks, NamesAndReplacesFilesAndLeavesNothingOfOurs) {
    const modBinary::ScopedVolumeFlags volume({FatVolume});
    const modBinary::ScopedFileIo io(
        ChangedIo([](modBinary::FileIo& io) { io.LinkAt = NoLinksHere; }));
    TestFolder folder;
    WriteText(folder / "a", "alpha");
    WriteText(folder / "b", "beta");

    Combine({folder / "a"}, folder / "out.kvn");
    Combine({folder / "a", folder / "b"}, folder / "out.kvn");
    EXPECT_EQ(modBinary::ListFiles(Utf8(folder / "out.kvn")).Entries.size(), 2u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b", "out.kvn"}));

    TestFolder dest;
    WriteText(dest / "b", "old");
    modBinary::ExtractFiles(Utf8(folder / "out.kvn"), Utf8(dest.Path()));
    EXPECT_EQ(ReadText(dest / "a"), "alpha");
    EXPECT_EQ(ReadText(dest / "b"), "beta");
    EXPECT_FALSE(AnyOfOurs(dest));
}
