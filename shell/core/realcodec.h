// Portable codec for the 10-byte extended reals of the program's binary files (little-endian:
// 64-bit mantissa with explicit integer bit, then 15-bit biased exponent and the sign bit).
#pragma once

#include "lib1.h"

#include <cstdint>

namespace bramoli {

/// Writes x into 10 bytes at out.
void EncodeExtended(Real x, uint8_t* out);

/// Reads the extended real stored in 10 bytes at in.
Real DecodeExtended(const uint8_t* in);

} // namespace bramoli
