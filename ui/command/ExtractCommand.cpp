/*
 * Packs the place, the guide's path and the engine into a function to be run later with an
 * observer.
 */
#include "ExtractCommand.h"

#include <utility>

#include "OutcomeWords.h"
#include "ProgramFolders.h"

WindowCommand::Command ExtractCommand(CommandEngine& engine, ExtractPlace place,
                                      std::string guidePath) {
    // The engine is held by reference and must outlive the command; place and guide are the
    // command's own.
    return [&engine, place = std::move(place),
            guide = std::move(guidePath)](modBinary::ProgressObserver& observer) {
        // Extracted files may land beside korvanel-cli, other programs and the
        // user guide; none is replaced.
        modBinary::ExtractOptions options;
        options.KeepPrograms = true;
        options.OwnFiles = {guide};
        options.Observer = &observer;
        // Done as part of the command, so that a failure to make the folder is thrown from it like
        // a failed extract.
        if (place.MakeFolder) MakeExtractFolder(place.Destination);
        ExtractSayingWhatIsLeft(engine, place.CombinedPath, place.Destination, options,
                                place.Folder, place.WritesWhere);
    };
}
