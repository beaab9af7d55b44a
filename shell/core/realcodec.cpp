/*
 * Builds and reads the 10 bytes with shifts, frexp and ldexp rather than relying on any host
 * extended type, and puts the sign into the top bit of the exponent word.
 */
#include "realcodec.h"

#include <cmath>
#include <limits>

namespace bramoli {

void EncodeExtended(Real x, uint8_t* out) {
    uint64_t mantissa = 0;
    uint16_t exponent = 0;
    const bool negative = std::signbit(x);
    if (std::isnan(x)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(x)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (x != 0) {
        int e = 0;
        const Real m = std::frexp(std::fabs(x), &e); // |x| = m * 2^e, m in [0.5, 1)
        // frexp gives m in [0.5, 1), so |x| = 2m * 2^(e-1), and scaling m by 2^64 puts its leading
        // bit at bit 63 as the explicit integer bit. Example: 1 gives m 0.5 and e 1, hence
        // exponent 16383 and mantissa 0x8000000000000000.
        int biased = e - 1 + 16383;
        // A value too large for the format is stored as infinity, keeping x's sign.
        if (biased >= 0x7FFF) {
            exponent = 0x7FFF;
            mantissa = 0x8000000000000000ull;
        } else if (biased <= 0) {
            // Denormal: no integer bit, fixed exponent of 2^-16382.
            mantissa = static_cast<uint64_t>(std::ldexp(m, 63 + biased));
            exponent = 0;
        } else {
            mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
            exponent = static_cast<uint16_t>(biased);
        }
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    const uint16_t top = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
    out[8] = static_cast<uint8_t>(top & 0xFF);
    out[9] = static_cast<uint8_t>(top >> 8);
}

Real DecodeExtended(const uint8_t* in) {
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= static_cast<uint64_t>(in[i]) << (8 * i);
    const uint16_t top = static_cast<uint16_t>(in[8] | (in[9] << 8));
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;
    Real value;
    if (exponent == 0x7FFF) {
        // Shifting out the integer bit leaves only the fraction: zero means infinity, anything
        // else NaN.
        value = (mantissa << 1) == 0 ? std::numeric_limits<Real>::infinity()
                                     : std::numeric_limits<Real>::quiet_NaN();
    } else if (exponent == 0) {
        value = std::ldexp(static_cast<Real>(mantissa), -16382 - 63);
    } else {
        value = std::ldexp(static_cast<Real>(mantissa), exponent - 16383 - 63);
    }
    return negative ? -value : value;
}

} // namespace bramoli
