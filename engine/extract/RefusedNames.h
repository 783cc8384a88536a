// Why a destination would not take an entry's name, said in words instead of
// the system's reason ("Invalid argument", "Operation not permitted"), which
// names nothing the user can mend: the name itself, a full folder, or another
// user's file in a shared folder.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// The failure of the entry Name, reworded when it is the folder's refusal of
// the name; any other failure as it is.
std::exception_ptr WithRefusedNameWorded(const std::exception_ptr& failure, const std::string& name,
                                         SystemHandle folderFd, const std::string& DestFolder);

// Where the system would make something else of a name Windows does not allow,
// the first entry of such a name is refused as the file system's own refusal
// would be, before any file is made.
void RefuseNamesTheSystemAlters(const CombinedListing& listing,
                                const std::vector<std::size_t>& entries,
                                const std::string& DestFolder);

}  // namespace modBinary
