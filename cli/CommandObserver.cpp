#include "CommandObserver.h"

#include "PrintableName.h"
#include "StopSignals.h"

CommandObserver::CommandObserver(std::optional<ProgressLine> line, std::ostream* names)
    : line_(std::move(line)), names_(names) {}

CommandObserver::~CommandObserver() {
    if (line_) line_->Clear();
}

void CommandObserver::Started(std::int64_t, std::size_t) {
    if (line_) line_->Start();
}

void CommandObserver::Progressed(const modBinary::Progress& Now) {
    if (Now.EntryDone) Name(Now.EntryName);
    if (line_) line_->Show(Now);
}

bool CommandObserver::StopRequested() { return StopSignal() != 0; }

// Flushed at once: a reader of the names follows the command as it goes.
void CommandObserver::Name(const std::string& entryName) {
    if (!names_) return;
    if (line_) line_->Clear();
    *names_ << PrintableName(entryName) << std::endl;
}
