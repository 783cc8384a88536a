// Without --delete a combine may hold files that extract under one name; the
// user hears which before the combined file is written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modBinary.h"

// One line for each group, naming the files as Files (the command line's) gave them.
void WarnOfCollisions(const std::vector<std::string>& files,
                      const std::vector<modBinary::NameCollision>& collisions, std::ostream& err);
