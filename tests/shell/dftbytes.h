// Builds and inspects defaults files byte by byte, independently of the code under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dfttest {

/// A defaults file image: the 5452 bytes of the three blocks, optionally followed by a tail.
struct DftBytes {
    std::string Bytes = std::string(5452, '\0');

    DftBytes& Int32(std::size_t offset, int32_t v) {
        Grow(offset + 4);
        for (int i = 0; i < 4; ++i)
            Bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        return *this;
    }
    DftBytes& Int16(std::size_t offset, int16_t v) {
        Grow(offset + 2);
        Bytes[offset] = static_cast<char>(static_cast<uint16_t>(v));
        Bytes[offset + 1] = static_cast<char>(static_cast<uint16_t>(v) >> 8);
        return *this;
    }
    /// A string slot: length byte and up to 255 characters.
    DftBytes& Str(std::size_t offset, const std::string& s) {
        Grow(offset + 256);
        Bytes[offset] = static_cast<char>(s.size());
        Bytes.replace(offset + 1, s.size(), s);
        return *this;
    }
    /// count bytes from offset on, each a different value.
    DftBytes& Pattern(std::size_t offset, std::size_t count, int seed) {
        Grow(offset + count);
        for (std::size_t i = 0; i < count; ++i)
            Bytes[offset + i] = static_cast<char>((seed + 7 * i) % 251 + 1);
        return *this;
    }
    /// Appends a tail: count, the entries, then 18 reserved bytes from a pattern.
    DftBytes& Tail(int32_t count, const std::initializer_list<std::string>& entries, int seed) {
        std::size_t at = Bytes.size();
        Int32(at, count);
        at += 4;
        for (const std::string& e : entries) {
            Str(at, e);
            at += 256;
        }
        return Pattern(at, 18, seed);
    }
    void Grow(std::size_t size) {
        if (Bytes.size() < size)
            Bytes.resize(size, '\0');
    }
};

inline int32_t Int32At(const std::string& b, std::size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(b[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

inline int16_t Int16At(const std::string& b, std::size_t offset) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[offset]) | (static_cast<uint8_t>(b[offset + 1]) << 8));
}

/// The string stored in the slot at offset.
inline std::string StrAt(const std::string& b, std::size_t offset) {
    return b.substr(offset + 1, static_cast<uint8_t>(b[offset]));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace dfttest
