// The three commands, run as the command line asked; every failure is thrown.
#pragma once

#include "CommandLine.h"

void Combine(const CombineRequest& request, const Verbosity& shown);
void Extract(const ExtractRequest& request, const Verbosity& shown);
void List(const ListRequest& request);
