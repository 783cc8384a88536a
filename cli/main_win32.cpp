// korvanel-cli: packs, unpacks and lists combined files from a shell or a script.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "KorvanelCli.h"

int main(int argc, char** argv) {
    // Its manifest makes the arguments UTF-8; a console shows the UTF-8 we write
    // only once told, and lists and entries pass as bytes, untranslated.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    return KorvanelCli(argc, argv, KORVANEL_VERSION);
}
