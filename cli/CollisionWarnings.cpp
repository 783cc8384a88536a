/*
 * Writes one line to err for each group of colliding files, in the order the groups and their
 * entries come.
 */
#include "CollisionWarnings.h"

#include "ProgramName.h"
#include "modBinary.h"

void WarnOfCollisions(const std::vector<std::string>& files,
                      const std::vector<modBinary::NameCollision>& collisions, std::ostream& err) {
    for (const modBinary::NameCollision& group : collisions) {
        err << ProgramName << ": warning: these files would all be extracted as \""
            << modBinary::PrintableName(group.Name) << "\", and only the last would remain:";
        // Only the first file follows a plain space: entries 0 and 2 end the line with "remain: a,
        // c".
        const char* separator = " ";
        for (const std::size_t entry : group.Entries) {
            err << separator << modBinary::PrintableName(files[entry]);
            separator = ", ";
        }
        err << '\n';
    }
}
