/*
 * The slash is the one separator, so "//a" has a root of 1.
 */
#include "platform/PathSyntax.h"

namespace modBinary {

const char PathSeparator = '/';

bool IsPathSeparator(char c) { return c == '/'; }

std::size_t RootLength(std::string_view path) { return path.starts_with('/') ? 1 : 0; }

}  // namespace modBinary
