// Bounds-checked little-endian cursors over a byte run: the only way records
// reach or leave the disk image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace modBinary {

class ByteWriter {
  public:
    void PutInt16(std::int16_t value);
    void PutInt32(std::int32_t value);
    void PutBytes(std::span<const char> bytes);
    const std::vector<unsigned char>& Bytes() const { return bytes_; }

  private:
    void PutLittleEndian(std::uint32_t value, std::size_t width);
    std::vector<unsigned char> bytes_;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    std::int16_t TakeInt16();
    std::int32_t TakeInt32();
    void TakeBytes(std::span<char> into);
    std::size_t Remaining() const { return bytes_.size() - position_; }

  private:
    std::span<const unsigned char> Take(std::size_t count);
    std::span<const unsigned char> bytes_;
    std::size_t position_ = 0;
};

}  // namespace modBinary
