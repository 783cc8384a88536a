// Feeds arbitrary bytes to ListFiles and ExtractFiles, and combines what comes
// out again. Sanitizer reports, any exception other than modBinary::Error and
// every broken check below are findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzSandbox.h"
#include "modBinary.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "\n==korvanel-fuzz== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

enum class Outcome { Done, Invalid, Failed };

struct Attempt {
    Outcome Result = Outcome::Done;
    std::string Message;
};

template <typename Call>
Attempt Try(Call&& call) {
    try {
        call();
        return {};
    } catch (const modBinary::InvalidFileError& error) {
        return {Outcome::Invalid, error.what()};
    } catch (const modBinary::Error& error) {
        return {Outcome::Failed, error.what()};
    }
}

// The sanitizers keep pipes of their own open, so only descriptors into the sandbox count.
void CheckNoDescriptorLeft(const FuzzSandbox& sandbox) {
    const std::string root = sandbox.Root().string() + "/";
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;  // a descriptor may close while we look
        const std::string target = fs::read_symlink(entry.path(), gone).string();
        if (target.starts_with(root)) Finding("a descriptor was left open on " + target);
    }
}

bool IsBareFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// What the folder should hold once every listed entry is out: the later of two
// entries with one name wins.
std::map<std::string, std::string> ExpectedFiles(const modBinary::CombinedListing& listing,
                                                 std::span<const std::uint8_t> input) {
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < listing.Entries.size(); ++i) {
        const modBinary::ListedEntry& listed = listing.Entries[i];
        const std::string label =
            "listed entry " + std::to_string(i + 1) + " (" + listed.FileName + ")";
        if (!IsBareFileName(listed.FileName)) Finding(label + " is not a bare file name");
        const std::int64_t first = std::int64_t{listed.Entry.DataPosition} - 1;
        const std::int64_t size = listed.Entry.DataSize;
        if (first < 0 || size < 0 || first + size > static_cast<std::int64_t>(input.size())) {
            Finding(label + " lies outside the " + std::to_string(input.size()) + "-byte input");
        }
        const auto data =
            input.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(size));
        expected[listed.FileName].assign(data.begin(), data.end());
    }
    return expected;
}

void CheckNothingBesideDest(const FuzzSandbox& sandbox, std::span<const std::uint8_t> input) {
    for (const FolderEntry& entry : ListFolder(sandbox.Root())) {
        const bool ours = entry.Name == sandbox.InputPath().filename() ||
                          entry.Name == sandbox.DestFolder().filename();
        if (!ours) Finding("written outside the destination folder: " + entry.Name);
    }
    const std::string now = ReadWholeFile(sandbox.InputPath());
    if (now != std::string(input.begin(), input.end())) {
        Finding("the combined file itself was changed");
    }
}

std::map<std::string, std::string> ExtractedFiles(const FuzzSandbox& sandbox) {
    std::map<std::string, std::string> files;
    for (const FolderEntry& entry : ListFolder(sandbox.DestFolder())) {
        if (entry.Type != fs::file_type::regular) {
            Finding("the destination holds something other than a file: " + entry.Name);
        }
        files[entry.Name] = ReadWholeFile(sandbox.DestFolder() / entry.Name);
    }
    return files;
}

void CheckExtracted(const std::optional<modBinary::CombinedListing>& listing,
                    const Attempt& extract, std::span<const std::uint8_t> input,
                    const std::map<std::string, std::string>& extracted) {
    if (!listing) {
        if (extract.Result != Outcome::Invalid) {
            Finding("ListFiles rejects the file but ExtractFiles does not: " +
                    (extract.Result == Outcome::Done ? "it extracts" : extract.Message));
        }
        if (!extracted.empty()) Finding("a rejected file left " + extracted.begin()->first);
        return;
    }
    // In a fresh folder on a healthy file system an accepted file has no reason to fail.
    if (extract.Result != Outcome::Done) {
        Finding("ListFiles accepts the file but ExtractFiles failed: " + extract.Message);
    }
    const auto expected = ExpectedFiles(*listing, input);
    for (const auto& [name, bytes] : extracted) {
        const auto wanted = expected.find(name);
        if (wanted == expected.end()) Finding("an unlisted file was left: " + name);
        if (wanted->second != bytes) Finding("wrong bytes in " + name);
    }
    if (extracted.size() != expected.size()) Finding("a listed entry was not extracted");
}

