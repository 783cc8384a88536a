#include "CombineCommand.h"

#include <QFile>
#include <utility>

#include "CommandEngine.h"
#include "OutcomeWords.h"

WindowCommand::Command CombineCommand(CommandEngine& engine, std::vector<std::string> filePaths,
                                      std::vector<std::string> fileNames, const QString& output,
                                      bool deleteAfter, modBinary::LeftoverLines* leftovers) {
    std::string outputPath = QFile::encodeName(output).toStdString();
    const modBinary::OutputSeen askedAbout = modBinary::SeeOutput(outputPath);
    return [&engine, paths = std::move(filePaths), names = std::move(fileNames),
            outputPath = std::move(outputPath), deleteAfter, askedAbout,
            leftovers](modBinary::ProgressObserver& observer) {
        modBinary::CombineOptions options;
        options.DeleteAfter = deleteAfter;
        options.Observer = &observer;
        options.Leftovers = leftovers;
        options.AskedAbout = askedAbout;
        engine.CombineFiles(paths, outputPath, names, options);
    };
}

WindowCommand::StopWords CombineStopWords() {
    return [](const modBinary::StoppedError&) {
        return CommandReport{StoppedCombineMessage(), "Combine Files", MessageBox::Icon::None};
    };
}
