// What korvanel-cli shows while a combine or an extract runs, and how a stop
// signal, or the end of the reader of the names, reaches the engine.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>

#include "ProgressLine.h"
#include "modBinary.h"

class CommandObserver : public modBinary::ProgressObserver {
  public:
    // Line: the progress line, if any; Names: where -v names finished entries, if
    // anywhere; NamesClosed: true once no one reads Names any more.
    CommandObserver(
        std::optional<ProgressLine> line, std::ostream* names,
        std::function<bool()> namesClosed = [] { return false; });
    CommandObserver(const CommandObserver&) = delete;
    CommandObserver& operator=(const CommandObserver&) = delete;
    // However the command ended, the line is cleared.
    ~CommandObserver() override;

    void Started(std::int64_t TotalBytes, std::size_t EntryCount) override;
    void Progressed(const modBinary::Progress& Now) override;
    // A reader of the names that went away stops the command only before its
    // output is committed: once the sources are being deleted, the result stands.
    bool StopRequested() override;

    // The entries reported done so far.
    std::size_t EntriesDone() const { return entriesDone_; }

  private:
    void Name(const std::string& entryName);

    std::optional<ProgressLine> line_;
    std::ostream* names_;
    std::function<bool()> namesClosed_;
    bool deleting_ = false;
    std::size_t entriesDone_ = 0;
};
