#include "ProgressLine.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "modBinary.h"

namespace {

// A column is a character: bytes that continue a UTF-8 sequence take none.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const char byte : text) columns += StartsCharacter(byte);
    return columns;
}

std::string FirstColumns(const std::string& text, std::size_t columns) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the first byte of a character is counted, so the cut never splits one: two columns
        // of "aéb" are "aé", three bytes. Zero columns give an empty text.
        if (StartsCharacter(text[i]) && taken++ == columns) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string ReadableBytes(double bytes) {
    constexpr std::array<const char*, 4> Units{"KiB", "MiB", "GiB", "TiB"};
    char text[32];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%.0f B", bytes);
        return text;
    }
    std::size_t unit = 0;
    // Stops at the last unit, which keeps the index inside Units: 1536 becomes "1.5 KiB", while
    // 5000 TiB stays in TiB.
    for (bytes /= 1024; bytes >= 1024 && unit + 1 < Units.size(); bytes /= 1024) ++unit;
    std::snprintf(text, sizeof text, "%.1f %s", bytes, Units[unit]);
    return text;
}

ProgressLine::ProgressLine(std::ostream& terminal, std::size_t width, Clock clock)
    : terminal_(terminal), width_(width), clock_(std::move(clock)) {}

void ProgressLine::Start() {
    startedAt_ = clock_();
    // Lets the next Show draw at once, whatever was drawn before.
    drawnOnce_ = false;
}

void ProgressLine::Show(const modBinary::Progress& now) {
    const auto at = clock_();
    if (drawnOnce_ && at - drawnAt_ < MinimumInterval) return;
    drawnAt_ = at;
    drawnOnce_ = true;
    // A width of 0 must not be lowered by one, since an unsigned value would wrap to a huge one.
    Draw(FirstColumns(Text(now, at), width_ > 0 ? width_ - 1 : 0));
}

std::string ProgressLine::Text(const modBinary::Progress& now,
                               std::chrono::steady_clock::time_point at) const {
    const std::string place = modBinary::PrintableName(now.EntryName) + " (" +
                              std::to_string(now.EntryIndex + 1) + " of " +
                              std::to_string(now.EntryCount) + ")";
    // The bytes are all through by then; what is left is the count of files.
    if (now.Deleting) return "deleting " + place;
    const std::int64_t percent = now.TotalBytes > 0 ? now.BytesDone * 100 / now.TotalBytes : 100;
    std::string text = ReadableBytes(static_cast<double>(now.BytesDone)) + " / " +
                       ReadableBytes(static_cast<double>(now.TotalBytes)) + "  " +
                       std::to_string(percent) + "%  ";
    // A rate from the first moments says nothing yet.
    const std::chrono::duration<double> elapsed = at - startedAt_;
    if (elapsed >= MinimumInterval) {
        text += ReadableBytes(static_cast<double>(now.BytesDone) / elapsed.count()) + "/s  ";
    }
    return text + place;
}

// Spaces cover what a longer line before left on the terminal.
void ProgressLine::Draw(const std::string& text) {
    const std::size_t columns = Columns(text);
    terminal_ << '\r' << text;
    if (columns < shownColumns_) terminal_ << std::string(shownColumns_ - columns, ' ');
    terminal_ << std::flush;
    // Holds the widest text since the last Clear: after 30 columns and then 20 it stays 30, and
    // Clear blanks all 30.
    shownColumns_ = std::max(columns, shownColumns_);
}

void ProgressLine::Clear() {
    // With nothing drawn, not even a carriage return is written.
    if (shownColumns_ == 0) return;
    terminal_ << '\r' << std::string(shownColumns_, ' ') << '\r' << std::flush;
    shownColumns_ = 0;
}
