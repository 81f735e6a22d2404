// Resource tiles and their buttons, and the exchange picture: the tile's
// look read back from the screen, the count in its corner, shading, the
// buttons' enabled state, and the exchange's item and counter placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/ResourceDefinition.h"
#include "BoardScene/MWCounter.h"
#include "UI/GuiHelpers.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "UI/MWScale9Node.h"
#include "game/uikit/FlatFrames.h"
#include "game/uikit/ShopFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

namespace {

// Builds resource tiles, tile buttons and exchange nodes with the Create functions and checks them
// through node properties and rendered pixels. SetUp prepares one resource definition with id 7,
// and a test unlocks it by inserting 7 into the profile's UnlockedResources before it builds a
// tile. The static helpers find a tile's counter by tag and its icon by z order, so they depend on
// the values the tile builder gives its children. Profile and scene come from the fixture and are
// shared by the cases of a test, which must therefore reset what they change.
class ResourceTilesTest : public uikittest::ShopFixture {
protected:
    void SetUp() override
    {
        uikittest::ShopFixture::SetUp();
        // Must equal the 7 the tests put into UnlockedResources; with another id the tiles would
        // count as not unlocked.
        _grain.SetId(7);
        _grain.iconName = "gui_coins.png";
    }

    // Gives null both when no child has the tag and when that child is not an MWCounter, so
    // callers assert before using it.
    static MWCounter* counterOf(kiln::Node* tile) { return dynamic_cast<MWCounter*>(tile->getChildByTag(1201)); }
    // The first child at z order 2 decides: if it is not a Sprite the result is null, and later
    // children are not tried.
    static kiln::Sprite* iconOf(kiln::Node* tile)
    {
        for (kiln::Node* child : tile->getChildren())
            if (child->getLocalZOrder() == 2)
                return dynamic_cast<kiln::Sprite*>(child);
        return nullptr;
    }

    // Buttons are expected to carry this object's address as user data, so it has to stay in place
    // for the whole test.
    ResourceDefinition _grain;
};

} // namespace

TEST_F(ResourceTilesTest, TheTileShowsTheCountUnlessLockedAndShadesWhatIsNotUnlocked)
{
    // The last three columns vary independently. With none held the tile loses its plain colour
    // but keeps its count; a resource not yet unlocked keeps the plain colour but loses the count
    // and is shaded.
    struct Case {
        const char* what;
        int count;
        bool locked, unlocked, dimmed;
        bool plainTile, countShown, shaded;
    };
    const std::vector<Case> cases{
        {"held and unlocked", 3, false, true, false, true, true, false},
        {"none held", 0, false, true, false, false, true, false},
        {"locked", 3, true, true, false, false, false, true},
        {"not yet unlocked", 3, false, false, false, true, false, true},
        {"dimmed", 3, false, true, true, true, true, false},
    };
    float x = 10;
    std::vector<MWScale9Node*> tiles;
    for (const Case& c : cases) {
        // Without the clear, the 7 inserted for an earlier case would still be there and "not yet
        // unlocked" would be tested as unlocked.
        _profile->UnlockedResources.clear();
        if (c.unlocked)
            _profile->UnlockedResources.insert(7);
        MWScale9Node* tile = CreateResourceTile(&_grain, c.count, kiln::Size(100, 100), false, c.dimmed, c.locked);
        ASSERT_NE(tile, nullptr) << c.what;
        tile->setPosition(x, 100);
        // Tiles are 100 wide, so a step of 120 leaves a gap of 20 and no tile covers the point
        // sampled on its neighbour.
        x += 120;
        _scene->addChild(tile);
        tiles.push_back(tile);
        MWCounter* counter = counterOf(tile);
        ASSERT_NE(counter, nullptr) << c.what;
        EXPECT_EQ(counter->GetValue(), c.count) << c.what;
        EXPECT_EQ(counter->isVisible(), c.countShown) << c.what;
        EXPECT_EQ(counter->getAnchorPoint(), kiln::Vec2(1, 0)) << c.what;
        // Anchor (1, 0) makes the position the counter's own lower right corner: 100 - 5 = 95
        // across and 5 up.
        EXPECT_EQ(counter->getPosition(), kiln::Vec2(95, 5)) << c.what << ": the lower right corner";
        kiln::Sprite* icon = iconOf(tile);
        ASSERT_NE(icon, nullptr) << c.what;
        EXPECT_EQ(icon->getPosition(), kiln::Vec2(50, 50)) << c.what;
        EXPECT_EQ(icon->isShaded(), c.shaded) << c.what;
        if (!c.shaded) { // shading has a look of its own
            EXPECT_EQ(icon->getOpacity(), c.dimmed ? 100 : 255) << c.what;
        }
    }
    // The colour called locked is also expected for the tile with none held. Tiles and cases share
    // an index because each pass of the loop adds exactly one tile or leaves the test.
    const testsupport::Pixel usable{250, 240, 214, 255}, locked{214, 204, 190, 255};
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(pixelAt(tiles[i], kiln::Vec2(50, 88)), cases[i].plainTile ? usable : locked) << cases[i].what;
    EXPECT_EQ(CreateResourceTile(nullptr, 1, kiln::Size(100, 100), false, false, false), nullptr);
}

