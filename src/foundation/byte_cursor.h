// ByteCursor: a read position over bytes already in memory that never steps past their end.
// Every read says whether the bytes were there; offsets and lengths are 64-bit so no sum wraps.
#pragma once

#include <cstdint>
#include <string_view>

class ByteCursor
{
  public:
    explicit ByteCursor(std::string_view bytes) : bytes(bytes) {}

    uint64_t position() const { return at; }
    uint64_t remaining() const { return bytes.size() - at; }
    bool atEnd() const { return at >= bytes.size(); }

    // Moves to an absolute offset; false (position unchanged) beyond the end.
    bool seek(uint64_t offset)
    {
        if (offset > bytes.size()) return false;
        at = offset;
        return true;
    }
    bool skip(uint64_t count) { return count <= remaining() && seek(at + count); }

    // The next count bytes, consumed; false (nothing consumed) when fewer remain.
    bool take(uint64_t count, std::string_view& out)
    {
        if (count > remaining()) return false;
        out = bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
        at += count;
        return true;
    }
    std::string_view rest() const { return bytes.substr(static_cast<std::size_t>(at)); }

    // A number of width bytes (0 to 8; a width of 0 reads nothing and gives 0).
    bool readBigEndian(unsigned width, uint64_t& value) { return readNumber(width, true, value); }
    bool readLittleEndian(unsigned width, uint64_t& value) { return readNumber(width, false, value); }

  private:
    bool readNumber(unsigned width, bool bigEndian, uint64_t& value)
    {
        std::string_view field;
        if (width > 8 || !take(width, field)) return false;
        value = 0;
        for (unsigned i = 0; i < width; ++i) {
            uint64_t byte = static_cast<unsigned char>(field[bigEndian ? i : width - 1 - i]);
            value = (value << 8) | byte;
        }
        return true;
    }

    std::string_view bytes;
    uint64_t at = 0;
};
