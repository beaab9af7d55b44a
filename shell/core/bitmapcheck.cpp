/*
 * Detects bitmap files whose byte count falls short of the pixel data their header describes. It
 * reads header fields through a little-endian helper, works out the padded row size and the row
 * count, then compares the file size with the pixel offset plus their product.
 */
#include "bitmapcheck.h"

#include <cstdint>
#include <cstdlib>

namespace bramoli {

namespace {

std::uint32_t LE(std::string_view b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

} // namespace

bool BitmapTruncated(std::string_view b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t headerSize = LE(b, 14, 4);
    std::int64_t width = 0, height = 0, bits = 0, compression = 0;
    // A 12-byte header holds 16-bit width, height and bit count. Larger headers hold 32-bit signed
    // sizes and a compression field, so they need at least 34 bytes.
    if (headerSize == 12) {
        width = LE(b, 18, 2);
        height = LE(b, 20, 2);
        bits = LE(b, 24, 2);
    } else if (headerSize >= 40 && b.size() >= 34) {
        width = static_cast<std::int32_t>(LE(b, 18, 4));
        height = static_cast<std::int32_t>(LE(b, 22, 4));
        bits = LE(b, 28, 2);
        compression = LE(b, 30, 4);
    } else {
        return false;
    }
    if (compression != 0 && compression != 3) // run-length data has no fixed size
        return false;
    // Rows are padded to whole 4-byte words: a 10-pixel, 24-bit row is (240 + 31) / 32 * 4 = 32
    // bytes.
    const std::int64_t stride = (std::abs(width) * bits + 31) / 32 * 4;
    const std::int64_t rows = std::abs(height);
    const auto size = static_cast<std::int64_t>(b.size());
    // The pixel bytes a header may claim overflow 64 bits; no file in memory holds that many.
    if (rows != 0 && stride > (INT64_MAX - LE(b, 10, 4)) / rows)
        return true;
    return size < static_cast<std::int64_t>(LE(b, 10, 4)) + stride * rows;
}

} // namespace bramoli
