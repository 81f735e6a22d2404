// The screen reader cuts what a clipping node shows to its stencil, which
// is drawn in the clipping node's own space (it has no parent): a panel's
// clipped window away from the screen's corner shows its content.
#include <gtest/gtest.h>

#include "game/foundation/GameSceneFixture.h"
#include "game/support/ScreenReader.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Layer.h"

namespace screen_reader_clip_test {

class ScreenReaderClipTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        _scene = gametest::TestScene::create();
        showScene(_scene);
    }

    kiln::Scene* _scene = nullptr;
};

TEST_F(ScreenReaderClipTest, ContentShowsWhereTheStencilLiesInTheClippingNodesSpace)
{
    // A 100 x 60 window at (400, 300), its stencil at its own origin.
    kiln::LayerColor* stencil = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 255), 100, 60);
    kiln::ClippingNode* clip = kiln::ClippingNode::create(stencil);
    clip->setPosition(400, 300);
    _scene->addChild(clip);
    kiln::LayerColor* inside = kiln::LayerColor::create(kiln::Color4B(0, 0, 255, 255), 40, 40);
    inside->setPosition(10, 10);
    clip->addChild(inside);
    kiln::LayerColor* outside = kiln::LayerColor::create(kiln::Color4B(0, 255, 0, 255), 40, 40);
    outside->setPosition(150, 10);
    clip->addChild(outside);
    frame(1.0 / 60);

    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(inside);
    ASSERT_TRUE(box.has_value());
    EXPECT_FLOAT_EQ(box->getMinX(), 410);
    EXPECT_FLOAT_EQ(box->getMinY(), 310);
    EXPECT_FLOAT_EQ(box->size.width, 40);
    EXPECT_FALSE(gametest::ScreenReader::shownBox(outside).has_value());
}

} // namespace screen_reader_clip_test
