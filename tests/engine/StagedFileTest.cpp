/*
 * Writes bytes into a staged file and asks it to take a name, with unnamed files and no-replace
 * renames both made unavailable. The name is taken only if it is free; otherwise the file already
 * there keeps its bytes.
 */
#include "platform/StagedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "IoFaults.h"
#include "TestFolder.h"

TEST(StagedFile, TakingAFreeNameNeverReplacesWhereRenamesCannotPromiseIt) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "name taken" : "name free");
        TestFolder folder;
        if (taken) WriteText(folder / "x", "keep");
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.OpenUnnamed = NoUnnamedFiles;
            io.RenameNoReplace = NoRenameFlags;
        }));
        const modBinary::FileHandle dir(::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY));
        {
            modBinary::StagedFile staged(dir.Get(), "x", (folder / "x").string());
            ASSERT_EQ(::write(staged.Fd(), "new", 3), 3);
            EXPECT_EQ(staged.TakeFreeName(false), !taken);
        }
        EXPECT_EQ(ReadBytes(folder / "x"),
                  taken ? Bytes({'k', 'e', 'e', 'p'}) : Bytes({'n', 'e', 'w'}));
        // Checked once the staged file is destroyed, so no temporary name may remain beside x.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"x"});
    }
}
