/*
 * Tests the 10-byte encoding of Real values. EncodeExtended writes ten bytes, and DecodeExtended
 * reads them back. Fixed byte images are checked in both directions, values at the edges of the
 * range must round-trip exactly, and NaN only has to come back as NaN.
 */
#include "realcodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace bramoli;

// Each case is checked both ways, so a wrong encoding cannot hide behind a decoder that makes the
// matching mistake.
TEST(RealCodec, knownByteImages) {
    struct Case {
        Real x;
        std::array<uint8_t, 10> bytes;
    };
    const Case cases[] = {
        {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
        {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {12.5L, {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x02, 0x40}},
        {std::numeric_limits<Real>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 10> out{};
        EncodeExtended(c.x, out.data());
        EXPECT_EQ(out, c.bytes) << static_cast<double>(c.x);
        EXPECT_EQ(DecodeExtended(c.bytes.data()), c.x);
    }
}

TEST(RealCodec, roundTripsAwkwardValues) {
    // Values like 1e-4000, -7e4000, the smallest denormal and the maximum lie outside double's
    // range, so they need the full Real width to come back unchanged.
    for (Real x : {0.1L, -1e99L, 1e99L, 9.99e99L, 3.14159265358979323846L, 1e-4000L, -7e4000L,
                   std::numeric_limits<Real>::denorm_min(), std::numeric_limits<Real>::max()}) {
        std::array<uint8_t, 10> buf{};
        EncodeExtended(x, buf.data());
        EXPECT_EQ(DecodeExtended(buf.data()), x);
    }
    std::array<uint8_t, 10> buf{};
    // NaN never compares equal to itself, so only isnan is checked.
    EncodeExtended(std::numeric_limits<Real>::quiet_NaN(), buf.data());
    EXPECT_TRUE(std::isnan(DecodeExtended(buf.data())));
}
