// Field helpers for the program's little-endian binary records: integers, IEEE doubles, raw byte
// slots and length-prefixed short strings. Plain C++; the 10-byte reals are in realcodec.h.
#pragma once

#include "lib1.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace bramoli {

inline int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

inline int16_t Get16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

inline double GetDouble(const uint8_t* p) {
    return std::bit_cast<double>(GetU64(p));
}

/// A short string: the length byte, then the characters; a length beyond maxChars is cut to it, since
/// the slot holds no more.
inline std::string GetString(const uint8_t* p, std::size_t maxChars = ShortStringMax) {
    return std::string(reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], maxChars));
}

template <std::size_t N> void GetBytes(const uint8_t* p, std::array<uint8_t, N>& out) {
    std::copy(p, p + N, out.begin());
}

inline void Put32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline void Put16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

inline void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutDouble(uint8_t* p, double v) {
    PutU64(p, std::bit_cast<uint64_t>(v));
}

/// A short string of at most maxChars characters: length byte, then the characters; the rest of the
/// slot is left as it is (callers start from zeroed slots).
inline void PutString(uint8_t* p, const std::string& s, std::size_t maxChars = ShortStringMax) {
    const std::size_t n = std::min({s.size(), maxChars, ShortStringMax});
    p[0] = static_cast<uint8_t>(n);
    std::memcpy(p + 1, s.data(), n);
}

template <std::size_t N> void PutBytes(uint8_t* p, const std::array<uint8_t, N>& in) {
    std::copy(in.begin(), in.end(), p);
}

} // namespace bramoli
