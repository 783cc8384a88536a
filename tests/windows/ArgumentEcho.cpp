// Prints the one argument it is given, byte for byte, as korvanel-cli would take a
// name: from main's char argv through CLI11.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Prints its argument"};
    std::string argument;
    app.add_option("argument", argument)->required();
    CLI11_PARSE(app, argc, argv);
    // Binary, so that the C runtime adds no carriage return.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(argument.data(), 1, argument.size(), stdout);
    return 0;
}
