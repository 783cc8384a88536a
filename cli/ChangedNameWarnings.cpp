/*
 * Writes one line to err for each changed name, skipping the entries that also appear in refused.
 */
#include "ChangedNameWarnings.h"

#include <algorithm>

#include "ProgramName.h"
#include "modBinary.h"

void WarnOfChangedNames(const std::vector<std::string>& files,
                        const std::vector<modBinary::ChangedName>& changedNames,
                        const std::vector<modBinary::RefusedOnWindows>& refused,
                        std::ostream& err) {
    for (const modBinary::ChangedName& changed : changedNames) {
        // Entries are matched by number, not by name, so two files given under the same name are
        // judged separately.
        if (std::ranges::any_of(refused, [&](const modBinary::RefusedOnWindows& name) {
                return name.Entry == changed.Entry;
            }))
            continue;
        err << ProgramName << ": warning: " << modBinary::PrintableName(files[changed.Entry])
            << " will come back as " << modBinary::PrintableName(changed.ExtractedAs) << '\n';
    }
}
