// What an extract says of the entries it did not write, once every other is out:
// a run that wrote fewer files than asked never ends quietly.
#pragma once

#include <string>

#include "extract/ExtractPlan.h"
#include "modBinary.h"

namespace modBinary {

// Throws, naming them, when the plan left entries unwritten.
void ReportUnwritten(const CombinedListing& listing, const ExtractPlan& plan,
                     const std::string& DestFolder);

}  // namespace modBinary
