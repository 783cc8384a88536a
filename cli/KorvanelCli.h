// The whole of korvanel-cli, from its arguments to its exit status.
#pragma once

#include <string>

int KorvanelCli(int argc, char** argv, const std::string& version);
