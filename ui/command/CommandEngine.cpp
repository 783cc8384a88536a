/*
 * Forwards both commands unchanged to modBinary's functions. It holds no state and catches
 * nothing, so the engine's exceptions reach whoever runs the command.
 */
#include "CommandEngine.h"

void ModBinaryEngine::CombineFiles(const std::vector<std::string>& FilePaths,
                                   const std::string& OutputPath,
                                   const std::vector<std::string>& FileNames,
                                   const modBinary::CombineOptions& Options) {
    modBinary::CombineFiles(FilePaths, OutputPath, FileNames, Options);
}

void ModBinaryEngine::ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                                   const modBinary::ExtractOptions& Options) {
    modBinary::ExtractFiles(CombinedPath, DestFolder, Options);
}
