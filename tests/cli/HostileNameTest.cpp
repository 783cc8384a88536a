// A name that would drive the terminal, in every message that can carry one:
// each is printed escaped, and the command does what it would with a plain name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CaseNames.h"
#include "CliRunner.h"
#include "CombinedBytes.h"
#include "TestFolder.h"
#include "modBinary.h"

namespace {

// Bytes is the raw name and Shown the text that must stand for it in standard error. Bytes must
// hold no slash, since the cases use it as a single file name. Label becomes part of a test name,
// so it may hold only letters, digits and underscores.
struct HostileName {
    const char* Label;
    std::string Bytes;
    std::string Shown;
};

const HostileName Title{"TitleAndColour", "\x1B]0;PWN\x07\x1B[31m", "\\x1B]0;PWN\\x07\\x1B[31m"};
const HostileName Csi{"ClearScreen", "\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"};
// Left unescaped, this line break would pass HasControlBytes, which lets newlines through; the
// search for Shown and the count of lines catch it instead.
const HostileName NewLine{"NewLine", "one\ntwo", "one\\x0Atwo"};

// Sets the scratch folder up for one message and returns the command that prints it.
using Setup = std::function<std::vector<std::string>(const TestFolder&, const std::string&)>;

// Prepare builds the folder and returns the arguments; the other fields are what the command must
// then do. Paths in the arguments are relative to the scratch folder, where the command runs.
struct MessageCase {
    const char* Label;
    Setup Prepare;
    int ExitCode;
    // Of standard error, each ended by a newline. Every hostile name holds a control
    // character, so each file a combine is given draws a warning that Windows refuses it.
    std::size_t Lines;
    // Joins the paths listed before the run, so with "" the command must leave the set of paths as
    // it was.
    const char* Created;  // a file the command makes, or ""
};

std::string OneEntry(const std::string& name) { return CombinedBytes({{"\\" + name, "x"}}); }

// Both files have the same name in different folders, so that they collide in one combined file.
std::vector<std::string> TwoFoldersHolding(const TestFolder& scratch, const std::string& name) {
    for (const char* folder : {"d1", "d2"}) {
        std::filesystem::create_directory(scratch.Path() / folder);
        WriteText(scratch.Path() / folder / name, folder);
    }
    return {"d1/" + name, "d2/" + name};
}

std::vector<std::string> Joined(std::vector<std::string> front,
                                const std::vector<std::string>& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

const MessageCase Messages[] = {
    {"EntryPastTheEnd",
     [](const TestFolder& scratch, const std::string& name) {
         std::string bytes = OneEntry(name);
         // Without its last byte the file ends before the entry does.
         bytes.pop_back();
         WriteText(scratch.Path() / "f.kvl", bytes);
         // The stored length must still match for the entry's own check to speak.
         bytes[2] = static_cast<char>(bytes[2] - 1);
         WriteText(scratch.Path() / "f.kvl", bytes);
         return std::vector<std::string>{"list", "f.kvl"};
     },
     1, 2, ""},
    {"KeptOldFile",
     [](const TestFolder& scratch, const std::string& name) {
         WriteText(scratch.Path() / "f.kvl", OneEntry(name));
         std::filesystem::create_directory(scratch.Path() / "out");
         WriteText(scratch.Path() / "out" / name, "old");
         return std::vector<std::string>{"extract", "-k", "-C", "out", "f.kvl"};
     },
     1, 1, ""},
    {"FolderInTheWay",
     [](const TestFolder& scratch, const std::string& name) {
         WriteText(scratch.Path() / "f.kvl", OneEntry(name));
         // A folder with the entry's name stands where the file should go; this call makes out as
         // well.
         std::filesystem::create_directories(scratch.Path() / "out" / name);
         return std::vector<std::string>{"extract", "-C", "out", "f.kvl"};
     },
     1, 1, ""},
    {"UnmatchedEntry",
     [](const TestFolder& scratch, const std::string& name) {
         // The hostile name is only asked for, not stored, so nothing is extracted and the message
         // has to repeat the argument.
         WriteText(scratch.Path() / "f.kvl", OneEntry("plain"));
         return std::vector<std::string>{"extract", "-C", ".", "f.kvl", name};
     },
     1, 1, ""},
    {"RefusedCollision",
     [](const TestFolder& scratch, const std::string& name) {
         // Three lines: a warning for each of the two files, and the refusal. With --delete the
         // collision is an error, and the listing afterwards must still hold both sources and no
         // new.kvl.
         return Joined({"combine", "--delete", "new.kvl"}, TwoFoldersHolding(scratch, name));
     },
     1, 3, ""},
    {"CollisionWarning",
     [](const TestFolder& scratch, const std::string& name) {
         // The same two files without --delete: the collision is only warned about, so the exit
         // code is 0 and new.kvl appears.
         return Joined({"combine", "new.kvl"}, TwoFoldersHolding(scratch, name));
     },
     0, 3, "new.kvl"},
    {"MissingSource",
     [](const TestFolder&, const std::string& name) {
         // The file is not made: one line is the warning about its name, the other the failure.
         return std::vector<std::string>{"combine", "new.kvl", name};
     },
     1, 2, ""},
    {"UsageError",
     [](const TestFolder&, const std::string& name) {
         // The name is one argument too many for list, which gives exit code 2 instead of 1; f.kvl
         // need not exist for that.
         return std::vector<std::string>{"list", "f.kvl", name};
     },
     2, 2, ""},
};

// Lists folders as well as files, at any depth, by their path relative to folder. It looks at
// names alone, not at contents.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    // Directory iteration has no fixed order, and the test compares two listings element by
    // element.
    std::sort(files.begin(), files.end());
    return files;
}

bool HasControlBytes(const std::string& text) {
    for (const char byte : text) {
        // Where char is signed, a byte such as 0xC3 is -61 and would count as below 0x20; as
        // unsigned it is 195 and passes.
        const auto value = static_cast<unsigned char>(byte);
        if ((value < 0x20 && byte != '\n') || value == 0x7F) return true;
    }
    return false;
}

// Each of the 8 messages is run with each of the 3 names, which makes 24 tests.
class HostileNames : public testing::TestWithParam<std::tuple<MessageCase, HostileName>> {};

TEST_P(HostileNames, AreShownEscapedInTheMessage) {
    const auto& [message, name] = GetParam();
    TestFolder scratch;
    const std::vector<std::string> arguments = message.Prepare(scratch, name.Bytes);
    // Taken after Prepare and before the run, so that any difference is the command's own doing.
    std::vector<std::string> before = FilesUnder(scratch.Path());
    if (*message.Created != '\0') {
        before.push_back(message.Created);
        std::sort(before.begin(), before.end());
    }

    const CliResult result = RunCli(arguments, scratch.Path());

    EXPECT_EQ(result.ExitCode, message.ExitCode) << result.Err;
    EXPECT_NE(result.Err.find(name.Shown), std::string::npos) << result.Err;
    EXPECT_FALSE(HasControlBytes(result.Err)) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), message.Lines) << result.Err;
    EXPECT_TRUE(result.Err.ends_with('\n')) << result.Err;
    EXPECT_EQ(FilesUnder(scratch.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Messages, HostileNames,
                         testing::Combine(testing::ValuesIn(Messages),
                                          testing::Values(Title, Csi, NewLine)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Label) +
                                    std::get<1>(info.param).Label;
                         });

