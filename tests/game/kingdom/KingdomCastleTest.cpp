// The castle on the kingdom map, driven on the map scene with the purse and
// the land written as each case needs them (the castle's road as a player
// meets it is KingdomJourneyRoadTest's): a piece bought in the shop is
// placed on its decoration spot with two taps, paid once and saved before
// its build is shown; the castle's tax falls due, shows its mark and is
// collected once as a drop of runes; the castle's bubble paints it; all of
// it across restarts.
#include "KingdomFixture.h"

#include "Board/BonusDrop.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Notifications/NotificationBar.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "Village/ColorTableCell.h"
#include "Village/ColorTableRow.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/PaintPopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "game/support/GameEventLog.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomCastleTest : public KingdomFixture {
protected:
    uint64_t castleTag(uint32_t kind) const { return LandLayer::CastleTaxTag(1, kind); }

    // A tap inside the spot's touch area.
    void tapDecorSpot(int spotId)
    {
        const LandDecorSpot* spot = map()->mmDecorSpots.at(spotId).get();
        tapMap(spot->mPosition + kiln::Vec2(0, 30));
    }
    int dropCount() const { return static_cast<int>(map()->mpBonusDropLayer->getChildrenCount()); }
    BonusDrop* firstDrop() const
    {
        return dynamic_cast<BonusDrop*>(map()->mpBonusDropLayer->getChildren().at(0));
    }
    // The keep's first tax drop lands and flies to the counter; the first
    // drop after the keep asks for a rating, which the player closes.
    void collectDropsAndRating()
    {
        ASSERT_EQ(dropCount(), 1);
        advance(6.0);
        ASSERT_EQ(dropCount(), 0);
        ASSERT_TRUE(mScene->ClosePopup(LandLayer::kRateGamePopup));
        advance(0.5);
    }
    void buildKeep()
    {
        buyInShop(1);
        advance(0.3);
        tapDecorSpot(1);
        tapDecorSpot(1);
    }
    // A player with gold to spare comes to the map and builds the keep; its
    // first drop and the rating question pass.
    void standTheKeep()
    {
        Profile* profile = Profile::getInstance();
        profile->SetGold(5000);
        profile->SaveWithAchievements();
        ASSERT_NE(continueToKingdom(), nullptr);
        buildKeep();
        advance(4.0);
        collectDropsAndRating();
    }
};

} // namespace

