// The entity bubble's variants on the village screen: their frame and
// arrow, the pop in and out, and the buttons of the bonus bubble opening
// the paint popup and the shop through the running scene.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/ColorDataSource.h"
#include "Village/EntityBubble.h"
#include "Village/PaintPopup.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "VillagePopupFixture.h"

namespace villagepopuptest {
namespace {

class EntityBubbleTest : public VillagePopupFixture {
protected:
    EntityBubble* place(EntityBubble* bubble, kiln::Vec2 at)
    {
        if (!bubble)
            return nullptr;
        bubble->setPosition(at);
        _villageScene->addChild(bubble, 42);
        bubble->show();
        advance(0.5);
        return bubble;
    }

    static kiln::Node* arrowOf(EntityBubble* bubble)
    {
        return bubble->GetFrame()->getChildByTag(EntityBubble::kArrowTag);
    }
    static kiln::Node* boxOf(EntityBubble* bubble) { return bubble->GetFrame()->getChildByTag(EntityBubble::kBoxTag); }
};

TEST_F(EntityBubbleTest, ATextBubbleStandsAboveOrHangsBelowItsPoint)
{
    ASSERT_NE(openVillage(), nullptr);
    for (bool pointingUp : {false, true}) {
        SCOPED_TRACE(pointingUp ? "pointing up" : "pointing down");
        EntityBubble* bubble = place(EntityBubble::create(KitText("no_influence_h1"), KitText("no_influence_t1"), pointingUp),
                                     kiln::Vec2(480, 320));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getContentSize(), kiln::Size::ZERO);
        kiln::Node* frame = bubble->GetFrame();
        kiln::Node* box = boxOf(bubble);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(arrowOf(bubble), nullptr);
        EXPECT_EQ(frame->getContentSize().height, box->getContentSize().height + 20);
        const kiln::Vec2 origin = bubble->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Rect frameBox = frame->getBoundingBox();
        if (pointingUp) {
            EXPECT_EQ(frame->getAnchorPoint(), kiln::Vec2(0.5f, 1));
            EXPECT_FLOAT_EQ(frameBox.getMaxY(), -60) << "it hangs below its origin";
            EXPECT_TRUE(static_cast<kiln::Sprite*>(arrowOf(bubble))->isFlippedY());
        } else {
            EXPECT_EQ(frame->getAnchorPoint(), kiln::Vec2(0.5f, 0));
            EXPECT_FLOAT_EQ(frameBox.getMinY(), 25) << "it stands above its origin";
            EXPECT_FLOAT_EQ(arrowOf(bubble)->getPositionY(), 0) << "the arrow at the bottom";
        }
        EXPECT_FLOAT_EQ(frameBox.getMidX(), 0);
        EXPECT_EQ(origin, kiln::Vec2(480, 320));
        if (!pointingUp) {
            kiln::Image image;
            ASSERT_TRUE(screenshot("entity_bubble.png", image));
        }
        bubble->removeFromParent();
    }
}

TEST_F(EntityBubbleTest, ShowingTwiceDoesNotRestartAndAHiddenBubbleOnlyLeaves)
{
    ASSERT_NE(openVillage(), nullptr);
    EntityBubble* bubble = place(EntityBubble::create("a", "b", false), kiln::Vec2(300, 300));
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    bubble->show();
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(bubble->getScale(), 1.0f);

    bubble->retain();
    bubble->fadeOutAndCleanup(false);
    advance(0.5);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_NE(bubble->getParent(), nullptr);
    bubble->fadeOutAndCleanup(false);
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
    bubble->fadeOutAndRemove();
    advance(0.1);
    EXPECT_EQ(bubble->getParent(), nullptr);
    bubble->release();
}

TEST_F(EntityBubbleTest, TheArrowMovesToASideAndAlongIt)
{
    ASSERT_NE(openVillage(), nullptr);
    EntityBubble* bubble = place(EntityBubble::create("a", "b", false), kiln::Vec2(300, 300));
    ASSERT_NE(bubble, nullptr);
    EntityBubble::PlaceArrow(bubble->GetFrame(), EntityBubble::kLeft);
    const kiln::Vec2 placed = arrowOf(bubble)->getPosition();
    bubble->SetArrowSide(EntityBubble::kLeft, 12);
    EXPECT_EQ(arrowOf(bubble)->getPosition(), placed + kiln::Vec2(0, 12));
    EXPECT_EQ(arrowOf(bubble)->getRotation(), 90);
    EXPECT_EQ(bubble->GetFrame()->getAnchorPoint(), kiln::Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(placed.x, boxOf(bubble)->getBoundingBox().getMinX() - 4);
}

TEST_F(EntityBubbleTest, TheBonusBubblesPaintButtonOpensThePaintPopupForItsBuilding)
{
    ASSERT_NE(openVillage(), nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    EntityDefinition* townHall = store->GetEntityDefinition(118);
    const kiln::Color3B a = store->GetColorDefinition(3)->color, b = store->GetDefaultColor(1)->color;
    EntityBubble* bubble =
        place(EntityBubble::createBonusWithButtons(townHall, a, b, 1, 1, 40, false, 125), kiln::Vec2(480, 250));
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetButtons(), nullptr);
    ASSERT_EQ(bubble->GetButtons()->getChildrenCount(), 2u) << "upgrade and paint";
    kiln::Image image;
    ASSERT_TRUE(screenshot("entity_bubble_bonus.png", image));

    auto* paint = static_cast<kiln::Node*>(bubble->GetButtons()->getChildren().at(1));
    tap(worldCentre(paint));
    advance(1.0);
    auto* popup = dynamic_cast<PaintPopup*>(_villageScene->FindPopup(12));
    ASSERT_NE(popup, nullptr) << "the paint popup for the bubble's building";
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), a);
    EXPECT_EQ(popup->GetSecondarySource()->GetSelectedColor(), b);
    _villageScene->ClosePopup(12);
    advance(1.0);

    // Only the paint button without the upgrade flag; none without a target.
    EntityBubble* paintOnly = EntityBubble::createBonusWithButtons(townHall, a, b, 0, 2, 3, true, 60);
    ASSERT_NE(paintOnly->GetButtons(), nullptr);
    EXPECT_EQ(paintOnly->GetButtons()->getChildrenCount(), 1u);
    EntityBubble* plain = EntityBubble::createBonusWithButtons(nullptr, a, b, 0, 1, 3, true, 60);
    EXPECT_EQ(plain->GetButtons(), nullptr);
}

} // namespace
} // namespace villagepopuptest
