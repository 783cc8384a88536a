// Which entries an extract writes, and everything that can be known to stand in
// their way, refused before the first write.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "extract/DestinationNames.h"
#include "extract/ReplaceGuard.h"
#include "extract/UntouchedFiles.h"
#include "modBinary.h"

namespace modBinary {

// What the run writes, the names it leaves alone because a file is there, and
// the entries whose names the folder cannot hold beside another's. Of several
// entries with one name only the last is written: the file that writing them
// all in turn would leave.
struct ExtractPlan {
    std::vector<std::size_t> Entries;
    std::set<std::string> UntouchedNames;
    std::vector<CaseTwins> Twins;
    // What the files to be replaced certainly give back once replaced.
    std::int64_t GivenBack = 0;
};

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<FileStatus> Existing(SystemHandle folder, const std::string& name);

// Throws, naming the first, when an index is past the listing's end.
void CheckIndexes(const CombinedListing& listing, const std::vector<std::size_t>& indexes,
                  const std::string& CombinedPath);

// The chosen entries in list order, each once; all of them when none are chosen.
std::vector<std::size_t> SelectedEntries(const CombinedListing& listing,
                                         const std::vector<std::size_t>& only,
                                         const std::string& CombinedPath);

ExtractPlan PlanExtract(const CombinedListing& listing, const std::vector<std::size_t>& selected,
                        SystemHandle folderFd, const std::string& DestFolder,
                        const ReplaceGuard& guard, const UntouchedFiles& untouched);

std::vector<std::int64_t> DataSizes(const CombinedListing& listing,
                                    const std::vector<std::size_t>& entries);
std::int64_t DataBytes(const CombinedListing& listing, const std::vector<std::size_t>& entries);

}  // namespace modBinary
