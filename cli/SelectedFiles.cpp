/*
 * Splits each path into folder and name, filling both lists in step.
 */
#include "SelectedFiles.h"

#include <filesystem>

SelectedFiles SelectFiles(const std::vector<std::string>& files) {
    SelectedFiles selected;
    for (const std::filesystem::path file : files) {
        // "sub/a.txt" gives "sub" and "\a.txt"; "a.txt" gives "." as its folder.
        selected.FilePaths.push_back(file.has_parent_path() ? file.parent_path().string() : ".");
        selected.FileNames.push_back(std::string(1, '\\').append(file.filename().string()));
    }
    return selected;
}
