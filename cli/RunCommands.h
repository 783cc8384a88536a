// The three commands, run as the command line asked; every failure is thrown.
#pragma once

#include <exception>

#include "CommandLine.h"

// Writing to standard output failed because its reader went away: the end of
// "extract -O ... | head", which the program meets without a word.
class ReaderGone : public std::exception {
  public:
    const char* what() const noexcept override { return "the reader of the output went away"; }
};

void Combine(const CombineRequest& request, const Verbosity& shown);
void Extract(const ExtractRequest& request, const Verbosity& shown);
void List(const ListRequest& request);
