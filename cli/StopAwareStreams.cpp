/*
 * Collects text in a fixed buffer and hands it to StopAwareOutput when the buffer is full, on a
 * flush or, by line, once a newline arrives. StopAwareStreams puts such buffers under std::cout
 * and std::cerr and restores the old ones at its end.
 */
#include "StopAwareStreams.h"

#include <iostream>
#include <string_view>

#include "StandardStreams.h"

StopAwareStreamBuffer::StopAwareStreamBuffer(modBinary::SystemHandle fd, bool byLine)
    : output_(fd), byLine_(byLine) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// What cannot be written is dropped, and the stream hears of the failure.
bool StopAwareStreamBuffer::Drain() {
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // Only the pointers are reset; the bytes stay in place, so pending is still valid for the
    // write.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return output_.Write(pending) == WriteOutcome::Written;
}

StopAwareStreamBuffer::int_type StopAwareStreamBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    // Drain has just emptied the buffer, so sputc finds room and does not come back here.
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize StopAwareStreamBuffer::xsputn(const char* text, std::streamsize count) {
    const std::streamsize put = std::streambuf::xsputn(text, count);
    const std::string_view written(text, static_cast<std::size_t>(put));
    if (byLine_ && written.find('\n') != std::string_view::npos && !Drain()) return 0;
    return put;
}

int StopAwareStreamBuffer::sync() { return Drain() ? 0 : -1; }

StopAwareStreams::StopAwareStreams()
    : out_(StandardOutput(), false),
      err_(StandardError(), true),
      originalOut_(std::cout.rdbuf(&out_)),
      originalErr_(std::cerr.rdbuf(&err_)) {
    // Flushed after every insertion, a message would leave in pieces.
    std::cerr.unsetf(std::ios_base::unitbuf);
}

StopAwareStreams::~StopAwareStreams() {
    // Flushed while our buffers are still installed; after the swap a flush would reach the
    // original ones instead.
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(originalOut_);
    std::cerr.rdbuf(originalErr_);
}
