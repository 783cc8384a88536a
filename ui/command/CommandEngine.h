// The engine's two long commands, behind an interface so that tests can hold
// one half way. Called on the thread that runs the command.
#pragma once

#include <string>
#include <vector>

#include "modBinary.h"

class CommandEngine {
  public:
    virtual ~CommandEngine() = default;
    virtual void CombineFiles(const std::vector<std::string>& FilePaths,
                              const std::string& OutputPath,
                              const std::vector<std::string>& FileNames,
                              const modBinary::CombineOptions& Options) = 0;
    virtual void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                              const modBinary::ExtractOptions& Options) = 0;
};

class ModBinaryEngine : public CommandEngine {
  public:
    void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                      const std::vector<std::string>& FileNames,
                      const modBinary::CombineOptions& Options) override;
    void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                      const modBinary::ExtractOptions& Options) override;
};
