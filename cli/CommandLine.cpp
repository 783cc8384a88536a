#include "CommandLine.h"

#include <initializer_list>

namespace {

void AddVerbosity(CLI::App& command, Verbosity& shown) {
    command.add_flag("-q,--quiet", shown.Quiet, "show no progress line on the terminal");
    command.add_flag("-v,--verbose", shown.Verbose,
                     "print each entry's name once it is done, one a line");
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

}  // namespace

Commands DefineCommandLine(CLI::App& app, Requests& filled) {
    app.require_subcommand(1);
    const Commands commands{AddCombine(app, filled.Combine), AddExtract(app, filled.Extract),
                            AddList(app, filled.List)};
    for (CLI::App* command : {&app, commands.Combine, commands.Extract, commands.List}) {
        AddVerbosity(*command, filled.Shown);
    }
    return commands;
}
