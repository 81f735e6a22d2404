// The market pane of a village resource: selling and buying as the village
// allows, a sale refused with nothing in stock or no value left, and the
// castle's stage asking for the resource: what can be sent, and what is
// still needed.
#include "VillagePopupFixture.h"

#include "BoardScene/MWCounter.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Trade/ResourceInfoNode.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "UI/PuzzleToResourceBubble.h"

using villagepopuptest::VillagePopupFixture;

namespace {

constexpr int kBarley = 1; // the tower stage asks 20 of it
constexpr int kTowerStage = 2;

// Shares one way of building the pane among the tests below. The counters grow through the pane's
// callbacks, which capture the fixture, so a pane must not be tapped after its fixture is gone.
class ResourceInfoNodeTest : public VillagePopupFixture {
protected:
    // Needs a village opened first, since it hands over _village and adds the node to
    // _villageScene. The scene keeps the pane, so a test drops it with removeFromParent and must
    // not use the pointer afterwards. Null comes back when create fails, which is why callers
    // assert on the result.
    ResourceInfoNode* pane()
    {
        ResourceDefinition* barley = DefinitionsManager::getInstance()->GetResourceDefinition(kBarley);
        ResourceInfoNode* node = ResourceInfoNode::create(
            _village, barley, [this](kiln::Ref*) { ++sold; }, [this](kiln::Ref*) { ++bought; },
            [this](kiln::Ref*) { ++sent; }, kiln::Size(330, 420));
        if (node) {
            _villageScene->addChild(node);
            node->SetTouchEnabled(true);
        }
        return node;
    }
    int sold = 0;
    int bought = 0;
    int sent = 0;
};

} // namespace

TEST_F(ResourceInfoNodeTest, SellingAndBuyingFollowTheVillagesSwitchesAndItsStock)
{
    ASSERT_NE(openVillage(1), nullptr);
    struct Case {
        const char* name;
        bool buying;
        int stock;
        int sellValue;
        bool sellable;
    };
    // The first row is the baseline, and each later row changes one thing: stock 4 to 0, value 3
    // to 0, or buying switched on. Selling needs both stock and value above zero, and buying has
    // no say in it.
    const Case cases[] = {{"selling only, in stock", false, 4, 3, true},
                          {"nothing in stock", false, 0, 3, false},
                          {"no value left", false, 4, 0, false},
                          {"buying too", true, 4, 3, true}};
    ResourceDefinition* barley = DefinitionsManager::getInstance()->GetResourceDefinition(kBarley);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switch, stock and price are set before pane() because no frame runs between building the
        // pane and checking it, so the checks see what it was built with.
        _village->resourceBuyingAllowed = c.buying;
        _village->SetResourceQuantity(kBarley, c.stock, false, false);
        // This is the same definition that pane() looks up by id, so the price set here reaches
        // the new pane.
        barley->shownMarketPrice = c.sellValue;
        ResourceInfoNode* node = pane();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetSellButton(), nullptr);
        EXPECT_EQ(node->GetSellButton()->isEnabled(), c.sellable);
        // Style 2 goes with an enabled button and 5 with a disabled one; the send button below
        // follows the same pair.
        EXPECT_EQ(node->GetSellButton()->GetStyle(), c.sellable ? 2 : 5);
        EXPECT_EQ(node->GetBuyButton() != nullptr, c.buying);
        EXPECT_EQ(node->GetBuyLabel() != nullptr, c.buying);
        EXPECT_FALSE(node->DoesCastleNeedIt());
        EXPECT_EQ(node->GetSendButton(), nullptr);
        ASSERT_NE(node->GetStockCounter(), nullptr);
        EXPECT_EQ(node->GetStockCounter()->GetValue(), c.stock);
        // The sell label and button keep these heights in every row, so the buy button has to find
        // its place beneath them at 50.
        EXPECT_EQ(node->GetSellLabel()->getPosition().y, 240);
        EXPECT_EQ(node->GetSellButton()->getPosition().y, 180);
        if (c.buying) {
            EXPECT_EQ(node->GetBuyButton()->getPosition().y, 50);
        }
        node->removeFromParent();
    }
}