TEST_F(KingdomCastleTest, TheKeepIsPlacedPaidOnceAndStandsAcrossARestart)
{
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    gametest::EventLog log({kORVEventBuildModeEnded, kORVEventRunesCollectedFromTaxesOnKingdom});
    CastleEntityDefinition* keep = castleRecord(1);
    ASSERT_NE(keep, nullptr);
    ASSERT_GT(keep->GetBonus(), 0);

    ASSERT_NE(mScene->GetBottomMenuBar(), nullptr);
    EXPECT_TRUE(mScene->GetBottomMenuBar()->isVisible());
    EXPECT_TRUE(map()->getKingdomLabel()->isVisible());
    buyInShop(1);
    advance(0.6);
    ASSERT_EQ(map()->mbPlacingDecor, 1);
    // The name banner and the bottom bar slide away while placing.
    EXPECT_FALSE(mScene->GetBottomMenuBar()->isVisible());
    EXPECT_FALSE(map()->getKingdomLabel()->isVisible());
    // Only the castle's own spot takes the keep.
    ASSERT_EQ(map()->mmDecorMarkers.size(), 1u);
    EXPECT_EQ(map()->mmDecorMarkers.count(1), 1u);
    // A spot without a marker ignores the tap; the castle's spot previews.
    tapDecorSpot(2);
    EXPECT_EQ(map()->mpPreviewDecorSpot, nullptr);
    tapDecorSpot(1);
    ASSERT_EQ(map()->mpPreviewDecorSpot, map()->mmDecorSpots.at(1).get());
    ASSERT_NE(map()->mpPlacementPreview, nullptr);
    EXPECT_TRUE(map()->mpPlacementPreview->isVisible());
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), 1000);

    // The second tap builds: paid and saved at once, before the show.
    tapDecorSpot(1);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), 1000 - keep->GetPrice());
    EXPECT_EQ(landSave()->GetSpotCurrentDecor(1), 1);
    EXPECT_FALSE(map()->mbInteractive);
    // Taps during the show change nothing.
    tapDecorSpot(1);
    advance(4.0);
    EXPECT_TRUE(map()->mbInteractive);
    EXPECT_EQ(map()->mbPlacingDecor, 0);
    EXPECT_EQ(log.count(kORVEventBuildModeEnded), 1);
    EXPECT_TRUE(mScene->GetBottomMenuBar()->isVisible());
    EXPECT_TRUE(map()->getKingdomLabel()->isVisible());
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), 1000 - keep->GetPrice());
    ASSERT_NE(map()->getCastleEntity(), nullptr);
    EXPECT_TRUE(map()->isCastleBuilt());
    EXPECT_EQ(map()->miTaxRunes, keep->GetBonus());
    // Building pays the castle's tax at once and starts its timers.
    ASSERT_EQ(dropCount(), 1);
    EXPECT_EQ(firstDrop()->GetData()->type, kBonusDropRunes);
    EXPECT_EQ(firstDrop()->GetData()->count, keep->GetBonus());
    TimeManager* time = TimeManager::getInstance();
    EXPECT_TRUE(time->IsEventRunning(castleTag(LandLayer::kCastleTaxKind)));
    EXPECT_TRUE(time->IsEventRunning(castleTag(LandLayer::kCastleTaxSecondKind)));
    EXPECT_NEAR(time->GetRemainingTime(castleTag(LandLayer::kCastleTaxKind)), keep->GetBonusTime(1), 2);
    // The keep unlocks the tower.
    EXPECT_EQ(landSave()->UnlockedDecors.count(2), 1u);

    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    keep = castleRecord(1);
    ASSERT_NE(map()->getCastleEntity(), nullptr);
    EXPECT_EQ(map()->miTaxRunes, keep->GetBonus());
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), 1000 - keep->GetPrice());
    EXPECT_EQ(landSave()->GetDecorCount(1), 1);
    // The unpicked tax drop is still on the map.
    ASSERT_EQ(dropCount(), 1);
    const int runes = Profile::getInstance()->GetCurrencyAmount(2);
    firstDrop()->ChangeState(kBonusDropCollect);
    advance(3.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), runes + keep->GetBonus());
    EXPECT_TRUE(landSave()->BonusDrops.empty());
}

// The trophy that counts the castle's main parts (those of a fixed price)
// hears the placing's end: the keep counts once, as it is built.
TEST_F(KingdomCastleTest, TheKeepBuiltCountsForTheCastlesTrophy)
{
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    CastleEntityDefinition* keep = castleRecord(1);
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(keep->hasFixedPrice);
    AchievementManager* achievements = AchievementManager::getInstance();
    ASSERT_NE(achievements, nullptr);
    auto* trophy = new AchievementDefinition();
    trophy->id = 9164;
    trophy->type = 1064;
    trophy->parameter = -1;
    trophy->target = 3;
    trophy->category = 2;
    trophy->badgeGroup = 1;
    ASSERT_TRUE(achievements->AddAchievement(trophy));
    achievements->BuildIndexes();

    buildKeep();
    EXPECT_EQ(trophy->CurrentScore, 0) << "counted as the build ends, not at the tap";
    advance(4.0);
    EXPECT_EQ(map()->mbPlacingDecor, 0);
    EXPECT_EQ(trophy->CurrentScore, 1);
}

TEST_F(KingdomCastleTest, TheCastlesTaxFallsDueShowsItsMarkAndIsCollectedOnceAcrossARestart)
{
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    gametest::EventLog log({kORVEventRunesCollectedFromTaxesOnKingdom});
    buildKeep();
    advance(4.0);
    ASSERT_EQ(dropCount(), 1);
    collectDropsAndRating();
    ASSERT_EQ(dropCount(), 0);
    EXPECT_EQ(log.count(kORVEventRunesCollectedFromTaxesOnKingdom), 1);

    // Before it is due a tap only shows what it pays.
    tapMap(map()->getCastleEntity()->getPosition() + kiln::Vec2(0, 20));
    EXPECT_EQ(dropCount(), 0);
    EXPECT_NE(map()->mpInfoBubble, nullptr);

    TimeManager* time = TimeManager::getInstance();
    time->FinishEventNow(castleTag(LandLayer::kCastleTaxKind));
    time->Save(false);
    advance(0.2);
    EXPECT_TRUE(map()->isCastleTaxMarkVisible());
    // Due while the map was closed: the mark is there again after a restart.
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    ASSERT_TRUE(map()->isCastleTaxMarkVisible());
    time = TimeManager::getInstance();
    const int runes = Profile::getInstance()->GetCurrencyAmount(2);
    const int taxRunes = map()->miTaxRunes;
    tapMap(map()->getCastleEntity()->getPosition() + kiln::Vec2(0, 20));
    EXPECT_FALSE(map()->isCastleTaxMarkVisible());
    ASSERT_EQ(dropCount(), 1);
    EXPECT_EQ(firstDrop()->GetData()->count, taxRunes);
    EXPECT_TRUE(time->IsEventRunning(castleTag(LandLayer::kCastleTaxKind)));
    // A second tap at once pays nothing more.
    tapMap(map()->getCastleEntity()->getPosition() + kiln::Vec2(0, 20));
    EXPECT_EQ(dropCount(), 1);

    // The drop and the restarted timer were saved together.
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_FALSE(map()->isCastleTaxMarkVisible());
    EXPECT_TRUE(TimeManager::getInstance()->IsEventRunning(castleTag(LandLayer::kCastleTaxKind)));
    ASSERT_EQ(dropCount(), 1);
    firstDrop()->ChangeState(kBonusDropCollect);
    advance(3.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), runes + taxRunes);
}

