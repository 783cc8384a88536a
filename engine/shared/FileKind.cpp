/*
 * Gives a folder, FIFO, socket or device a phrase with its article, and null for a file, link or
 * Other, so callers must test before printing.
 */
#include "modBinary.h"

namespace modBinary {

const char* NonFileKind(FileKind Kind) {
    switch (Kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Device:
            return "a device";
        case FileKind::File:
        case FileKind::Link:
        case FileKind::Other:
            break;
    }
    return nullptr;
}

}  // namespace modBinary
