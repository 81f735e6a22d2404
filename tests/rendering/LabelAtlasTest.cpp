// The char-map text node on an atlas node: each byte picks a cell of the
// grid image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelFixture.h"
#include "kiln/2d/LabelAtlas.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace {

using kiln::LabelAtlas;
using kiln::Size;
using kiln::Texture2D;

// Checks how a label atlas turns text into textured quads, first from the quad data and then from
// the drawn frame. The tests build their labels from generated images of 10 x 10 cells with "0" as
// the first character, so cell numbers, texture coordinates and positions can be worked out by
// hand. The last test covers a label that never got a texture.
class LabelAtlasTest : public testsupport::LabelFixture {
protected:
    LabelAtlas* labelAtlas(const std::string& text, Texture2D* texture)
    {
        LabelAtlas* label = LabelAtlas::create();
        // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(label->initWithString(text, texture, 10, 10, '0'));
        return label;
    }
};

TEST_F(LabelAtlasTest, EachByteSelectsTheCellCountedFromTheFirstCharacter)
{
    // 10 cells across, 2 down.
    LabelAtlas* label = labelAtlas("05A", cellTexture(100, 20));
    // The index is the character's place in the text and also its quad. "5" is cell 5, so its left
    // edge is 5 * 10 / 100 = 0.5.
    struct Case {
        int index;
        float left;
        float top;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f},
        {1, 0.5f, 0.0f},
        // "A" is 17 after "0": row 1, column 7.
        {2, 0.7f, 0.5f},
    };
    const kiln::V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const kiln::V3F_C4B_T2F_Quad& quad = quads[c.index];
        EXPECT_FLOAT_EQ(quad.tl.texCoords.u, c.left);
        EXPECT_FLOAT_EQ(quad.tl.texCoords.v, c.top);
        // One cell is 10 / 100 = 0.1 of the image wide and 10 / 20 = 0.5 high, and v grows
        // downwards.
        EXPECT_FLOAT_EQ(quad.br.texCoords.u, c.left + 0.1f);
        EXPECT_FLOAT_EQ(quad.br.texCoords.v, c.top + 0.5f);
        // The position follows the place in the text, not the cell: "A" is third and spans x 20 to
        // 30.
        const auto x = static_cast<float>(c.index * 10);
        EXPECT_EQ(quad.bl.vertices.x, x);
        EXPECT_EQ(quad.bl.vertices.y, 0.0f);
        EXPECT_EQ(quad.tr.vertices.x, x + 10);
        EXPECT_EQ(quad.tr.vertices.y, 10.0f);
    }
}

TEST_F(LabelAtlasTest, TheTextSetsSizeQuadsAndCapacity)
{
    LabelAtlas* label = labelAtlas("12", cellTexture(40, 10));
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    EXPECT_EQ(label->getQuadsToDraw(), 2);

    label->setString("0123012301");
    EXPECT_EQ(label->getString(), "0123012301");
    EXPECT_EQ(label->getContentSize(), Size(100, 10));
    EXPECT_EQ(label->getQuadsToDraw(), 10);
    // Capacity may exceed the text, so it is given a lower bound, while the quad count must match.
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 10);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 10);

    // A shorter text must lower the drawn count too, or old digits would stay on screen.
    label->setString("3");
    EXPECT_EQ(label->getContentSize(), Size(10, 10));
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = -1, Label = '3'>");
}

TEST_F(LabelAtlasTest, TheCellsAreDrawnSideBySideInOneCall)
{
    LabelAtlas* label = labelAtlas("3210", cellTexture(40, 10));
    // expectCells3210() wants the bottom-left corner here, and a label atlas is placed by that
    // corner without setting an anchor.
    label->setPosition(100, 100);
    runScene({label});
    expectCells3210();
    EXPECT_EQ(drawCallsOfNextFrame(), 1u);
}

TEST_F(LabelAtlasTest, ColourAndOpacityReachEveryQuad)
{
    LabelAtlas* label = labelAtlas("0123", cellTexture(40, 10));
    // The quads already exist, so both setters have to rewrite their colours.
    label->setColor(kiln::Color3B(200, 100, 50));
    label->setOpacity(128);
    const kiln::V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A texture without premultiplied alpha keeps the colour as it is.
        const kiln::Color4B& colour = quads[i].tr.colors;
        EXPECT_EQ(colour.r, 200);
        EXPECT_EQ(colour.g, 100);
        EXPECT_EQ(colour.b, 50);
        EXPECT_EQ(colour.a, 128);
    }
}

TEST_F(LabelAtlasTest, NoTextureNoLabel)
{
    // Keeps what the failed call prints out of the test log; the capture lasts until
    // GetCapturedStdout().
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LabelAtlas::create()->initWithString("12", nullptr, 10, 10, '0'));
    testing::internal::GetCapturedStdout();
    // An uninitialised label atlas takes text without drawing it.
    LabelAtlas* empty = LabelAtlas::create();
    empty->setString("12");
    EXPECT_EQ(empty->getString(), "12");
}

} // namespace
