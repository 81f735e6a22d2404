// Popup 4: the cave is entered for gold with 10 moves from the first tier.
#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterCavePopup.h"
#include "Data/MineBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Stand-ins/VillagePopupDataStandIn.h"
#include "UI/MWButton.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

class EnterCavePopupTest : public BoardSceneFixture {
protected:
    EnterCavePopup* openCave(bool finger)
    {
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(0.5);
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (_village && _village->GetRules() && _village->GetRules()->Mine)
            _village->GetRules()->Mine->EnterPrice = 30;
        _entry->TryToAddPopup(4, new VillagePopupData(0, _village, finger), false);
        advance(0.5);
        return dynamic_cast<EnterCavePopup*>(_entry->FindPopup(4));
    }
    VillageScene* _entry = nullptr;
    VillageDefinition* _village = nullptr;
};

TEST_F(EnterCavePopupTest, PaysOnceAndStartsTheMineWithTenMoves)
{
    EnterCavePopup* popup = openCave(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(_village->GetRules()->Mine, nullptr);
    _village->GetRules()->Mine->Moves = 70;
    _village->GetRules()->Mine->VisitValue = 2; // the last visit reached the third tier
    const int price = popup->GetEnterPrice();
    ASSERT_EQ(price, 30);
    Profile* profile = Profile::getInstance();
    profile->SetGold(price + 5);
    EventLog events({kORVEventMineMovesSet, kORVEventReachedMineTier});
    tap(centreOf(popup->GetEnterButton()));
    tap(centreOf(popup->GetEnterButton()));
    EXPECT_EQ(profile->Gold, 5) << "paid once, whatever the taps";
    EXPECT_EQ(events.count(kORVEventMineMovesSet), 1);
    EXPECT_EQ(events.count(kORVEventReachedMineTier), 1);
    EXPECT_EQ(_village->GetRules()->Mine->Moves, EnterCavePopup::kCaveMoves);
    EXPECT_EQ(_village->GetRules()->Mine->VisitValue, 0) << "the cave starts at the first tier";
    advance(3.0);
    auto* scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetBoardType(), 2);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMoveLimit(), EnterCavePopup::kCaveMoves);
    ASSERT_FALSE(scene->GetTimeFlowBar()->GetSeasonIds().empty());
    EXPECT_EQ(scene->GetTimeFlowBar()->GetSeasonIds().front(), 1) << "the bar's first tier is the mine's first";
}

TEST_F(EnterCavePopupTest, ShortOfGoldNothingChanges)
{
    EnterCavePopup* popup = openCave(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->GetCloseButton()->isEnabled()) << "the finger keeps the popup open";
    const int price = popup->GetEnterPrice();
    ASSERT_EQ(price, 30);
    Profile* profile = Profile::getInstance();
    profile->SetGold(price - 1);
    const int moves = _village->GetRules()->Mine->Moves;
    tap(centreOf(popup->GetEnterButton()));
    advance(0.5);
    EXPECT_EQ(profile->Gold, price - 1);
    EXPECT_FALSE(popup->HasEntered());
    EXPECT_EQ(_village->GetRules()->Mine->Moves, moves);
}

} // namespace
} // namespace boardscenetest
