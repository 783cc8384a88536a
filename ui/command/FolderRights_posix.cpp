/*
 * Asks access() for write permission; other errors, such as ENOENT, give false.
 */
#include <unistd.h>

#include <cerrno>

#include "FolderRights.h"

bool RefusesWriting(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}
