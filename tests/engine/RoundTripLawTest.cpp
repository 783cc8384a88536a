// Whatever a combine accepts, its extract gives back byte for byte under the
// name it lists; whatever it refuses, it refuses with everything as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "TestFolder.h"

namespace {

// Names users and attackers give files, each with the name it extracts under,
// written out by hand: blanks, dots, backslashes, 8-bit and non-Latin letters,
// case variants, names of 15, 16 and 20 characters. Nothing: it cannot come back.
struct NameCase {
    std::string FileName;
    std::optional<std::string> Extracted;
};

const std::vector<NameCase> Names = {
    {"a", "a"},
    {"B", "B"},
    {"readme", "readme"},
    {"README", "README"},
    {"readme ", "readme"},
    {" a", " a"},
    {" ", std::nullopt},
    {"  ", std::nullopt},
    {"\\", std::nullopt},
    {". ", std::nullopt},
    {"..  ", std::nullopt},
    {"x\\..", std::nullopt},
    {"fourteen-chars\\tail", std::nullopt},
    {"...", "..."},
    {"a\\b", "b"},
    {"\u00E9", "\u00E9"},
    {"\u00C9", "\u00C9"},
    {"\u00FF", "\u00FF"},
    {"\u0178", "\u0178"},
    {"\u20AC", "\u20AC"},
    {"\u4E2D", "_"},
    {"\u4E2D\u6587.txt", "__.txt"},
    {"x.txt", "x.txt"},
    {"X.TXT", "X.TXT"},
    {"fifteen-chars.x", "fifteen-chars.x"},
    {"sixteen-chars.xy", "sixteen-chars.x"},
    {"twenty-characters.tx", "twenty-characte"},
    {"caf\u00E9-au-lait.txt", "caf\u00E9-au-lait.tx"},
    {"fourteen-chars ", "fourteen-chars"},
    {"~", "~"},
    {"notes.", "notes."},
};

struct Source {
    fs::path Path;
    Bytes Content;
    std::optional<std::string> Extracted;
};

class RandomList {
  public:
    explicit RandomList(unsigned seed) : random_(seed) {}

    std::vector<Source> Make(const fs::path& root) {
        std::vector<Source> sources;
        const int count = Pick(1, 8);
        for (int i = 0; i < count; ++i) {
            if (!sources.empty() && Pick(0, 5) == 0) {
                sources.push_back(sources[static_cast<std::size_t>(Pick(0, i - 1))]);
                continue;
            }
            const fs::path folder = root / std::to_string(i);
            fs::create_directories(folder);
            const NameCase& name =
                Names[static_cast<std::size_t>(Pick(0, static_cast<int>(Names.size()) - 1))];
            sources.push_back(
                {folder / name.FileName, PatternBytes(Size(), random_()), name.Extracted});
            WriteBytes(sources.back().Path, sources.back().Content);
        }
        return sources;
    }
    bool Coin() { return Pick(0, 1) == 1; }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    std::size_t Size() {
        return static_cast<std::size_t>(Pick(0, 9) == 0 ? Pick(65537, 70000) : Pick(0, 40));
    }
    std::mt19937 random_;
};

struct Outcomes {
    int Refused = 0;
    int KeptEveryEntry = 0;
    int LastOfANameWon = 0;
};

// The later of two entries with one name is what the folder keeps.
std::map<std::string, Bytes> ExpectedFiles(const std::vector<Source>& sources) {
    std::map<std::string, Bytes> expected;
    for (const Source& source : sources) {
        EXPECT_TRUE(source.Extracted.has_value()) << source.Path;
        if (source.Extracted) expected[*source.Extracted] = source.Content;
    }
    return expected;
}

// Returns whether every entry came back, none lost to a later one of its name.
bool CheckRoundTrip(const std::vector<Source>& sources, const fs::path& combined,
                    const fs::path& dest) {
    const modBinary::CombinedListing listing = modBinary::ListFiles(combined.string());
    EXPECT_EQ(listing.Entries.size(), sources.size());
    if (listing.Entries.size() != sources.size()) return false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(listing.Entries[i].FileName, sources[i].Extracted);
        EXPECT_EQ(listing.Entries[i].Entry.DataSize,
                  static_cast<std::int32_t>(sources[i].Content.size()));
    }
    fs::create_directory(dest);
    modBinary::ExtractFiles(combined.string(), dest.string());
    const auto expected = ExpectedFiles(sources);
    std::map<std::string, Bytes> extracted;
    for (const std::string& name : TestFolder::NamesIn(dest))
        extracted[name] = ReadBytes(dest / name);
    EXPECT_EQ(extracted, expected);
    std::set<fs::path> distinct;
    for (const Source& source : sources) distinct.insert(source.Path);
    return expected.size() == distinct.size();
}

}  // namespace

TEST(RoundTripLaw, HoldsForRandomListsOfNamesAndSizes) {
    Outcomes outcomes;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TestFolder folder;
        RandomList random(seed);
        const std::vector<Source> sources = random.Make(folder / "src");
        const bool deleteAfter = random.Coin();
        std::vector<fs::path> paths;
        for (const Source& source : sources) paths.push_back(source.Path);
        const auto before = DescribeTree(folder.Path());

        const std::string error = ErrorOf([&] { Combine(paths, folder / "out.kvn", deleteAfter); });
        const bool cannotComeBack = std::any_of(sources.begin(), sources.end(),
                                                [](const Source& s) { return !s.Extracted; });
        if (cannotComeBack) {
            EXPECT_FALSE(error.empty()) << "a name that cannot come back was accepted";
        }
        if (!error.empty()) {
            EXPECT_EQ(DescribeTree(folder.Path()), before) << error;
            ++outcomes.Refused;
            continue;
        }
        for (const fs::path& path : paths) EXPECT_EQ(fs::exists(path), !deleteAfter) << path;
        const bool everyEntryBack = CheckRoundTrip(sources, folder / "out.kvn", folder / "dest");
        // Deleting is refused whenever extracting would lose an entry.
        if (deleteAfter) {
            EXPECT_TRUE(everyEntryBack);
        }
        ++(everyEntryBack ? outcomes.KeptEveryEntry : outcomes.LastOfANameWon);
    }
    // Every kind of outcome was met, so the law was tested on each.
    EXPECT_GT(outcomes.Refused, 0);
    EXPECT_GT(outcomes.KeptEveryEntry, 0);
    EXPECT_GT(outcomes.LastOfANameWon, 0);
}
