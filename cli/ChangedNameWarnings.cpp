#include "ChangedNameWarnings.h"

#include "PrintableName.h"
#include "ProgramName.h"
#include "modBinary.h"

void WarnOfChangedNames(const std::vector<std::string>& files, const SelectedFiles& selected,
                        std::ostream& err) {
    for (const modBinary::ChangedName& changed : modBinary::FindChangedNames(selected.FileNames))
        err << ProgramName << ": warning: " << PrintableName(files[changed.Entry])
            << " will come back as " << PrintableName(changed.ExtractedAs) << '\n';
}
