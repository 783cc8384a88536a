/*
 * Groups entries whose extracted names are equal once letter case is folded, then keeps the groups
 * that involve more than one file. Names go from stored strings to entry fields, to groups of
 * indexes, to collisions. What file an entry comes from is asked through a function passed in, so
 * the grouping itself looks at nothing on disk. The indexes point into the caller's list and hold
 * only while its order stays the same.
 */
#include "names/NameCollisions.h"

#include <map>
#include <set>

#include "modBinary.h"
#include "names/Paths.h"
#include "shared/OutOfMemory.h"

namespace modBinary {
namespace {

constexpr std::size_t DescribedGroups = 5;

bool HasDifferentFiles(const std::vector<std::size_t>& entries,
                       const std::function<std::optional<FileId>(std::size_t)>& fileOf) {
    if (entries.size() < 2) return false;
    std::set<FileId> known;
    // An entry whose file can't be told counts as a file of its own: a known file and an unknown
    // one make 1 + 1 and collide, the same known file twice makes 1 and does not.
    std::size_t unknown = 0;
    for (const std::size_t entry : entries) {
        if (const auto file = fileOf(entry)) {
            known.insert(*file);
        } else {
            ++unknown;
        }
    }
    return known.size() + unknown > 1;
}

}  // namespace

std::vector<std::vector<std::size_t>> FoldedNameGroups(const std::vector<EntryNameField>& names) {
    std::map<std::string, std::size_t> groupOfKey;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (ExtractedFileName(names[i]).Fault != NameFault::None) continue;
        // An existing key keeps its number; only a new one takes groups.size(), which is the index
        // of the group appended right after.
        const auto [at, isNew] =
            groupOfKey.try_emplace(CaseFoldedKey(StoredFileName(names[i])), groups.size());
        if (isNew) groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

std::vector<NameCollision> CollisionsAmong(
    const std::vector<EntryNameField>& names,
    const std::function<std::optional<FileId>(std::size_t)>& fileOf) {
    std::vector<NameCollision> collisions;
    for (std::vector<std::size_t>& group : FoldedNameGroups(names)) {
        if (!HasDifferentFiles(group, fileOf)) continue;
        collisions.push_back({ExtractedFileName(names[group.front()]).Name, std::move(group)});
    }
    return collisions;
}

std::vector<NameCollision> FindNameCollisions(const std::vector<std::string>& FilePaths,
                                              const std::vector<std::string>& FileNames) {
    return WithOutOfMemoryAsError("compare the names of", "the files to combine", [&] {
        std::vector<EntryNameField> names;
        for (const std::string& name : FileNames) names.push_back(MakeEntryName(name));
        return CollisionsAmong(names, [&](std::size_t i) -> std::optional<FileId> {
            // The folder list may be shorter than the name list; an entry past its end is looked
            // up by its name alone.
            const std::string folder = i < FilePaths.size() ? FilePaths[i] : std::string();
            const std::optional<FileStatus> file =
                StatusOfPath(SourcePath(folder, FileNames[i]), true);
            if (!file) return std::nullopt;
            return file->Id;
        });
    });
}

std::string DescribeCollisions(const std::vector<NameCollision>& Collisions) {
    std::vector<std::string> groups;
    for (const NameCollision& collision : Collisions) {
        groups.push_back("\"" + collision.Name + "\" (" + Grouped(collision.Entries.size()) +
                         " entries)");
    }
    return ListedUpTo(groups, JoinedWithAnd, DescribedGroups);
}

}  // namespace modBinary
