/*
 * Prints one warning for each refused name. Entry is an index into files, so refused must have
 * been worked out from this same list in this same order.
 */
#include "WindowsNameWarnings.h"

#include "ProgramName.h"
#include "modBinary.h"

void WarnOfNamesWindowsRefuses(const std::vector<std::string>& files,
                               const std::vector<modBinary::RefusedOnWindows>& refused,
                               std::ostream& err) {
    for (const modBinary::RefusedOnWindows& name : refused)
        err << ProgramName << ": warning: " << modBinary::PrintableName(files[name.Entry])
            << " will be stored as " << modBinary::PrintableName(name.StoredAs)
            << ", which Windows and USB sticks do not allow (" << name.Reason << ")\n";
}
