// What korvanel-cli shows while a combine or an extract runs, and how a stop
// signal reaches the engine.
#pragma once

#include <optional>
#include <ostream>

#include "ProgressLine.h"
#include "modBinary.h"

class CommandObserver : public modBinary::ProgressObserver {
  public:
    // Line: the progress line, if any; Names: where -v names finished entries, if anywhere.
    CommandObserver(std::optional<ProgressLine> line, std::ostream* names);
    CommandObserver(const CommandObserver&) = delete;
    CommandObserver& operator=(const CommandObserver&) = delete;
    // However the command ended, the line is cleared.
    ~CommandObserver() override;

    void Started(std::int64_t TotalBytes, std::size_t EntryCount) override;
    void Progressed(const modBinary::Progress& Now) override;
    bool StopRequested() override;

  private:
    void Name(const std::string& entryName);

    std::optional<ProgressLine> line_;
    std::ostream* names_;
};
