/*
 * Answers from the options alone whether an existing file stays; an empty Replacing keeps every
 * file, while an absent one keeps none by itself.
 */
#include "extract/UntouchedFiles.h"

namespace modBinary {

UntouchedFiles::UntouchedFiles(const ExtractOptions& options)
    : all_(options.KeepOldFiles), onlyReplacing_(options.Replacing.has_value()) {
    if (onlyReplacing_) replacing_.insert(options.Replacing->begin(), options.Replacing->end());
}

bool UntouchedFiles::Untouched(const std::string& name) const {
    return all_ || (onlyReplacing_ && replacing_.count(name) == 0);
}

}  // namespace modBinary
