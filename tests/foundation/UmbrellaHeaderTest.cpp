// The umbrella header must stand on its own and bring in the whole interface.
#include "kiln/kiln.h"

#include <gtest/gtest.h>

TEST(UmbrellaHeader, BringsInTheFoundation)
{
    kiln::Value v(kiln::ValueMap{{"origin", kiln::Value("{1,2}")}});
    kiln::Vec2 p = kiln::PointFromString(v.asValueMap().at("origin").asString());
    EXPECT_TRUE(p.equals(kiln::Vec2(1, 2)));
    EXPECT_EQ(kiln::Mat4::IDENTITY.m[15], 1.0f);
}
