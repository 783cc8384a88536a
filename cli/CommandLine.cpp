/*
 * Declares the three commands with their options and operands, and binds them to the fields of one
 * Requests object. Parsing then writes plain values straight into those fields, while callbacks of
 * combine and extract check combinations of options and, for combine, build the list of sources.
 * Both the app and the Requests object are held by reference or pointer, so they must outlive the
 * parse.
 */
#include "CommandLine.h"

#include <initializer_list>

#include "EndOfOptions.h"

namespace {

constexpr const char* HelpFooter =
    "The manual page korvanel-cli(1) is the full reference. Report problems at\n"
    "https://github.com/korvanel/korvanel/issues, as the README says.";

void AddVerbosity(CLI::App& command, Verbosity& shown) {
    command.add_flag("-q,--quiet", shown.Quiet, "show no progress line on the terminal");
    command.add_flag("-v,--verbose", shown.Verbose,
                     "print each entry's name once it is done, one a line");
}

// Each operand and each -T adds one result and one place in the parse order.
std::vector<FileOperand> InCommandLineOrder(const CLI::App& command, const CLI::Option* files,
                                            const CLI::Option* lists) {
    std::vector<FileOperand> operands;
    std::size_t nextFile = 0;
    std::size_t nextList = 0;
    // Options that are neither FILE nor -T, such as OUTPUT, are passed over. For "combine out a -T
    // l b" the order yields a, then l as a list, then b, each taken from its own option's results
    // by its own counter.
    for (const CLI::Option* parsed : command.parse_order()) {
        if (parsed == files) operands.push_back({files->results()[nextFile++], false});
        if (parsed == lists) operands.push_back({lists->results()[nextList++], true});
    }
    return operands;
}

CLI::App* AddCombine(CLI::App& app, CombineRequest& request) {
    CLI::App* command = app.add_subcommand(
        "combine", "pack the FILEs and the files each LIST names, in order, into OUTPUT");
    command->add_flag("--delete", request.DeleteAfter,
                      "delete the files once OUTPUT is completely written");
    // -T may be repeated, and TakeAll keeps each LIST as a result of its own.
    CLI::Option* lists =
        command->add_option("-T,--files-from", "also pack the files LIST names (- is stdin)")
            ->type_name("LIST")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_flag("-0,--null", request.NulSeparated,
                      "LIST ends each path with NUL, not newline");
    command->add_option("OUTPUT", request.OutputPath, "the combined file to write")
        ->required()
        ->type_name("");
    // Zero files are accepted here because -T alone may supply the sources; the callback refuses a
    // command with neither.
    CLI::Option* files = command->add_option("FILE", "the files to pack")
                             ->expected(0, CLI::detail::expected_max_vector_size)
                             ->allow_extra_args()
                             ->type_name("");
    // Comes after FILE, so that the operand it adds stands last and FILE takes the words first.
    KeepEndOfOptionsInside(*command);
    // Checked here rather than by CLI11, whose notes would clutter the help.
    command->callback([command, files, lists, &request] {
        if (request.NulSeparated && lists->count() == 0) {
            throw CLI::RequiresError("--null", "--files-from");
        }
        // Both options are bound to no variable; their results reach the request only through this
        // merge, which keeps the order across the two.
        request.Sources = InCommandLineOrder(*command, files, lists);
        if (request.Sources.empty()) throw CLI::RequiredError("FILE or --files-from");
    });
    return command;
}

CLI::App* AddExtract(CLI::App& app, ExtractRequest& request) {
    CLI::App* command =
        app.add_subcommand("extract", "unpack COMBINED, or only each ENTRY named, into DIR");
    const CLI::Option* folder =
        command
            ->add_option("-C", request.DestFolder,
                         "the folder to unpack into (default: the current folder)")
            ->type_name("DIR");
    const CLI::Option* keep = command->add_flag("-k,--keep-old-files", request.KeepOldFiles,
                                                "leave files already there as they are; exit 1");
    command->add_flag("-O,--to-stdout", request.ToStandardOutput,
                      "write the entries to standard output instead");
    command->add_option("COMBINED", request.CombinedPath, "the combined file to read")
        ->required()
        ->type_name("");
    command->add_option("ENTRY", request.Entries, "an entry's name, or #N as list numbers them")
        ->type_name("");
    KeepEndOfOptionsInside(*command);
    command->callback([folder, keep, &request] {
        if (!request.ToStandardOutput) return;
        // Asks whether each option was given, not what it holds, since DestFolder is "." even
        // without -C.
        for (const CLI::Option* unused : {folder, keep}) {
            if (unused->count() > 0) throw CLI::ExcludesError("--to-stdout", unused->get_name());
        }
    });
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
    // Set first: each command takes the footer it finds when it is added.
    app.footer(HelpFooter);
    // Braces evaluate from left to right, so the commands are added as combine, extract, list.
    const Commands commands{AddCombine(app, filled.Combine), AddExtract(app, filled.Extract),
                            AddList(app, filled.List)};
    // The program and each command get flags bound to the same Verbosity, so -q counts on either
    // side of the command's name.
    for (CLI::App* command : {&app, commands.Combine, commands.Extract, commands.List}) {
        AddVerbosity(*command, filled.Shown);
    }
    return commands;
}
