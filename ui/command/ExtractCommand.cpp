/*
 * Builds the extract as a callable that does nothing until it is run with an observer. The place
 * and both paths are held in it by value, while engine and leftovers are only referred to and must
 * outlive the run.
 */
#include "ExtractCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <utility>

#include "OutcomeWords.h"
#include "ProgramFolders.h"

WindowCommand::Command ExtractCommand(CommandEngine& engine, ExtractPlace place,
                                      std::string guidePath, modBinary::LeftoverLines* leftovers) {
    const std::string program =
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    return [&engine, place = std::move(place), guide = std::move(guidePath), program,
            leftovers](modBinary::ProgressObserver& observer) {
        // Extracted files may land beside korvanel-cli, other programs and the
        // user guide; none is replaced.
        modBinary::ExtractOptions options;
        options.KeepPrograms = true;
        options.OwnFiles = {guide, program};
        options.ProgramFolder = place.ProgramFolder;
        options.GuardStartupFiles = place.StartupFiles;
        options.Replacing = place.Replacing;
        options.Only = place.Only;
        options.Observer = &observer;
        options.Leftovers = leftovers;
        // Made inside the callable, so no folder appears before the run. It must come before the
        // extract, and an error here does not get the words ExtractSayingWhatIsLeft adds.
        if (place.MakeFolder) MakeExtractFolder(place.Destination);
        ExtractSayingWhatIsLeft(engine, place.CombinedPath, place.Destination, options,
                                place.Folder, place.WritesWhere);
    };
}
