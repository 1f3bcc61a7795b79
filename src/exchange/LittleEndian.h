#pragma once
// Little-endian integers appended to and patched in byte strings, as the binary
// exchange formats store them whatever the processor's own order.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv::exchange {

inline void put8(std::string& out, unsigned value) { out += static_cast<char>(value & 0xFF); }

inline void put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Overwrites the two bytes at pos.
inline void patch16(std::string& out, std::size_t pos, unsigned value)
{
    out[pos] = static_cast<char>(value & 0xFF);
    out[pos + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Overwrites the four bytes at pos.
inline void patch32(std::string& out, std::size_t pos, std::uint32_t value)
{
    patch16(out, pos, value & 0xFFFF);
    patch16(out, pos + 2, value >> 16);
}

} // namespace lv::exchange
