// The progress of a long command as one terminal line, rewritten in place:
// bytes done / total, percent, rate and the current file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "modBinary.h"

class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // A terminal redraws slowly and a reader cannot follow faster anyway.
    static constexpr std::chrono::milliseconds MinimumInterval{100};

    // Width: the terminal's columns; the line never reaches the last one, so it never wraps.
    ProgressLine(std::ostream& terminal, std::size_t width, Clock clock);

    void Start();
    // Redraws, unless the last drawing is more recent than MinimumInterval.
    void Show(const modBinary::Progress& now);
    // Leaves the line empty with the cursor at its start, ready for other output.
    void Clear();

  private:
    std::string Text(const modBinary::Progress& now,
                     std::chrono::steady_clock::time_point at) const;
    void Draw(const std::string& text);

    std::ostream& terminal_;
    std::size_t width_;
    Clock clock_;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point drawnAt_;
    bool drawnOnce_ = false;
    std::size_t shownColumns_ = 0;  // what the terminal shows of the line now
};

// "512 B", "1.5 KiB", "2.0 GiB".
std::string ReadableBytes(double bytes);
