// The name every message of korvanel-cli starts with.
#pragma once

inline constexpr const char* ProgramName = "korvanel-cli";
