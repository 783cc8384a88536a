// Numbered source files in a folder of their own, the combined file that packs
// them, and an empty folder to extract into.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CraftedFile.h"
#include "TestFolder.h"

struct NumberedFiles {
    TestFolder Root;
    fs::path Sources = Root / "sources";
    fs::path Dest = Root / "dest";
    fs::path Combined = Root / "in.kvn";
    std::vector<std::pair<std::string, Bytes>> Entries;
    std::vector<fs::path> Files;

    NumberedFiles(std::size_t count, const std::function<Bytes(std::size_t)>& contentOf) {
        fs::create_directories(Sources);
        fs::create_directories(Dest);
        for (std::size_t i = 0; i < count; ++i) {
            Entries.emplace_back(NameOf(i), contentOf(i));
            Files.push_back(Sources / NameOf(i));
            WriteBytes(Files.back(), contentOf(i));
        }
        WriteBytes(Combined, CraftValid(Entries));
    }

    static std::string NameOf(std::size_t i) { return "file" + std::to_string(i); }
    // The number in a name NameOf gave.
    static std::size_t NumberOf(const std::string& name) { return std::stoul(name.substr(4)); }
};
