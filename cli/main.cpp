// korvanel-cli: packs, unpacks and lists combined files from a shell or a script.
#include "KorvanelCli.h"

int main(int argc, char** argv) { return KorvanelCli(argc, argv, KORVANEL_VERSION); }
