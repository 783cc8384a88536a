/*
 * Writes integers to a growing byte run, lowest byte first, and reads them back through a position
 * that only moves forward. Every read goes through Take, which holds the one bounds check.
 */
#include "format/ByteCursor.h"

#include <algorithm>
#include <stdexcept>

namespace modBinary {

void ByteWriter::PutLittleEndian(std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes_.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void ByteWriter::PutInt16(std::int16_t value) {
    PutLittleEndian(static_cast<std::uint16_t>(value), 2);
}

// The unsigned cast keeps the bit pattern of a negative value: -2 is stored as FE FF FF FF.
void ByteWriter::PutInt32(std::int32_t value) {
    PutLittleEndian(static_cast<std::uint32_t>(value), 4);
}

void ByteWriter::PutBytes(std::span<const char> bytes) {
    for (char byte : bytes) bytes_.push_back(static_cast<unsigned char>(byte));
}

// The check comes before the position moves, so a failed read leaves the cursor where it was.
std::span<const unsigned char> ByteReader::Take(std::size_t count) {
    // A caller that sized its run wrongly is a programming fault, not bad input.
    if (count > Remaining()) throw std::out_of_range("read past the end of a byte run");
    auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
}

std::int16_t ByteReader::TakeInt16() {
    auto b = Take(2);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t ByteReader::TakeInt32() {
    auto b = Take(4);
    // Each byte is widened before its shift, since 0x80 or more shifted by 24 would reach the sign
    // bit of an int.
    std::uint32_t value = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                          std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    return static_cast<std::int32_t>(value);
}

void ByteReader::TakeBytes(std::span<char> into) {
    auto b = Take(into.size());
    std::transform(b.begin(), b.end(), into.begin(),
                   [](unsigned char byte) { return static_cast<char>(byte); });
}

}  // namespace modBinary
