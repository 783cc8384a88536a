#include "StartArguments.h"

#include <cstring>
#include <ostream>

std::optional<QByteArray> StartPath(int argc, const char* const argv[], std::ostream& notes) {
    std::optional<QByteArray> path;
    bool optionsEnded = false;
    for (int at = 1; at < argc; ++at) {
        const char* argument = argv[at];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-') {
            notes << "korvanel: ignored " << argument
                  << ": there is no such option; a path that begins with - goes after --\n";
        } else if (path) {
            notes << "korvanel: ignored " << argument << ": only the first path is opened\n";
        } else {
            path = QByteArray(argument);
        }
    }
    return path;
}
