// Runs korvanel-cli with standard error on a terminal, as a person at a shell sees it.
#pragma once

#include <string>
#include <vector>

#include "CliRunner.h"

inline constexpr unsigned short TerminalColumns = 80;

// CliResult::Err holds every byte the program sent to the terminal, unchanged
// (the terminal is in raw mode), COLUMNS wide (0: a width the terminal does not know).
CliResult RunCliOnTerminal(const std::vector<std::string>& arguments,
                           const std::string& workingFolder,
                           unsigned short columns = TerminalColumns);
// The same with standard output on that terminal too: CliResult::Err holds both.
CliResult RunCliWithOutputOnTerminal(const std::vector<std::string>& arguments,
                                     const std::string& workingFolder);
