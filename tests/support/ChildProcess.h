// Calls run in a child process, under limits or credentials of their own, so
// that the test process keeps its own.
#pragma once

#include <functional>
#include <string>

// Runs the call in a child process once SetUp (limits, credentials) succeeded;
// returns what the call returned.
std::string InChildProcess(const std::function<bool()>& setUp,
                           const std::function<std::string()>& call);

// Runs the call as an ordinary user (nobody) when we are root, whom permissions
// do not bind, in a child process; returns what the call returned.
// as_ordinary_user.sh does the same for a whole program.
std::string AsOrdinaryUser(const std::function<std::string()>& call);