TEST_F(ResourceTilesTest, TheBorderFramesTheTileThreePointsLarger)
{
    _profile->UnlockedResources.insert(7);
    MWScale9Node* tile = CreateResourceTile(&_grain, 2, kiln::Size(100, 100), true, false, false);
    ASSERT_NE(tile, nullptr);
    MWScale9Node* border = nullptr;
    // The border is recognised by z order 5; a child there of another type gives null and fails
    // the assert below.
    for (kiln::Node* child : tile->getChildren())
        if (child->getLocalZOrder() == 5)
            border = dynamic_cast<MWScale9Node*>(child);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getContentSize(), kiln::Size(103, 103));
    // The 3 extra points are split evenly: from -1.5 to 101.5 around a tile that spans 0 to 100.
    EXPECT_EQ(border->getPosition(), kiln::Vec2(-1.5f, -1.5f)) << "centred on the tile";
}

TEST_F(ResourceTilesTest, TileButtonsAreDisabledWithoutStockUnlessKeptEnabled)
{
    _profile->UnlockedResources.insert(7);
    // The rule behind the table is keepEnabled, or a count above zero that is not locked. So {0,
    // false, true} is enabled and {2, true, false} is not.
    struct Case {
        int count;
        bool locked, keepEnabled, enabled;
    };
    for (const Case& c : {Case{2, false, false, true}, Case{0, false, false, false}, Case{0, false, true, true},
                          Case{2, true, false, false}, Case{2, true, true, true}}) {
        kiln::MenuItemSprite* button = CreateResourceTileButton(&_grain, c.count, nullptr, kiln::Size(90, 90), false,
                                                                false, c.locked, c.keepEnabled);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.count << c.locked << c.keepEnabled;
        EXPECT_EQ(button->getUserData(), &_grain);
        EXPECT_FLOAT_EQ(button->getSelectedImage()->getScale(), 0.9f);
        // Built from the same case but without keepEnabled: for {0, false, true} the plain button
        // is enabled while this one is disabled.
        MWLongPressMenuItemSprite* held = CreateResourceTileLongPressButton(&_grain, c.count, nullptr, nullptr, nullptr,
                                                                            kiln::Size(90, 90), false, false, c.locked);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->isEnabled(), c.count > 0 && !c.locked) << "no keep-enabled for the long press";
        EXPECT_EQ(held->getUserData(), &_grain);
    }
}

TEST_F(ResourceTilesTest, TheExchangeHoldsBothItemsSeventyFivePointsHighWithTheirCounts)
{
    // Registered before the sprites are created by this name. Unequal sides make a scale taken
    // from the width show up: 75 / 100 is 0.75, 75 / 50 would be 1.5.
    uikittest::addFlatFrame("item_50x100.png", 50, 100);
    struct Case {
        int separator;
        int children; // two items, two counters and the separator when any
    };
    for (const Case& c : {Case{0, 5}, Case{1, 5}, Case{2, 4}}) {
        // New sprites for each pass, since a node can have one parent and the exchange takes both
        // as children.
        kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("item_50x100.png");
        kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName("item_50x100.png");
        kiln::Node* exchange = CreateExchangeNode(left, 3, right, 1, kiln::Size(300, 120), c.separator);
        ASSERT_NE(exchange, nullptr);
        EXPECT_EQ(exchange->getContentSize(), kiln::Size(300, 120));
        EXPECT_EQ(exchange->getChildrenCount(), c.children) << c.separator;
        EXPECT_FLOAT_EQ(left->getScale(), 0.75f);
        // Half the scaled width is 18.75, so the left item stands at 30.75 and the right one at
        // 269.25, both at height 72.5.
        EXPECT_EQ(left->getPosition(), kiln::Vec2(50 * 0.75f / 2 + 12, 120 - 10 - 37.5f));
        EXPECT_EQ(right->getPosition(), kiln::Vec2(300 - 50 * 0.75f / 2 - 12, 120 - 10 - 37.5f));
        for (const auto& [tag, item, count] : {std::tuple{4455, left, 3}, std::tuple{4456, right, 1}}) {
            auto* counter = dynamic_cast<MWCounter*>(exchange->getChildByTag(tag));
            ASSERT_NE(counter, nullptr) << tag;
            EXPECT_EQ(counter->GetValue(), count);
            // Item and counter are both children of the exchange, so their boxes share one
            // coordinate space and can be compared directly.
            const kiln::Rect box = counter->getBoundingBox();
            const kiln::Rect itemBox = item->getBoundingBox();
            EXPECT_FLOAT_EQ(box.getMaxX(), itemBox.getMaxX()) << tag << ": right edges meet";
            EXPECT_FLOAT_EQ(box.getMinY(), itemBox.getMinY()) << tag << ": bottom edges meet";
        }
        if (c.separator == 1) {
            kiln::Label* equals = nullptr;
            for (kiln::Node* child : exchange->getChildren())
                if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString() == "=")
                    equals = label;
            ASSERT_NE(equals, nullptr);
            // Content height ignores the label's scale, so the two are multiplied to get the
            // height as drawn.
            EXPECT_NEAR(equals->getContentSize().height * equals->getScale(), 32.0f, 0.01f);
            // 150 is the middle of the 300 width; 68 lies 8 above the middle of the 120 height.
            EXPECT_EQ(equals->getPosition(), kiln::Vec2(150, 68));
            EXPECT_EQ(equals->getColor(), kiln::Color3B(99, 63, 39));
        }
    }
}
