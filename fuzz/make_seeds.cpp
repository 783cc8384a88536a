// Writes the fuzzing seeds with our own combine: make_seeds OUTPUT_FOLDER.
// The seeds are committed; run this again only when the set below changes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "modBinary.h"

namespace fs = std::filesystem;

namespace {

// Folder lets one seed hold two sources of the same name, as "one" and "two" do for same.txt.
struct Source {
    std::string Folder;  // under the staging folder
    std::string Name;    // as the window stores it: "\" and the bare name
    std::string Bytes;
};

// FileName names both the seed written and its own folder under staging, so it must differ between
// seeds.
struct Seed {
    std::string FileName;
    std::vector<Source> Sources;
};

// Distinct, repeatable bytes for each entry, so a mix-up shows.
std::string Pattern(std::size_t size, unsigned salt) {
    std::string bytes(size, '\0');
    // Only the low byte is kept, so the bytes repeat every 256. Pattern(3, 9) gives 64, 95, 126.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + salt * 7 + 1);
    return bytes;
}

std::vector<Source> ManySmallEntries() {
    std::vector<Source> sources;
    for (unsigned i = 0; i < 64; ++i) {
        // Sizes run 0, 1, 2, 3 and round again, so every fourth entry is empty and the 64 entries
        // hold 96 bytes together.
        sources.push_back({"many", "\\f" + std::to_string(i), Pattern(i % 4, i)});
    }
    return sources;
}

// Each seed aims at one trait of the format. In the long names, "\" and 15 letters fill the
// 16-byte field exactly, while the name ending in p is one byte too long and gets cut. The order
// of the sources is the order of the entries, which matters for the duplicate names: the later one
// wins on extraction.
std::vector<Seed> Seeds() {
    return {
        {"worked-example.bin", {{"one", "\\hi.txt", "hi"}}},
        {"several-entries.bin",
         {{"one", "\\a.txt", Pattern(1, 1)},
          {"one", "\\report.txt", Pattern(17, 2)},
          {"one", "\\image.png", Pattern(100, 3)},
          {"one", "\\data.bin", Pattern(300, 4)}}},
        {"empty-entries.bin",
         {{"one", "\\empty", ""}, {"one", "\\data.bin", Pattern(10, 5)}, {"one", "\\last", ""}}},
        {"only-empty-entry.bin", {{"one", "\\nothing", ""}}},
        {"duplicate-names.bin",
         {{"one", "\\same.txt", Pattern(12, 6)},
          {"one", "\\other.txt", Pattern(5, 7)},
          {"two", "\\same.txt", Pattern(20, 8)}}},
        {"traversal-names.bin",
         {{"one", "\\..\\x", Pattern(3, 9)},
          {"one", "\\../up", Pattern(4, 10)},
          {"one", "\\sub/inner.txt", Pattern(5, 11)},
          {"one", "\\\\twice", Pattern(6, 12)},
          {"one", "\\ ..", Pattern(7, 13)},
          {"one", "\\dir\\..\\..\\..\\y", Pattern(8, 14)},
          {"one", "\\a/..\\b", Pattern(9, 15)}}},
        {"long-names.bin",
         {{"one", "\\abcdefghijklmno", Pattern(2, 16)},
          {"one", "\\abcdefghijklmnop", Pattern(3, 17)},
          {"one", "\\twenty-characters.tx", Pattern(4, 18)},
          {"one", "\\spaced  ", Pattern(5, 19)}}},
        {"windows-1252-names.bin",
         {{"one", "\\café.txt", Pattern(6, 20)},
          {"one", "\\€uro", Pattern(7, 21)},
          {"one", "\\naïve ü", Pattern(8, 22)},
          {"one", "\\„quoted“", Pattern(9, 23)}}},
        {"many-entries.bin", ManySmallEntries()},
    };
}

// Owns a temporary folder for as long as it lives. It can't be copied, since each copy would
// remove the same folder.
class StagingFolder {
  public:
    StagingFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvanel-seeds-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
        path_ = pattern;
    }
    ~StagingFolder() {
        // With an error code given, a failed removal is ignored rather than thrown out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Puts the bytes where the combine looks for them: the folder joined with the
// name after its "\", taken literally, dots and slashes included.
void WriteSource(const fs::path& folder, const Source& source) {
    // On Linux "\" is an ordinary character, so "\..\x" becomes one file called "..\x" in the
    // folder, while "\../up" climbs one level and lands beside it, still within the seed's own
    // staging folder.
    const fs::path path = folder.string() + "/" + source.Name.substr(1);
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << source.Bytes;
    // The stream's destructor would swallow a write error, so the bytes are flushed and checked
    // here.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteSeed(const fs::path& staging, const fs::path& output, const Seed& seed) {
    const fs::path sources = staging / seed.FileName;
    std::vector<std::string> folders;
    std::vector<std::string> names;
    for (const Source& source : seed.Sources) {
        const fs::path folder = sources / source.Folder;
        // Made before WriteSource, because a path such as one/../up can be opened only while "one"
        // exists.
        fs::create_directories(folder);
        WriteSource(folder, source);
        folders.push_back(folder.string());
        names.push_back(source.Name);
    }
    // folders[i] and names[i] describe the same source. The sources are not deleted here but go
    // with the staging folder.
    modBinary::CombineFiles(folders, (output / seed.FileName).string(), names, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // Declared inside the try, so the staging folder is removed before a failure is reported.
        // Seeds finished before the failure stay in the output folder.
        const StagingFolder staging;
        fs::create_directories(argv[1]);
        for (const Seed& seed : Seeds()) WriteSeed(staging.Path(), argv[1], seed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
