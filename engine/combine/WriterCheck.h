// Whether a source about to be deleted may still be written by someone. On
// Linux the kernel grants a read lease only while no one has the file open for
// writing, by a writable descriptor or a shared writable mapping, and while the
// lease is held a new writer's open breaks it and waits. Then, lease or none,
// the bytes are compared with what the combined file holds of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "durable/ByteTransfer.h"
#include "platform/FileDescriptor.h"
#include "platform/FileId.h"

namespace modBinary {

struct WriterCheck {
    FileDescriptor Lease;                // released when closed
    bool Leased = false;                 // a writer's arrival can be told
    int OpenError = 0;                   // why the name could not be opened
    std::optional<std::string> Problem;  // why the file must not be deleted
};

// Checks the file Name in the folder, which must be Content, whose Size bytes
// the combined file holds at Combined.
WriterCheck CheckNoWriters(int folderFd, const std::string& name, const FileId& content,
                           const FileSpan& combined, std::int64_t size);

// Whether a program has opened the file for writing since the lease was
// taken: it waits in its open until the lease is closed.
bool WriterArrived(const WriterCheck& check);

}  // namespace modBinary
