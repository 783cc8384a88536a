/*
 * Prints one warning line for each listed file whose Replaces is set; the others pass in silence,
 * and nothing is stopped here.
 */
#include "StartupFileWarnings.h"

#include "ProgramName.h"

void WarnOfStartupFilesReplaced(const std::vector<modBinary::StartupFileAtRisk>& atRisk,
                                std::ostream& err) {
    for (const modBinary::StartupFileAtRisk& file : atRisk)
        if (file.Replaces)
            err << ProgramName << ": warning: replacing " << modBinary::PrintableName(file.Path)
                << ", which programs read when they start\n";
}
