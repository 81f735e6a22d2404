// The shop's entity and resource cells: usable, locked and unaffordable
// tiles read back from the screen, counts and their colours, the board's buy
// nodes, the "new" mark and its event, the tutorial finger.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Events/ORVEvents.h"
#include "Localisation/LocalisationManager.h"
#include "BoardScene/MWCounter.h"
#include "UI/EntityTableCell.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/ResourceEntityTableCell.h"
#include "game/uikit/ShopFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

// Fills shop and board cells with entities or resources and checks the state they report as well
// as the nodes and pixels they show. The fixture's village and profile supply the stock, gold,
// level and limits, so a test sets those first and fills the cell afterwards. Where the shop's
// cells are concerned, `building` shapes a definition and `shopCell` puts its cell on the scene,
// which reading pixels back requires. A cell works on the caller's definition itself, clearing its
// "new" flag for instance, so the definition has to stay alive as long as the cell is used.
class ShopCellsTest : public uikittest::ShopFixture {
protected:
    // A building whose picture is on the GUI sheet (small, so the tile shows
    // around it).
    static EntityDefinition building(int id, int price, int level = 0)
    {
        EntityDefinition e;
        e.id = id;
        // Type 1 is a building and type 3 a tool in these tests; currency 1 is gold, which the
        // price of 100 or 900 below is weighed against.
        e.entityType = 1;
        e.price = price;
        e.priceCurrency = 1;
        e.requiredLevel = level;
        e.graphicsName = "gui_castle_icon";
        return e;
    }

    EntityTableCell* shopCell(EntityDefinition* entity, float x)
    {
        EntityTableCell* cell = EntityTableCell::createForVillage(_village.get(), kiln::Size(127, 127), nullptr);
        EXPECT_NE(cell, nullptr);
        // Filled before it is added, so the first frame drawn already shows the entity.
        cell->SetEntity(entity);
        cell->setPosition(x, 100);
        _scene->addChild(cell, 5);
        return cell;
    }

    // The tile's fill, read back just under the cell's top edge.
    testsupport::Pixel tileColour(kiln::Node* cell)
    {
        return pixelAt(cell, kiln::Vec2(cell->getContentSize().width / 2, cell->getContentSize().height - 20));
    }

    static constexpr testsupport::Pixel kUsable{250, 240, 214, 255};
    static constexpr testsupport::Pixel kLocked{214, 204, 190, 255};
};

} // namespace

// Each case fails one condition at most, against the same level 3 and 500 gold. The tile turns
// dark for any failure, but the lock and the faded icon appear only for an entity not yet
// available, and the count changes colour only when the limit is reached.
TEST_F(ShopCellsTest, AShopCellIsUsableOnlyWhenAvailablePayableAndBelowItsLimit)
{
    _profile->Level = 3;
    _profile->Gold = 500;
    struct Case {
        const char* what;
        EntityDefinition entity;
        int owned;
        int limit; // -1: the rules hold no limits
        bool usable, lock;
        GLubyte iconOpacity;
        kiln::Color3B countColour;
    };
    const kiln::Color3B plain(243, 231, 217), full(242, 189, 47);
    // The last case costs 900 against 500 gold: too expensive, yet neither locked nor faded, so
    // that it stays apart from the level 5 building above it.
    std::vector<Case> cases{
        {"usable", building(901, 100), 1, 5, true, false, 229, plain},
        {"limit reached though affordable", building(902, 100), 2, 2, false, false, 229, full},
        {"not available yet: level", building(903, 100, 5), 0, -1, false, true, 100, plain},
        {"available but unaffordable", building(904, 900), 0, -1, false, false, 229, plain},
    };
    float x = 10;
    std::vector<EntityTableCell*> cells;
    // Each case is one of the content's buildings shaped as the case wants,
    // and the village builds it as the game does.
    loadContent();
    std::vector<EntityDefinition*> stored;
    for (const auto& [id, entity] : DefinitionsManager::getInstance()->GetEntities())
        if (entity->entityType == 1 && stored.size() < cases.size())
            stored.push_back(entity.get());
    ASSERT_EQ(stored.size(), cases.size()) << "the content has buildings";
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        const int id = stored[i]->id;
        *stored[i] = c.entity;
        // Copying the case over the definition also replaced its id. The old one must come back,
        // because the village and the definitions know the entity by it.
        stored[i]->id = id;
        // Limits from the content or from the case before would otherwise decide this one; with -1
        // no limit is set at all.
        _village->GetRules()->EntityLimits.clear();
        if (c.limit >= 0)
            _village->SetEntityLimit(id, c.limit);
        _village->AddEntity(id, c.owned);
        ASSERT_EQ(_village->GetEntityCount(id), c.owned) << c.what;
        EntityTableCell* cell = shopCell(stored[i], x);
        // A step of 140 leaves 13 points between tiles of 127, so no tile covers the spot where
        // another's colour is read.
        x += 140;
        cells.push_back(cell);
        EXPECT_EQ(cell->IsUsable(), c.usable) << c.what;
        EXPECT_EQ(cell->getChildByTag(EntityTableCell::kLockTag) != nullptr, c.lock) << c.what;
        ASSERT_NE(cell->GetIcon(), nullptr) << c.what;
        EXPECT_EQ(cell->GetIcon()->getOpacity(), c.iconOpacity) << c.what;
        ASSERT_NE(cell->GetCounterLabel(), nullptr) << c.what;
        EXPECT_EQ(cell->GetCounterLabel()->getString(), std::to_string(c.owned)) << c.what;
        EXPECT_EQ(cell->GetCounterLabel()->getColor(), c.countColour) << c.what;
        // A count of 0 is still there but drawn faint, at opacity 76.
        EXPECT_EQ(cell->GetCounterLabel()->getOpacity(), c.owned == 0 ? 76 : 255) << c.what;
        EXPECT_NE(cell->getChildByTag(EntityTableCell::kBuyNodeTag), nullptr) << c.what << ": the price icon";
    }
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(tileColour(cells[i]), cases[i].usable ? kUsable : kLocked) << cases[i].what;
}

