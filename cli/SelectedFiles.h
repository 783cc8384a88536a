// The two parallel lists the window's "Add >>" builds, for files named on the command line.
#pragma once

#include <string>
#include <vector>

struct SelectedFiles {
    std::vector<std::string> FilePaths;  // the folder of each file
    std::vector<std::string> FileNames;  // "\" and the file's bare name
};

// Keeps the order given; a file named without a folder is in the current one.
SelectedFiles SelectFiles(const std::vector<std::string>& files);
