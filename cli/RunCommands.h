// The three commands, run as the command line asked; every failure is thrown,
// and a stop as CommandStopped.
#pragma once

#include "CommandLine.h"
#include "StopAwareStreams.h"

void Combine(const CombineRequest& request, const Verbosity& shown,
             const StopAwareStreams& streams);
void Extract(const ExtractRequest& request, const Verbosity& shown,
             const StopAwareStreams& streams);
void List(const ListRequest& request);