// The picture is taller than wide, which shows which side decides. 127 * 0.9 = 114.3, and 114.3 /
// 120 = 0.9525 fits the height; the width alone would allow 1.19 and let the picture stick out.
TEST_F(ShopCellsTest, TheIconFitsNinetyPercentWhileAToolOverfills)
{
    EntityDefinition big = building(910, 10);
    big.graphicsName = "sex_male"; // 96 x 120
    EntityTableCell* cell = shopCell(&big, 10);
    EXPECT_FLOAT_EQ(cell->GetIcon()->getScaleY(), 127 * 0.9f / 120) << "fitted into 90 %";
    EXPECT_FLOAT_EQ(cell->GetIcon()->getScaleX(), 127 * 0.9f / 120) << "one scale for both axes";
    EntityDefinition tool = big;
    tool.id = 911;
    tool.entityType = 3;
    // The same cell is filled again, so the icon must be scaled anew for its new entity. As a tool
    // it is measured by its width: 139.7 / 96 = 1.455, larger than the tile on purpose.
    cell->SetEntity(&tool);
    EXPECT_FLOAT_EQ(cell->GetIcon()->getScaleX(), 127 * 1.1f / 96) << "a tool overfills its tile";
    EXPECT_EQ(cell->GetIcon()->getPosition(), kiln::Vec2(63.5f, 63.5f));
}

