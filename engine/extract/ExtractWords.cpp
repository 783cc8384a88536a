/*
 * Builds one message about the entries left unwritten, twins first and untouched files after, and
 * throws it. When the plan holds neither, it returns and the extract ends normally.
 */
#include "extract/ExtractWords.h"

#include <vector>

#include "modBinary.h"

namespace modBinary {
namespace {

std::string DescribeUntouched(const std::set<std::string>& untouched,
                              const std::string& DestFolder) {
    const std::vector<std::string> names(untouched.begin(), untouched.end());
    // One file a.txt in out reads: Left 1 file in out as it was, since it already existed: a.txt.
    return "Left " + Grouped(untouched.size()) + (untouched.size() == 1 ? " file" : " files") +
           " in " + DestFolder + " as " + (untouched.size() == 1 ? "it was" : "they were") +
           ", since " + (untouched.size() == 1 ? "it" : "they") +
           " already existed: " + ListedUpTo(names, JoinedWithCommas) + ".";
}

}  // namespace

void ReportUnwritten(const CombinedListing& listing, const ExtractPlan& plan,
                     const std::string& DestFolder) {
    std::string message;
    if (!plan.Twins.empty()) message = DescribeTwins(listing, plan.Twins, DestFolder);
    if (!plan.UntouchedNames.empty()) {
        if (!message.empty()) message += ' ';
        message += DescribeUntouched(plan.UntouchedNames, DestFolder);
    }
    // A single twin makes the kind Other, even when untouched files are named in the same message.
    if (message.empty()) return;
    // Files left as the user asked are no failure; names the folder could not hold are.
    throw Error(message, plan.Twins.empty() ? ErrorKind::Untouched : ErrorKind::Other);
}

}  // namespace modBinary
