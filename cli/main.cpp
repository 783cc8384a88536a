// korvanel-cli: packs, unpacks and lists combined files from a shell or a script.
#include <csignal>

#include "KorvanelCli.h"

int main(int argc, char** argv) {
    // Past the file-size limit a write then fails with EFBIG, reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    return KorvanelCli(argc, argv, KORVANEL_VERSION);
}