// With stock a board tool shows a counter, without it a badge and a button with the price. The
// price is the tool's own times the factor, rounded up: 10 * 1.5 = 15, and 3 * 1.5 = 4.5 gives 5.
TEST_F(ShopCellsTest, ABoardToolWithoutStockShowsItsBuyButtonInsteadOfACounter)
{
    DefinitionsManager::create();
    DefinitionsManager::getInstance()->board_tool_price_factor = 1.5f;
    EntityDefinition tool = building(920, 10);
    tool.entityType = 3;
    EntityDefinition free = tool;
    free.id = 921;
    // Currency -1 means that the tool has no price. Its button is still built, but stays empty,
    // and the badge is hidden.
    free.priceCurrency = -1;
    // 3 x 1.5: the purchase charges 5, the price shown is the same.
    EntityDefinition odd = building(922, 3);
    odd.entityType = 3;
    struct Case {
        const char* what;
        EntityDefinition* tool;
        int owned;
        const char* price;
    };
    for (const Case& c : {Case{"bought with coins", &tool, 0, "15"}, Case{"no currency", &free, 0, ""},
                          Case{"three in stock", &tool, 3, ""}, Case{"a price rounded up", &odd, 0, "5"}}) {
        _profile->SetToolCount(c.tool->id, c.owned);
        // A board cell takes only the village's rules, not the village. It is not put on the
        // scene, since these checks look at its nodes and draw nothing.
        EntityTableCell* cell = EntityTableCell::createForBoard(_village->GetRules(), kiln::Size(127, 127), nullptr);
        ASSERT_NE(cell, nullptr);
        cell->SetEntity(c.tool);
        EXPECT_FLOAT_EQ(cell->GetIcon()->getScale(), 0.9f) << c.what;
        // Badge and button carry the same tag, and a lookup by tag returns just one node, so the
        // children are searched in order: the badge comes first, the button second.
        std::vector<kiln::Node*> buy;
        for (kiln::Node* child : cell->getChildren())
            if (child->getTag() == EntityTableCell::kBuyNodeTag)
                buy.push_back(child);
        if (c.owned > 0) {
            EXPECT_TRUE(buy.empty()) << c.what;
            ASSERT_NE(cell->GetCounterLabel(), nullptr) << c.what;
            EXPECT_EQ(cell->GetCounterLabel()->getString(), "3");
            EXPECT_TRUE(cell->IsUsable());
            continue;
        }
        EXPECT_EQ(cell->GetCounterLabel(), nullptr) << c.what << ": no counter";
        ASSERT_EQ(buy.size(), 2u) << c.what << ": the badge and the button";
        kiln::Node* badge = buy[0];
        kiln::Node* button = buy[1];
        EXPECT_EQ(badge->isVisible(), c.tool->priceCurrency != -1) << c.what;
        if (c.tool->priceCurrency == -1) {
            EXPECT_EQ(button->getChildrenCount(), 1) << c.what << ": an empty price on an empty button";
            EXPECT_EQ(button->getChildren().at(0)->getChildrenCount(), 0) << c.what;
            continue;
        }
        EXPECT_FLOAT_EQ(button->getContentSize().width, 110.0f);
        EXPECT_EQ(button->getPosition(), kiln::Vec2(63.5f, 6));
        // The price is the button's last child, drawn over what was added before it, with the
        // label as its own first child.
        kiln::Node* price = button->getChildren().back();
        auto* label = dynamic_cast<kiln::Label*>(price->getChildren().at(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.price) << c.what << ": the price x the tool price factor 1.5, as charged";
        cell->RemoveBuyNodes();
        // One lookup is enough here: as both nodes share the tag, null means that both are gone.
        EXPECT_EQ(cell->getChildByTag(EntityTableCell::kBuyNodeTag), nullptr);
    }
}

// The "use" badge over a board tool keeps to its tile in every language the
// options offer: a longer word ("Применить") is drawn smaller.
TEST_F(ShopCellsTest, ABoardToolsUseBadgeKeepsToItsTileInEveryLanguage)
{
    DefinitionsManager::create();
    LocalisationManager::create();
    // Removes the texts when the test ends, including when an `ASSERT` leaves it early, so that no
    // later test finds this one's language.
    struct DropTexts {
        ~DropTexts() { LocalisationManager::destroyForTests(); }
    } dropTexts;
    LocalisationManager* texts = LocalisationManager::getInstance();
    EntityDefinition tool = building(920, 10);
    tool.entityType = 3;
    // The badge appears only for a tool that is out of stock.
    _profile->SetToolCount(tool.id, 0);
    const float side = 127; // the board's tool cells
    for (int language = 0; language < kSupportedLanguageCount; ++language) {
        if (!texts->IsLanguageEnabled(language))
            continue;
        // Set before the cell is made, because the cell takes its words while it is being filled.
        texts->SetLanguage(language);
        EntityTableCell* cell = EntityTableCell::createForBoard(_village->GetRules(), kiln::Size(side, side), nullptr);
        ASSERT_NE(cell, nullptr);
        cell->SetEntity(&tool);
        kiln::Node* badge = cell->getChildByTag(EntityTableCell::kBuyNodeTag);
        ASSERT_NE(badge, nullptr);
        const float left = badge->getPosition().x;
        // The badge's position is its left edge, so adding the width gives its right edge, which
        // may not pass 127.
        EXPECT_LE(left + badge->getContentSize().width, side) << texts->GetText("use_tool") << ": the badge";
    }
}

// The mark leaves in two steps: the cell forgets it and sends the event at once, while the sprite
// itself still hops away for a moment.
TEST_F(ShopCellsTest, SelectingANewEntityRemovesItsMarkOnceAndTellsTheGame)
{
    gametest::EventRecorder events({kORVEventNewMarkerRemoved});
    EntityDefinition fresh = building(930, 10);
    fresh.isNew = true;
    EntityTableCell* cell = shopCell(&fresh, 10);
    kiln::Sprite* marker = cell->GetNewMarker();
    ASSERT_NE(marker, nullptr);
    // Keeps the sprite alive after the cell has let it go, so that its parent can still be
    // checked. The `release` below gives the reference back.
    marker->retain();
    EXPECT_EQ(marker->getAnchorPoint(), kiln::Vec2(0.67f, 1));
    advance(1.0);
    EXPECT_FALSE(cell->GetSelectionBorder()->isVisible());
    cell->SetSelected(true);
    EXPECT_TRUE(cell->GetSelectionBorder()->isVisible());
    EXPECT_EQ(cell->GetNewMarker(), nullptr);
    // The flag is cleared in the definition itself, so another cell filled with this entity would
    // not show the mark again.
    EXPECT_FALSE(fresh.isNew);
    EXPECT_EQ(events.count(kORVEventNewMarkerRemoved), 1);
    advance(0.3);
    EXPECT_EQ(marker->getParent(), nullptr) << "hopped off and gone";
    marker->release();
    // Selecting again must not repeat the event: the mark and the flag are both gone by now.
    cell->SetSelected(false);
    cell->SetSelected(true);
    EXPECT_EQ(events.count(kORVEventNewMarkerRemoved), 1) << "only once";
    // The selection border reads back over the tile's edge.
    const testsupport::Pixel border = pixelAt(cell, kiln::Vec2(2.5f, 63.5f));
    EXPECT_GT(border[0], 200);
    EXPECT_GT(border[1], 170);
    // Blue tells the border from the tile beneath it: the usable fill has 214 and the locked one
    // 190, both well above 120, while red and green are high in the fills as well.
    EXPECT_LT(border[2], 120);
}

TEST_F(ShopCellsTest, TheTutorialFingerGoesAtOnceOrFadesAndNothingHappensWithoutOne)
{
    EntityDefinition plain = building(940, 10);
    EntityTableCell* cell = shopCell(&plain, 10);
    EXPECT_FALSE(cell->HasFinger());
    // Called with no finger on the cell: this must simply do nothing.
    cell->RemoveFinger(true);
    cell->addChild(kiln::Sprite::createWithSpriteFrameName("gui_plus.png"), 10, EntityTableCell::kFingerTag);
    EXPECT_TRUE(cell->HasFinger());
    cell->RemoveFinger(true);
    EXPECT_FALSE(cell->HasFinger()) << "a fading finger is no longer the cell's finger";
    // Lets the fading sprite finish before another one with a finger's tag is added.
    advance(0.3);
    cell->addChild(kiln::Sprite::createWithSpriteFrameName("gui_plus.png"), 10, EntityTableCell::kFingerTag);
    cell->RemoveFinger(false);
    EXPECT_FALSE(cell->HasFinger());
}

// Usable needs both stock and the unlocked resource; each of the last two cases lacks one. The
// castle's mark is independent of that: it shows on the locked resource because the next castle
// building asks for 10 of it.
TEST_F(ShopCellsTest, AResourceCellIsUsableWhenHeldAndAvailableAndMarksWhatTheCastleNeeds)
{
    ResourceDefinition grain;
    grain.SetId(7);
    grain.iconName = "gui_coins.png";
    CastleEntityDefinition tower;
    tower.AddRequiredResource(7, 10);
    struct Case {
        const char* what;
        int held;
        bool unlocked;
        bool castle;
        bool usable;
    };
    float x = 10;
    for (const Case& c : {Case{"held and unlocked", 5, true, false, true}, Case{"none held", 0, true, false, false},
                          Case{"held, not unlocked", 5, false, true, false}}) {
        _village->resourceQuantities[7] = c.held;
        _profile->UnlockedResources.clear();
        if (c.unlocked)
            _profile->UnlockedResources.insert(7);
        _profile->NextKingdomBuilding = c.castle ? &tower : nullptr;
        // The cell takes the village's stock and the profile's unlocked resources into account, so
        // both are set before it is filled.
        ResourceEntityTableCell* cell = ResourceEntityTableCell::create(_village.get(), kiln::Size(95, 95), true, nullptr);
        ASSERT_NE(cell, nullptr);
        cell->SetResource(&grain);
        cell->setPosition(x, 300);
        x += 110;
        _scene->addChild(cell, 5);
        EXPECT_EQ(cell->IsUsable(), c.usable) << c.what;
        EXPECT_EQ(cell->GetCounter()->GetValue(), c.held) << c.what;
        // The counter is aligned by its right edge, 10 points inside the 95-point tile, so its
        // left edge moves with the number's width.
        EXPECT_FLOAT_EQ(cell->GetCounter()->getPositionX() + cell->GetCounter()->getContentSize().width, 85.0f) << c.what;
        EXPECT_FLOAT_EQ(cell->GetIcon()->getScale(), 1.0f) << c.what << ": a small icon is never enlarged";
        EXPECT_EQ(cell->GetCastleMarker() != nullptr, c.castle) << c.what;
        EXPECT_EQ(tileColour(cell), c.usable ? kUsable : kLocked) << c.what;
        // Filled twice with the same resource to show that the old children are removed first. The
        // castle's mark is the fifth child where there is one.
        cell->SetResource(&grain);
        EXPECT_EQ(cell->getChildrenCount(), c.castle ? 5 : 4) << c.what << ": refilling replaces, never adds";
    }
    // The profile belongs to the fixture and outlives `tower`, so it must not keep the pointer.
    _profile->NextKingdomBuilding = nullptr;
}

// A caravan entity shows whether the village has its caravan; an entity
// bought with a currency alone shows that currency's price icon.
TEST_F(ShopCellsTest, CaravanAndPriceMarksFollowTheEntity)
{
    // Two sprites show the same frame when they use the same rectangle of the sheet. Anything that
    // is no sprite gives an empty rectangle, which matches no real frame.
    auto frameRect = [](kiln::Node* node) {
        auto* sprite = dynamic_cast<kiln::Sprite*>(node);
        return sprite ? sprite->getSpriteFrame()->getRect() : kiln::Rect::ZERO;
    };
    auto* frames = kiln::SpriteFrameCache::getInstance();
    EntityDefinition caravan = building(950, 10);
    caravan.effectActions.emplace_back(19, 0.0f, 0.0f);
    caravan.priceCurrency = 2;
    for (bool has : {false, true}) {
        _village->caravanPresent = has;
        EntityTableCell* cell = shopCell(&caravan, 10);
        kiln::Node* marker = nullptr;
        // The marker has no tag to ask for, so it is found by its drawing order 3; the lock is
        // left out by its tag.
        for (kiln::Node* child : cell->getChildren())
            if (child->getLocalZOrder() == 3 && child->getTag() != EntityTableCell::kLockTag)
                marker = child;
        ASSERT_NE(marker, nullptr) << has;
        EXPECT_EQ(marker->getPosition(), kiln::Vec2(6, 6));
        EXPECT_EQ(frameRect(marker),
                  frames->getSpriteFrameByName(has ? "gui_list_caravan_icon.png" : "gui_list_caravan_02_icon.png")->getRect())
            << has;
        EXPECT_EQ(frameRect(cell->getChildByTag(EntityTableCell::kBuyNodeTag)),
                  frames->getSpriteFrameByName("gui_rune_02.png")->getRect())
            << "the runes price icon";
    }
    EntityDefinition byResources = building(951, 10);
    // The gold price stays set, but a resource cost beside it is enough to drop the price icon.
    byResources.AddResourceCost(3, 2);
    EntityTableCell* cell = shopCell(&byResources, 150);
    EXPECT_EQ(cell->getChildByTag(EntityTableCell::kBuyNodeTag), nullptr) << "paid with resources: no price icon";
}

namespace shop_cells_badges {

// Of a grid of the cell's points (every second point), how many show the
// building's picture, and how many of those the badge is drawn over:
// hiding the badge changes the pixel there, and hiding the picture too
// changes it again.
struct Hidden {
    int picture = 0;
    int byBadge = 0;
};

Hidden pictureHiddenBy(EntityTableCell* cell, kiln::Node* badge, kiln::Node* picture,
                       const std::function<std::vector<testsupport::Pixel>(const std::vector<std::array<int, 2>>&)>& read)
{
    std::vector<std::array<int, 2>> points;
    const kiln::Size size = cell->getContentSize();
    // On a tile of 127 points this visits 1, 3, 5 up to 125, which is 63 * 63 = 3969 points.
    for (float y = 1; y < size.height; y += 2)
        for (float x = 1; x < size.width; x += 2) {
            // Pixels are read in whole screen coordinates, so the cell's points are converted
            // first and their fractions dropped.
            const kiln::Vec2 at = cell->convertToWorldSpace(kiln::Vec2(x, y));
            points.push_back({static_cast<int>(at.x), static_cast<int>(at.y)});
        }
    // Three readings of the same points: everything, then without the badge, then without the
    // picture too. The badge has to be hidden first, or the picture beneath it could not be seen
    // to change.
    const auto all = read(points);
    badge->setVisible(false);
    const auto noBadge = read(points);
    picture->setVisible(false);
    const auto neither = read(points);
    // Both are shown again, because the caller measures a second badge on the same cell
    // afterwards.
    picture->setVisible(true);
    badge->setVisible(true);
    Hidden hidden;
    // Stops at the shortest reading, so that a read returning fewer pixels cannot lead past its
    // end.
    for (size_t i = 0; i < points.size() && i < all.size() && i < noBadge.size() && i < neither.size(); ++i) {
        // A point belongs to the picture when hiding the picture changes it. Points under
        // something else that stays visible, such as the count while the coin is measured, do not
        // change and are not counted.
        const bool drawn = noBadge[i] != neither[i];
        hidden.picture += drawn ? 1 : 0;
        // Only points of the picture count against the badge; where it covers bare tile it hides
        // nothing.
        hidden.byBadge += drawn && all[i] != noBadge[i] ? 1 : 0;
    }
    return hidden;
}

} // namespace shop_cells_badges

// A building bought with gold alone shows its price's coin in the tile's
// corner, across from its count: a small badge that hides at most a
// twentieth of the building's picture, as the count hides little of it (at
// a button's size the coin hid a fifth of it, a whole corner).
TEST_F(ShopCellsTest, ThePriceCoinHidesLittleOfTheBuildingsPicture)
{
    // The pictures below come from this sheet, so it must be loaded before a cell asks for them by
    // name.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/buildings.plist");
    for (const char* picture : {"building_sheepfold", "building_portal", "building_granary"}) {
        SCOPED_TRACE(picture);
        EntityDefinition e = building(960, 30);
        e.graphicsName = picture;
        EntityTableCell* cell = shopCell(&e, 200);
        kiln::Node* coin = cell->getChildByTag(EntityTableCell::kBuyNodeTag);
        ASSERT_NE(coin, nullptr) << "a gold price shows its coin";
        kiln::Node* count = nullptr;
        kiln::Node* icon = nullptr;
        // Neither node has a getter used here: the count is known by its type, and the picture as
        // the child at drawing order 0 that is not such a bar.
        for (kiln::Node* child : cell->getChildren()) {
            if (dynamic_cast<MWScaleBar*>(child))
                count = child;
            if (child->getLocalZOrder() == 0 && !dynamic_cast<MWScaleBar*>(child)) // the picture
                icon = child;
        }
        ASSERT_NE(count, nullptr);
        ASSERT_NE(icon, nullptr);
        // Each reading draws a new frame, so hiding a node shows in the very next one.
        const auto read = [this](const std::vector<std::array<int, 2>>& points) { return pixelsOfNextFrame(points); };
        const shop_cells_badges::Hidden byCoin = shop_cells_badges::pictureHiddenBy(cell, coin, icon, read);
        const shop_cells_badges::Hidden byCount = shop_cells_badges::pictureHiddenBy(cell, count, icon, read);
        // Guards the limits below: with no picture points counted, 0 * 20 <= 0 would hold and
        // prove nothing.
        ASSERT_GT(byCoin.picture, 500) << "the picture fills the tile";
        EXPECT_GT(byCount.byBadge, 0) << "the count stands on the picture's corner";
        EXPECT_LE(byCount.byBadge * 20, byCount.picture);
        // A twentieth in whole numbers, without division: of 2000 picture points the coin may hide
        // 100, since 100 * 20 = 2000, but not 101.
        EXPECT_LE(byCoin.byBadge * 20, byCoin.picture)
            << "the coin hides " << byCoin.byBadge << " of the picture's " << byCoin.picture << " points";
        // The next picture's cell goes to the same place, so this one must be gone before its
        // pixels are read.
        cell->removeFromParent();
    }
}