TEST_F(KingdomCastleTest, ACastleStageOneResourceShortPaysNothingAndWithThemReplacesTheKeep)
{
    standTheKeep();
    Profile* profile = Profile::getInstance();
    CastleEntityDefinition* tower = castleRecord(2);
    ASSERT_FALSE(tower->requiredResources.empty());
    // One resource one short of what the tower needs.
    bool first = true;
    for (const auto& [resource, count] : tower->requiredResources) {
        profile->SetKingdomResourceQuantity(resource, first ? count - 1 : count);
        first = false;
    }
    const int gold = profile->GetCurrencyAmount(1);
    buyInShop(2);
    advance(0.3);
    ASSERT_EQ(map()->mmDecorMarkers.count(1), 1u) << "the tower goes over the keep";
    tapDecorSpot(1);
    tapDecorSpot(1);
    advance(4.0);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold);
    EXPECT_EQ(landSave()->GetSpotCurrentDecor(1), 1);
    EXPECT_EQ(map()->mbPlacingDecor, 0);

    for (const auto& [resource, count] : tower->requiredResources)
        profile->SetKingdomResourceQuantity(resource, count);
    // A piece that is no castle part costs more once built: its price is
    // the one asked now.
    const int towerPrice = tower->GetPrice();
    buyInShop(2);
    advance(0.3);
    tapDecorSpot(1);
    // The preview of an upgrade hides the piece it replaces.
    EXPECT_FALSE(map()->mmDecorEntities.at(1)->isVisible());
    tapDecorSpot(1);
    advance(4.0);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold - towerPrice);
    for (const auto& [resource, count] : tower->requiredResources)
        EXPECT_EQ(profile->GetKingdomResourceQuantity(resource), 0);
    EXPECT_EQ(landSave()->GetSpotCurrentDecor(1), 2);
    EXPECT_EQ(map()->miTaxRunes, castleRecord(1)->GetBonus() + tower->GetBonus());
    // One graphic stands on the spot.
    int onSpot = 0;
    for (kiln::Node* child : map()->getMapNode()->getChildren())
        if (dynamic_cast<EntityGraphicalRepresentation*>(child))
            ++onSpot;
    EXPECT_EQ(onSpot, 1);

    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(landSave()->GetSpotCurrentDecor(1), 2);
    EXPECT_EQ(map()->miTaxRunes, castleRecord(1)->GetBonus() + castleRecord(2)->GetBonus());
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold - towerPrice);
}

TEST_F(KingdomCastleTest, LeavingInTheMiddleOfTheBuildKeepsThePieceAndItsTaxDrop)
{
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    const int runes = Profile::getInstance()->GetCurrencyAmount(2);
    buildKeep();
    advance(0.5);
    // The back key while the hammer still swings.
    mScene->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    advance(3.0);
    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), 1000 - castleRecord(1)->GetPrice());
    EXPECT_EQ(landSave()->GetSpotCurrentDecor(1), 1);
    // The tax the build paid was gathered on the way out, or waits on the map.
    for (kiln::Node* node : map()->mpBonusDropLayer->getChildren())
        static_cast<BonusDrop*>(node)->ChangeState(kBonusDropCollect);
    advance(3.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), runes + castleRecord(1)->GetBonus());
    EXPECT_NE(map()->getCastleEntity(), nullptr);
}