TEST_F(ResourceInfoNodeTest, TheCastleStageAsksForWhatItStillNeedsUpToTheVillagesStock)
{
    ASSERT_NE(openVillage(1), nullptr);
    Profile* profile = Profile::getInstance();
    _village->resourceBuyingAllowed = true;
    // The castle's demand hangs on this stage, so it is set before any pane is built.
    profile->NextKingdomBuilding = DefinitionsManager::getInstance()->GetCastleEntityDefinition(kTowerStage);
    ASSERT_NE(profile->NextKingdomBuilding, nullptr);
    const int need = profile->NextKingdomBuilding->GetRequiredResourceCount(kBarley);
    // Keeps the first row below a stock of 12 short of the need, so that stock is the limit there.
    ASSERT_GT(need, 12);
    struct Case {
        int stock;
        int sendable;
    };
    // Sendable is the smaller of stock and need. With a need of 20, a stock of 12 sends 12, 25
    // sends 20 and 0 sends 0.
    for (const Case& c : {Case{12, 12}, Case{need + 5, need}, Case{0, 0}}) {
        SCOPED_TRACE(c.stock);
        _village->SetResourceQuantity(kBarley, c.stock, false, false);
        ResourceInfoNode* node = pane();
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->DoesCastleNeedIt());
        EXPECT_EQ(node->GetSendable(), c.sendable);
        // The button is present even with nothing to send; at stock 0 it is merely disabled.
        ASSERT_NE(node->GetSendButton(), nullptr);
        EXPECT_EQ(node->GetSendButton()->isEnabled(), c.sendable > 0);
        EXPECT_EQ(node->GetSendButton()->GetStyle(), c.sendable > 0 ? 2 : 5);
        ASSERT_NE(node->GetCastleRequiredNode(), nullptr);
        // The castle's layout stacks the pane from the buy button upwards.
        EXPECT_GT(node->GetSendButton()->getPositionY(), node->GetSellButton()->getPositionY());
        EXPECT_EQ(node->GetResourceSprite()->getScale(), 0.7f);
        node->removeFromParent();
    }
    // Once the kingdom holds all it needs, the castle asks no more.
    profile->SetKingdomResourceQuantity(kBarley, need);
    ResourceInfoNode* node = pane();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSendable(), 0);
    // The profile is reached through a singleton, so the stage is taken off it again.
    profile->NextKingdomBuilding = nullptr;
}

TEST_F(ResourceInfoNodeTest, AHeldTouchOnThePictureShowsWhichPieceYieldsTheResource)
{
    ASSERT_NE(openVillage(1), nullptr);
    ResourceInfoNode* node = pane();
    ASSERT_NE(node, nullptr);
    ResourceDefinition* barley = node->GetResource();
    ASSERT_NE(barley, nullptr);
    ASSERT_NE(DefinitionsManager::getInstance()->GetPuzzleDefinition(barley->GetSourcePuzzleId()), nullptr);
    kiln::Sprite* picture = node->GetResourceSprite();
    // The middle is taken in the picture's own coordinates and then converted, so the point stays
    // right wherever the pane stands and however the picture is scaled.
    const kiln::Vec2 at = picture->convertToWorldSpace(
        kiln::Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2));
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    frame();
    ASSERT_NE(node->GetPuzzleBubble(), nullptr);
    // The bubble hangs on the scene and not on the pane, so removing the pane's children would not
    // take it along.
    EXPECT_EQ(node->GetPuzzleBubble()->getParent(), _villageScene);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    frame();
    EXPECT_EQ(node->GetPuzzleBubble(), nullptr);
    // Away from the picture nothing shows.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at + kiln::Vec2(0, -150));
    frame();
    EXPECT_EQ(node->GetPuzzleBubble(), nullptr);
    // Ends the second touch too, so none is left held when the test finishes.
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at + kiln::Vec2(0, -150));
    frame();
}
