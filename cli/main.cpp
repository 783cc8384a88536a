// korvanel-cli: packs, unpacks and lists combined files from a shell or a script.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CollisionWarnings.h"
#include "ListingReport.h"
#include "ProgramName.h"
#include "SelectedFiles.h"
#include "modBinary.h"

namespace {

constexpr int Failure = 1;
constexpr int UsageError = 2;

struct CombineRequest {
    std::string OutputPath;
    std::vector<std::string> Files;
    bool DeleteAfter = false;
};

struct ExtractRequest {
    std::string CombinedPath;
    std::string DestFolder = ".";
};

struct ListRequest {
    std::string CombinedPath;
};

struct Requests {
    CombineRequest Combine;
    ExtractRequest Extract;
    ListRequest List;
};

void Combine(const CombineRequest& request) {
    const SelectedFiles selected = SelectFiles(request.Files);
    // With --delete the engine refuses them outright.
    if (!request.DeleteAfter) WarnOfCollisions(request.Files, selected, std::cerr);
    modBinary::CombineFiles(selected.FilePaths, request.OutputPath, selected.FileNames,
                            request.DeleteAfter);
}

void Extract(const ExtractRequest& request) {
    modBinary::ExtractFiles(request.CombinedPath, request.DestFolder);
}

void List(const ListRequest& request) {
    PrintListing(modBinary::ListFiles(request.CombinedPath), std::cout);
    // A listing lost on a full disk must not look like success.
    if (!std::cout.flush()) throw std::runtime_error("Cannot write the listing.");
}

CLI::App* AddCombine(CLI::App& app, CombineRequest& request) {
    CLI::App* command = app.add_subcommand("combine", "pack the FILEs, in order, into OUTPUT");
    command->add_flag("--delete", request.DeleteAfter,
                      "delete the FILEs once OUTPUT is completely written");
    command->add_option("OUTPUT", request.OutputPath, "the combined file to write")
        ->required()
        ->type_name("");
    command->add_option("FILE", request.Files, "the files to pack")->required()->type_name("");
    return command;
}

CLI::App* AddExtract(CLI::App& app, ExtractRequest& request) {
    CLI::App* command = app.add_subcommand("extract", "unpack COMBINED into DIR");
    command
        ->add_option("-C", request.DestFolder,
                     "the folder to unpack into (default: the current folder)")
        ->type_name("DIR");
    command->add_option("COMBINED", request.CombinedPath, "the combined file to read")
        ->required()
        ->type_name("");
    return command;
}

CLI::App* AddList(CLI::App& app, ListRequest& request) {
    CLI::App* command =
        app.add_subcommand("list", "show the entries of COMBINED without extracting");
    command->add_option("COMBINED", request.CombinedPath, "the combined file to read")
        ->required()
        ->type_name("");
    return command;
}

int ReportUsageError(const CLI::App& app, const CLI::ParseError& error) {
    // --help and --version arrive here too, as a successful end of parsing.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    std::cerr << ProgramName << ": " << error.what() << '\n'
              << "Try '" << ProgramName << " --help' for more information.\n";
    return UsageError;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs files into one combined file and unpacks it again.", ProgramName};
    app.set_version_flag("--version", std::string(ProgramName) + " " + KORVANEL_VERSION);
    app.require_subcommand(1);
    Requests requests;
    const CLI::App* combine = AddCombine(app, requests.Combine);
    const CLI::App* extract = AddExtract(app, requests.Extract);
    AddList(app, requests.List);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportUsageError(app, error);
    }
    try {
        if (combine->parsed()) {
            Combine(requests.Combine);
        } else if (extract->parsed()) {
            Extract(requests.Extract);
        } else {
            List(requests.List);
        }
    } catch (const std::exception& error) {
        std::cerr << ProgramName << ": " << error.what() << '\n';
        return Failure;
    }
    return 0;
}