struct EscapeCase {
    const char* Label;
    std::string Name;
    std::string Shown;
};

class PrintableNames : public testing::TestWithParam<EscapeCase> {};

// Shown goes through a second time: an escape such as \x7F is itself printable text and its
// backslash is not escaped again, so text already escaped stays the same.
TEST_P(PrintableNames, EscapeWhatIsNotPrintableUtf8AndNothingElse) {
    EXPECT_EQ(modBinary::PrintableName(GetParam().Name), GetParam().Shown);
    EXPECT_EQ(modBinary::PrintableName(GetParam().Shown), GetParam().Shown)
        << "a second pass changes it";
}

// A valid C1 control is shown by its character number, C2 9B as \x9B, while bytes that are not
// UTF-8 are shown one by one. F4 90 80 80 would be U+110000, one past the last character, and ED
// A0 80 the surrogate U+D800. Some literals are split because a letter such as b or c right after
// a hex escape would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PrintableNames,
    testing::Values(EscapeCase{"Plain", "caf\xC3\xA9 \xE2\x82\xAC.txt",
                               "caf\xC3\xA9 \xE2\x82\xAC.txt"},
                    EscapeCase{"DeleteAndC1Control",
                               "a\x7F"
                               "b\xC2\x9B"
                               "c",
                               "a\\x7Fb\\x9Bc"},
                    // Both ends of the C1 controls, the last control below the space and
                    // DEL, beside the printable characters next to them: a space, a tilde
                    // and a no-break space.
                    EscapeCase{"TheEdgesOfTheControls",
                               "\x1F \x7E\x7F"
                               "\xC2\x80"
                               "\xC2\x9F"
                               "\xC2\xA0",
                               "\\x1F ~\\x7F\\x80\\x9F\xC2\xA0"},
                    EscapeCase{"NotUtf8",
                               "a\xFF"
                               "b\xC3",
                               "a\\xFFb\\xC3"},
                    EscapeCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
                    EscapeCase{"OverlongOfThreeBytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
                    EscapeCase{"OverlongOfFourBytes", "\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},
                    EscapeCase{"PastTheLastCharacter", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                    EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    EscapeCase{"CutShort", "\xE2\x82", "\\xE2\\x82"}),
    ByLabel());

// The break is kept only after the sentence about the invalid format; the one inside the entry's
// name becomes \x0A. A message that opens differently has its first break escaped too.
TEST(PrintableMessage, KeepsOnlyTheLineBreakOfTheInvalidFileMessage) {
    EXPECT_EQ(modBinary::PrintableMessage("This is not a valid file format.\nEntry 1 (a\nb) ends."),
              "This is not a valid file format.\nEntry 1 (a\\x0Ab) ends.");
    EXPECT_EQ(modBinary::PrintableMessage("Cannot open a\nb: gone."), "Cannot open a\\x0Ab: gone.");
}

}  // namespace
