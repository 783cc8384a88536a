#include "CommandObserver.h"

#include "StopSignals.h"
#include "modBinary.h"

CommandObserver::CommandObserver(std::optional<ProgressLine> line, std::ostream* names,
                                 std::function<bool()> namesClosed)
    : line_(std::move(line)), names_(names), namesClosed_(std::move(namesClosed)) {}

CommandObserver::~CommandObserver() {
    if (line_) line_->Clear();
}

void CommandObserver::Started(std::int64_t, std::size_t) {
    if (line_) line_->Start();
}

// The files being deleted were named when they were packed.
void CommandObserver::Progressed(const modBinary::Progress& Now) {
    deleting_ = deleting_ || Now.Deleting;
    if (Now.EntryDone) {
        ++entriesDone_;
        Name(Now.EntryName);
    }
    if (line_) line_->Show(Now);
}

bool CommandObserver::StopRequested() {
    return StopSignal() != 0 || (!deleting_ && namesClosed_());
}

// Flushed at once: a reader of the names follows the command as it goes.
void CommandObserver::Name(const std::string& entryName) {
    if (!names_) return;
    if (line_) line_->Clear();
    *names_ << modBinary::PrintableName(entryName) << std::endl;
}
