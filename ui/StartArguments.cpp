#include "StartArguments.h"

#include <cstring>
#include <ostream>

#include "controls/NativePath.h"
#include "modBinary.h"

namespace {

struct ModeOption {
    const char* Option;
    StartMode Mode;
};

constexpr ModeOption ModeOptions[] = {
    {"--extract-here", StartMode::ExtractHere},
    {"--add", StartMode::Add},
    {"--combine", StartMode::Combine},
};

std::optional<StartMode> ModeOf(const char* argument) {
    for (const ModeOption& mode : ModeOptions)
        if (std::strcmp(argument, mode.Option) == 0) return mode.Mode;
    return std::nullopt;
}

bool IsModeOption(const char* argument) { return ModeOf(argument).has_value(); }

// "korvanel: ignored ARGUMENT", the argument as korvanel-cli prints names: its
// control characters could drive the terminal.
std::ostream& NoteIgnored(const char* argument, std::ostream& notes) {
    return notes << "korvanel: ignored " << modBinary::PrintableName(argument);
}

void NoteUnknownOption(const char* argument, std::ostream& notes) {
    NoteIgnored(argument, notes);
    if (IsModeOption(argument))
        notes << ": it comes first, before the files\n";
    else
        notes << ": there is no such option; a path that begins with - goes after --\n";
}

// Every path from argument first on. Nothing but files follows a mode, so a
// name that begins with "-" is one too; only a mode there is noted as misplaced.
std::vector<QByteArray> PathsFrom(int first, int argc, const char* const argv[],
                                  std::ostream& notes) {
    std::vector<QByteArray> paths;
    bool optionsEnded = false;
    for (int at = first; at < argc; ++at) {
        const char* argument = argv[at];
        if (!optionsEnded && std::strcmp(argument, "--") == 0)
            optionsEnded = true;
        else if (!optionsEnded && IsModeOption(argument))
            NoteUnknownOption(argument, notes);
        else
            paths.emplace_back(argument);
    }
    return paths;
}

}  // namespace

std::optional<QByteArray> StartPath(int argc, const char* const argv[], std::ostream& notes) {
    std::optional<QByteArray> path;
    bool optionsEnded = false;
    for (int at = 1; at < argc; ++at) {
        const char* argument = argv[at];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argument[0] == '-') {
            NoteUnknownOption(argument, notes);
        } else if (path) {
            NoteIgnored(argument, notes) << ": only the first path is opened\n";
        } else {
            path = QByteArray(argument);
        }
    }
    return path;
}

StartRequest ReadStartArguments(int argc, const char* const argv[], std::ostream& notes) {
    if (const std::optional<StartMode> mode = argc > 1 ? ModeOf(argv[1]) : std::nullopt)
        return {*mode, PathsFrom(2, argc, argv, notes)};
    StartRequest browse;
    if (std::optional<QByteArray> path = StartPath(argc, argv, notes))
        browse.Paths.push_back(std::move(*path));
    return browse;
}

// From the path's bytes, as a file manager's drop brings them.
QList<QUrl> AsDroppedFiles(const std::vector<QByteArray>& paths) {
    QList<QUrl> urls;
    for (const QByteArray& path : paths) urls.append(FileUrl(AbsolutePath(path)));
    return urls;
}
