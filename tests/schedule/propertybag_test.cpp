/*
 * Checks PropertyBag reads. A key that was never written gives the default passed to the reader. A
 * stored value comes back in whatever type is asked for: 2.5 read as an int gives 2, 1e30 gives
 * the int32 maximum, and a nonzero double read as a bool gives true.
 */
#include "propertybag.h"

#include <gtest/gtest.h>

using namespace corvaline;

TEST(PropertyBag, missingKeysTakeTheReadersDefault) {
    const PropertyBag bag;
    EXPECT_EQ(bag.ReadDouble("MaximumValue", 100), 100);
    EXPECT_EQ(bag.ReadInt("NumIntervals", 1000), 1000);
    EXPECT_TRUE(bag.ReadBool("Enabled", true));
}

TEST(PropertyBag, storedValuesReadInTheTypeAsked) {
    PropertyBag bag;
    bag.WriteProperty("MinValue", -2.5);
    // NumIntervals is stored as an int32, yet it reads back as a double too, so a reader may ask
    // for either type.
    bag.WriteProperty("NumIntervals", std::int32_t{80});
    bag.WriteProperty("Enabled", false);
    bag.WriteProperty("Odd", 2.5);
    bag.WriteProperty("Huge", 1e30);
    EXPECT_EQ(bag.ReadDouble("MinValue", 0), -2.5);
    EXPECT_EQ(bag.ReadInt("NumIntervals", 1000), 80);
    EXPECT_EQ(bag.ReadDouble("NumIntervals", 0), 80);
    EXPECT_FALSE(bag.ReadBool("Enabled", true));
    EXPECT_EQ(bag.ReadInt("Odd", 0), 2);
    EXPECT_EQ(bag.ReadInt("Huge", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(bag.ReadBool("MinValue", false));
}
