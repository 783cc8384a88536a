// What a file system entry is, in words for a message that says why it was refused.
#pragma once

#include <sys/types.h>

// "a folder", "a FIFO", "a socket", "a device" or "not a plain file".
const char* KindOf(mode_t mode);