// What a name extracted from a combined file lists as once combined again,
// worked out apart from the engine: each of its characters is one Windows-1252
// byte, so it keeps its first 15 characters, less trailing blanks; nothing
// when that leaves no file name.
std::optional<std::string> NameCombinedAgain(const std::string& utf8) {
    std::size_t end = 0;
    for (int characters = 0; end < utf8.size() && characters < 15; ++characters) {
        do {
            ++end;
        } while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80);
    }
    std::string name = utf8.substr(0, end);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

// The round trip: what an extract gives back, combined again in the listed
// order, lists under the names a combine stores them by, with the sizes of the
// files extracted; a name no combine could store is refused, never lost.
void CheckCombinesBack(const FuzzSandbox& sandbox, const modBinary::CombinedListing& listing,
                       const std::map<std::string, std::string>& extracted) {
    const std::vector<std::string> folders(listing.Entries.size(), sandbox.DestFolder().string());
    std::vector<std::string> names;
    bool storable = true;
    for (const modBinary::ListedEntry& listed : listing.Entries) {
        names.push_back("\\" + listed.FileName);
        storable = storable && NameCombinedAgain(listed.FileName).has_value();
    }
    const std::string again = (sandbox.Root() / "again.bin").string();
    std::optional<modBinary::CombinedListing> relisted;
    const Attempt combine = Try([&] {
        modBinary::CombineFiles(folders, again, names, false);
        relisted = modBinary::ListFiles(again);
    });
    if (!storable) {
        if (combine.Result == Outcome::Done) Finding("a name that cannot be stored was combined");
        return;
    }
    if (combine.Result != Outcome::Done) {
        Finding("what was extracted does not combine and list again: " + combine.Message);
    }
    for (std::size_t i = 0; i < listing.Entries.size(); ++i) {
        const modBinary::ListedEntry& listed = relisted->Entries[i];
        const std::string label = "entry " + std::to_string(i + 1) + ", combined again,";
        if (listed.FileName != NameCombinedAgain(listing.Entries[i].FileName)) {
            Finding(label + " lists as " + listed.FileName);
        }
        const std::size_t size = extracted.at(listing.Entries[i].FileName).size();
        if (static_cast<std::size_t>(listed.Entry.DataSize) != size) {
            Finding(label + " changed size");
        }
    }
}

void FuzzOneInput(const FuzzSandbox& sandbox, std::span<const std::uint8_t> input) {
    sandbox.Prepare(input);
    const std::string inputPath = sandbox.InputPath().string();

    std::optional<modBinary::CombinedListing> listing;
    const Attempt list = Try([&] { listing = modBinary::ListFiles(inputPath); });
    if (list.Result == Outcome::Failed) Finding("ListFiles failed: " + list.Message);
    // One to four workers, picked by the input so that a finding replays the same way.
    modBinary::ExtractOptions options;
    options.Workers = 1 + static_cast<unsigned>(input.size() % 4);
    const Attempt extract =
        Try([&] { modBinary::ExtractFiles(inputPath, sandbox.DestFolder().string(), options); });

    CheckNothingBesideDest(sandbox, input);
    const auto extracted = ExtractedFiles(sandbox);
    CheckExtracted(listing, extract, input, extracted);
    if (listing) CheckCombinesBack(sandbox, *listing, extracted);
    sandbox.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzSandbox sandbox;
    FuzzOneInput(sandbox, {data, size});
    CheckNoDescriptorLeft(sandbox);
    return 0;
}