TEST_F(KingdomCastleTest, TheCastleIsPaintedFromItsBubblePaidOnceAndKeepsItsColoursAcrossARestart)
{
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    buildKeep();
    advance(4.0);
    collectDropsAndRating();
    EntityGraphicalRepresentation* castle = map()->getCastleEntity();
    ASSERT_NE(castle, nullptr);
    ASSERT_EQ(map()->mvPaintableDecorEntities.size(), 1u) << "the keep takes the castle's colours";
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);

    // The castle's bubble carries a paint button; it opens the paint popup.
    tapMap(castle->getPosition() + kiln::Vec2(0, 20));
    auto* bubble = dynamic_cast<EntityBubble*>(map()->mpInfoBubble);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetButtons(), nullptr);
    ASSERT_EQ(bubble->GetButtons()->getChildrenCount(), 1u) << "paint only";
    advance(0.3);
    tapButton(bubble->GetButtons()->getChildren().at(0));
    advance(0.5);
    auto* paint = dynamic_cast<PaintPopup*>(mScene->FindPopup(12));
    ASSERT_NE(paint, nullptr);

    // The keep's paintable part is its banner (the walls' colour): a colour
    // other than the castle's, then the pay button.
    ASSERT_EQ(paint->GetPrimaryTable(), nullptr);
    ASSERT_NE(paint->GetSecondaryTable(), nullptr);
    const kiln::Color3B oldWalls = landSave()->CastleWallsColor;
    ColorTableCell* picked = nullptr;
    for (kiln::extension::TableViewCell* used : paint->GetSecondaryTable()->getCellsUsed())
        if (auto* row = dynamic_cast<ColorTableRow*>(used))
            for (ColorTableCell* cell : row->GetCells())
                if (!picked && cell->isVisible() && !cell->IsAddCell() && cell->getColor() != oldWalls)
                    picked = cell;
    ASSERT_NE(picked, nullptr);
    const kiln::Color3B walls = picked->getColor();
    const kiln::Vec2 cellAt = picked->convertToWorldSpace(
        kiln::Vec2(picked->getContentSize().width / 2, picked->getContentSize().height / 2));
    press(cellAt);
    frame();
    lift(cellAt);
    advance(0.2);
    ASSERT_TRUE(paint->GetPayButton()->isVisible());
    tapButton(paint->GetPayButton());
    advance(0.2);

    // Paid and kept at once; the keep changes colour when the paint has
    // covered it.
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold - PaintPopup::GetPaintPrice());
    EXPECT_EQ(landSave()->CastleWallsColor, walls);
    EXPECT_EQ(mScene->FindPopup(12), nullptr);
    EXPECT_NE(castle->getSecondaryColor(), walls) << "not before the animation has covered it";
    advance(1.5);
    EXPECT_EQ(castle->getSecondaryColor(), walls);
    EXPECT_EQ(castle->getPrimaryColor(), landSave()->CastleRoofColor);

    // Painted twice in a row: the later colours stay.
    const kiln::Color3B red(200, 20, 20), green(20, 200, 20), blue(20, 20, 200);
    dispatchEvent(new ORVEventBuildingPainted(red, red));
    advance(0.5);
    dispatchEvent(new ORVEventBuildingPainted(green, blue));
    advance(1.6);
    EXPECT_EQ(castle->getPrimaryColor(), green);
    EXPECT_EQ(castle->getSecondaryColor(), blue);

    restart();
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold - PaintPopup::GetPaintPrice());
    EXPECT_EQ(landSave()->CastleRoofColor, green);
    EXPECT_EQ(landSave()->CastleWallsColor, blue);
    ASSERT_NE(map()->getCastleEntity(), nullptr);
    EXPECT_EQ(map()->getCastleEntity()->getPrimaryColor(), green);
    EXPECT_EQ(map()->getCastleEntity()->getSecondaryColor(), blue);
}

