#include "SelectedFiles.h"

#include <filesystem>

namespace {

// libstdc++ on Windows reads a std::string one byte a character: the UTF-8 goes in as UTF-8.
std::filesystem::path AsPath(const std::string& path) {
    return std::u8string(path.begin(), path.end());
}

std::string AsText(const std::u8string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

SelectedFiles SelectFiles(const std::vector<std::string>& files) {
    SelectedFiles selected;
    for (const std::string& text : files) {
        const std::filesystem::path file = AsPath(text);
        selected.FilePaths.push_back(file.has_parent_path() ? AsText(file.parent_path().u8string())
                                                            : ".");
        selected.FileNames.push_back(
            std::string(1, '\\').append(AsText(file.filename().u8string())));
    }
    return selected;
}
