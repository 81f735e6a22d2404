// Placing nodes from layout objects, JSON text and colour texts.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "Helpers/JsonHelpers.h"
#include "rendering/DirectorGLFixture.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/ParticleSystemQuad.h"

namespace {

// Nodes made on the stack, outside any scene.
struct PlainNode : kiln::Node {};
struct PlainParticle : kiln::ParticleSystemQuad {};

// Nodes need the director (their event dispatcher and scheduler).
class JsonHelpersTest : public testsupport::DirectorGLFixture {};

// The document owns its values, so it is returned whole. Passed straight into a call, the
// temporary lives until that call's statement ends, which is long enough for the helpers to read
// it. Bad JSON is reported with its text, but does not stop the test.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

TEST_F(JsonHelpersTest, NodeTakesDepthPositionSizeAndScaleFromTheLayout)
{
    PlainNode node;
    node.init();
    // Set beforehand so that the last check can tell an untouched skew from one reset to zero.
    node.setSkewX(7.f);
    applyJsonToNode(&node, parse(R"({"depth": 4, "x": 10.5, "y": -3, "rotation": 0,
        "width": 100, "height": 50, "scaleX": 2, "scaleY": 0.5})"));
    EXPECT_EQ(node.getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(node.getPositionX(), 10.5f);
    EXPECT_FLOAT_EQ(node.getPositionY(), -3.f);
    // Width divided by both scales, height by scaleY.
    EXPECT_FLOAT_EQ(node.getContentSize().width, 100.f);
    // 50 / 0.5 gives 100; dividing by scaleX as well would give 50. The width is 100 / 2 / 0.5,
    // also 100.
    EXPECT_FLOAT_EQ(node.getContentSize().height, 100.f);
    EXPECT_FLOAT_EQ(node.getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node.getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node.getRotation(), 0.f);
    EXPECT_FLOAT_EQ(node.getSkewX(), 7.f); // a rotation leaves the skews alone
}

TEST_F(JsonHelpersTest, WithoutRotationTheSkewsAreSetAndMissingOnesAreZero)
{
    struct Case {
        const char* json;
        float skewX;
        float skewY;
    };
    // A rotation of null counts as no rotation, so the second case takes the skew path too. Both
    // skews start at 7, which shows that the one not given is really set to zero.
    for (const Case& c : {Case{R"({"skewX": 12, "scaleX": 1, "scaleY": 1})", 12.f, 0.f},
                          Case{R"({"rotation": null, "skewY": 3.5, "scaleX": 1, "scaleY": 1})", 0.f, 3.5f}}) {
        PlainNode node;
        node.init();
        node.setSkewX(7.f);
        node.setSkewY(7.f);
        applyJsonToNode(&node, parse(c.json));
        EXPECT_FLOAT_EQ(node.getSkewX(), c.skewX) << c.json;
        EXPECT_FLOAT_EQ(node.getSkewY(), c.skewY) << c.json;
    }
}

TEST_F(JsonHelpersTest, ZeroScaleDoesNotMakeTheSizeInfinite)
{
    PlainNode node;
    node.init();
    // No scale is given here, so there is nothing sensible to divide by; the sizes must come
    // through as written and not as 30 / 0.
    applyJsonToNode(&node, parse(R"({"width": 30, "height": 20})"));
    EXPECT_FLOAT_EQ(node.getContentSize().width, 30.f);
    EXPECT_FLOAT_EQ(node.getContentSize().height, 20.f);
}

TEST_F(JsonHelpersTest, WithoutASizeTheNodeKeepsItsOwn)
{
    // The village layouts place their pictures by scale alone.
    PlainNode node;
    node.init();
    // This size must survive a layout with scales but no width or height. Dividing it by both
    // scales would turn 64 into 16.
    node.setContentSize(kiln::Size(64, 48));
    applyJsonToAnimNode(&node, parse(R"({"x": 5, "y": 6, "scaleX": 2, "scaleY": 2, "anchorX": 0.5, "anchorY": 0.5})"));
    EXPECT_FLOAT_EQ(node.getContentSize().width, 64.f);
    EXPECT_FLOAT_EQ(node.getContentSize().height, 48.f);
    EXPECT_FLOAT_EQ(node.getScaleX(), 2.f);
}

TEST_F(JsonHelpersTest, AnimNodeAlsoTakesItsAnchor)
{
    PlainNode node;
    node.init();
    applyJsonToAnimNode(&node, parse(R"({"x": 1, "scaleX": 1, "scaleY": 1, "anchorX": 0.25, "anchorY": 1})"));
    EXPECT_FLOAT_EQ(node.getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(node.getAnchorPoint().y, 1.f);
    EXPECT_FLOAT_EQ(node.getPositionX(), 1.f);
}

TEST_F(JsonHelpersTest, ParticleKeepsItsAnchorUnlessGivenAndItsSizeUndivided)
{
    PlainParticle system;
    ASSERT_TRUE(system.initWithTotalParticles(4));
    kiln::ParticleSystem* particle = &system;
    particle->setAnchorPoint(kiln::Vec2(0.1f, 0.2f));
    applyJsonToParticle(particle, parse(R"({"depth": 2, "width": 40, "height": 10, "scaleX": 2, "scaleY": 4,
        "x": 5, "y": 6})"));
    EXPECT_FLOAT_EQ(particle->getAnchorPoint().x, 0.1f);
    // A plain node would get 40 / 2 / 4 = 5 here, and 10 / 4 = 2.5 for the height. Particles keep
    // the numbers of the layout.
    EXPECT_FLOAT_EQ(particle->getContentSize().width, 40.f);
    EXPECT_FLOAT_EQ(particle->getContentSize().height, 10.f);
    EXPECT_FLOAT_EQ(particle->getScaleY(), 4.f);
    EXPECT_EQ(particle->getLocalZOrder(), 2);
    // The second layout names the anchor, so the one set by hand, kept by the first call, is now
    // replaced.
    applyJsonToParticle(particle, parse(R"({"anchorX": 0.5, "anchorY": 0.75})"));
    EXPECT_FLOAT_EQ(particle->getAnchorPoint().y, 0.75f);
}

TEST(JsonTextTest, JsonTextCompactAndPretty)
{
    // Starts at a wrong value, so the 2 below proves that the length was written. The next call
    // passes null, which means the length is not wanted.
    size_t length = 99;
    EXPECT_EQ(jsonToString(parse("{}"), &length, false), "{}");
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(jsonToString(parse(R"({"a":[1,2]})"), nullptr, true), "{\n    \"a\": [\n        1,\n        2\n    ]\n}");
}

TEST(JsonTextTest, ColourTexts)
{
    EXPECT_EQ(colorToString(kiln::Color3B(255, 0, 128)), "255,0,128");
    EXPECT_EQ(colorToString(kiln::Color3B(0, 0, 0)), "0,0,0");
    struct Case {
        const char* text;
        kiln::Color3B colour;
    };
    // Channels wrap at 256, so 300 becomes 44. Missing channels are 0, which makes "9,8" end in a
    // blue of 0, and a text without numbers gives black instead of an error.
    for (const Case& c : {Case{"300,20,5", {44, 20, 5}}, Case{"1,2,3", {1, 2, 3}}, Case{"9,8", {9, 8, 0}},
                          Case{"", {0, 0, 0}}, Case{"red", {0, 0, 0}}}) {
        EXPECT_EQ(colorFromString(c.text), c.colour) << c.text;
    }
}

} // namespace