// The castle's bubble pictures the stage that stands, in the castle's
// colours, inside its frame.
TEST_F(KingdomCastleTest, TheCastlesBubblePicturesTheStageStandingInItsColours)
{
    standTheKeep();
    const kiln::Color3B roof = landSave()->CastleRoofColor;
    const kiln::Color3B walls = landSave()->CastleWallsColor;

    struct Stage {
        int id;
        bool paintable;
    };
    auto pictured = [&](const Stage& stage) {
        SCOPED_TRACE(stage.id);
        EntityGraphicalRepresentation* castle = map()->getCastleEntity();
        ASSERT_NE(castle, nullptr);
        tapMap(castle->getPosition() + kiln::Vec2(0, 20));
        advance(0.3);
        auto* bubble = dynamic_cast<EntityBubble*>(map()->mpInfoBubble);
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(bubble->isVisible());
        auto* picture = dynamic_cast<EntityGraphicalRepresentation*>(bubble->GetPicture());
        ASSERT_NE(picture, nullptr) << "the castle's picture";
        EXPECT_EQ(picture->getDefinition(), castleRecord(stage.id));
        if (stage.paintable) {
            EXPECT_EQ(picture->getPrimaryColor(), roof);
            EXPECT_EQ(picture->getSecondaryColor(), walls);
        }
        // Drawn inside the bubble's box, at most the picture's size.
        kiln::Node* box = bubble->GetFrame()->getChildByTag(EntityBubble::kBoxTag);
        ASSERT_NE(box, nullptr);
        const kiln::Vec2 boxAt = box->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Rect boxOnScreen(boxAt.x, boxAt.y, box->getContentSize().width, box->getContentSize().height);
        const kiln::Size size = picture->getContentSize();
        const kiln::Vec2 low = picture->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 high = picture->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        EXPECT_GT(high.x - low.x, 10.0f);
        EXPECT_LE(std::max(high.x - low.x, high.y - low.y), EntityBubble::kCastlePictureSize + 0.5f);
        EXPECT_TRUE(boxOnScreen.containsPoint(low) && boxOnScreen.containsPoint(high));
        // The touch that ends elsewhere puts the bubble away.
        tapMap(kiln::Vec2(5, 5));
        advance(0.3);
    };
    pictured({1, castleRecord(1)->hasFixedPrice});
}

// The hint bar while a piece is placed: where it may go, then the tap that
// confirms; it goes with the placing, whichever way the placing ends.
TEST_F(KingdomCastleTest, TheHintBarGuidesThePlacingAndGoesWithIt)
{
    struct Case {
        const char* name;
        bool build;          // the confirmed spot is tapped again
        int buildModeEnded;  // events 140 posted
    };
    const Case cases[] = {{"closed from its button", false, 0}, {"built", true, 1}};
    Profile::getInstance()->SetGold(1000);
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(continueToKingdom(), nullptr);
    NotificationBar* bar = map()->mpNotificationBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getState(), NotificationBar::kHidden);
    auto firstText = [](kiln::Node* hint) {
        auto* label = hint && !hint->getChildren().empty() ? dynamic_cast<kiln::Label*>(hint->getChildren().at(0))
                                                           : nullptr;
        return label ? label->getString() : std::string();
    };
    EXPECT_EQ(firstText(map()->mpBuildHint), "Tap a");
    EXPECT_EQ(firstText(map()->mpConfirmHint), "Tap the spot again to build here");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::EventLog log({kORVEventBuildModeEnded});
        buyInShop(1);
        advance(0.6);
        ASSERT_EQ(map()->mbPlacingDecor, 1);
        EXPECT_EQ(bar->getState(), NotificationBar::kShown);
        EXPECT_EQ(bar->getLiveContent(), map()->mpBuildHint) << "where the piece may go";
        tapDecorSpot(1);
        advance(0.6);
        EXPECT_EQ(bar->getLiveContent(), map()->mpConfirmHint) << "the tap that confirms";
        if (c.build) {
            tapDecorSpot(1);
            advance(0.6);
            EXPECT_NE(bar->getState(), NotificationBar::kShown) << "the bar goes when the build starts";
            advance(4.0);
        } else {
            ASSERT_NE(bar->getCloseButton(), nullptr);
            tapButton(bar->getCloseButton());
            advance(0.6);
        }
        EXPECT_EQ(map()->mbPlacingDecor, 0);
        EXPECT_EQ(bar->getState(), NotificationBar::kHidden);
        EXPECT_EQ(log.count(kORVEventBuildModeEnded), c.buildModeEnded);
        EXPECT_TRUE(mScene->GetBottomMenuBar()->isVisible()) << "the interface comes back";
    }
}

