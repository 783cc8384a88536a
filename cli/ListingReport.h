// What "list" prints: a line for the whole file, then one per entry.
#pragma once

#include <ostream>

#include "modBinary.h"

void PrintListing(const modBinary::CombinedListing& listing, std::ostream& out);
