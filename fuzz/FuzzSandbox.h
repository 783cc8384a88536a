// A private folder for one fuzzing process: the input file and the destination
// folder live side by side in it, so anything written beside the destination shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class FuzzSandbox {
  public:
    FuzzSandbox();
    ~FuzzSandbox();
    FuzzSandbox(const FuzzSandbox&) = delete;
    FuzzSandbox& operator=(const FuzzSandbox&) = delete;

    // Writes the input file and creates the empty destination folder beside it.
    void Prepare(std::span<const std::uint8_t> input) const;
    // Leaves the sandbox itself, empty.
    void Clear() const;

    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& InputPath() const { return inputPath_; }
    const std::filesystem::path& DestFolder() const { return destFolder_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path inputPath_;
    std::filesystem::path destFolder_;
};

struct FolderEntry {
    std::string Name;
    std::filesystem::file_type Type;  // of the entry itself, links not followed
};

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

std::string ReadWholeFile(const std::filesystem::path& path);