// Whatever stage stands on the castle's spot answers a tap as the castle,
// the tower built over the keep too: before its tax is due it shows
// the castle's bubble, once due the tap pays it. A release that slides off
// the castle does nothing.
TEST_F(KingdomCastleTest, EveryStageOnTheCastlesSpotAnswersATapAsTheCastle)
{
    standTheKeep();
    Profile* profile = Profile::getInstance();
    TimeManager* time = TimeManager::getInstance();
    // A little above the foot of each stage, which the castle's spot shows whole.
    auto castleAt = [this] { return map()->getCastleEntity()->getPosition() + kiln::Vec2(0, 2); };
    auto expectCastleAnswers = [&](int stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(landSave()->GetSpotCurrentDecor(1), stage);
        // A touch that leaves the castle before it is lifted opens nothing.
        press(onScreen(castleAt()));
        frame();
        lift(onScreen(castleAt() + kiln::Vec2(0, -150)));
        frame();
        EXPECT_EQ(map()->mpInfoBubble, nullptr);
        tapMap(castleAt());
        advance(0.3);
        auto* bubble = dynamic_cast<EntityBubble*>(map()->mpInfoBubble);
        ASSERT_NE(bubble, nullptr) << "the castle's bubble";
        auto* picture = dynamic_cast<EntityGraphicalRepresentation*>(bubble->GetPicture());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getDefinition(), castleRecord(stage));
        tapMap(kiln::Vec2(5, 5));
        advance(0.3);
        time->FinishEventNow(castleTag(LandLayer::kCastleTaxKind));
        advance(0.2);
        ASSERT_TRUE(map()->isCastleTaxMarkVisible());
        tapMap(castleAt());
        EXPECT_EQ(dropCount(), 1) << "the tax is paid";
        EXPECT_FALSE(map()->isCastleTaxMarkVisible());
        advance(6.0);
        EXPECT_EQ(dropCount(), 0);
    };
    expectCastleAnswers(1);

    // The tower goes over the keep, a main part of the castle (the next one
    // once the keep stands, built with the goods the villages send it).
    CastleEntityDefinition* tower = castleRecord(2);
    ASSERT_TRUE(tower->hasFixedPrice);
    for (const auto& [resource, count] : tower->requiredResources)
        profile->SetKingdomResourceQuantity(resource, count);
    buyInShop(2);
    advance(0.3);
    tapDecorSpot(1);
    tapDecorSpot(1);
    advance(4.0);
    advance(6.0); // the tax the build paid is gathered
    ASSERT_EQ(dropCount(), 0);
    // The words the tower calls up are tapped away, as the player does.
    tapAwayDialogLines();
    expectCastleAnswers(2);
}

// The map does not scroll, so whatever the player places on a decoration
// spot must leave every village and its name readable: each piece of the
// castle is stood on every spot of its kind (as a save that placed it
// there holds it) and its picture must not cover a village's houses or
// its name.
TEST_F(KingdomCastleTest, EveryPieceOnEverySpotOfItsKindLeavesTheVillagesAndTheirNamesClear)
{
    ASSERT_NE(continueToKingdom(), nullptr);
    std::vector<const CastleEntityDefinition*> pieces;
    for (const auto& [id, piece] : DefinitionsManager::getInstance()->GetCastleEntities())
        if (piece && map()->mmDecorSpotsByType.count(piece->slotType))
            pieces.push_back(piece.get());
    ASSERT_GE(pieces.size(), 3u);
    for (const CastleEntityDefinition* piece : pieces) {
        SCOPED_TRACE(piece->id);
        std::vector<int> spots;
        for (const auto& [spotId, spot] : map()->mmDecorSpots)
            if (spot->miType == piece->slotType)
                spots.push_back(spotId);
        editLandSave([&](LandSave* save) {
            save->SpotsDecorsHistory.clear();
            for (int spot : spots)
                save->SpotsDecorsHistory[spot] = {piece->id};
        });
        ASSERT_NE(continueToKingdom(), nullptr);
        for (int spot : spots) {
            SCOPED_TRACE(spot);
            ASSERT_TRUE(map()->mmDecorEntities.count(spot)) << "the piece stands on its spot";
            const kiln::Rect stands = map()->mmDecorEntities.at(spot)->getBoundingBox();
            for (const auto& [site, label] : map()->mmVillageLabels)
                EXPECT_FALSE(stands.intersectsRect(label->getBoundingBox()))
                    << "covers the name of the village of site " << site;
            for (const auto& [site, village] : map()->mmVillages)
                EXPECT_FALSE(stands.intersectsRect(village->getBoundingBox()))
                    << "covers the houses of the village of site " << site;
        }
    }
}
