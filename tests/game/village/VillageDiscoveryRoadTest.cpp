// A kind a village brings (its start's action) is presented when the player
// arrives: Stonereach's nanny goat in a discovery popup on the first entry,
// the puzzle unlocked for the player; the player's tap sends it away and the
// village holds no more to present.
#include <gtest/gtest.h>

#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Sprite.h"
#include "game/support/SecondVillageRoad.h"

namespace {

constexpr int kStonereach = 3;
constexpr int kNannyGoat = 10;

class VillageDiscoveryRoadTest : public gametest::SecondVillageRoad {};

TEST_F(VillageDiscoveryRoadTest, AKindTheVillageBringsIsPresentedOnArrival)
{
    VillageScene* village = continueIntoALaterVillage(kStonereach);
    ASSERT_NE(village, nullptr);
    EXPECT_TRUE(Profile::getInstance()->IsPuzzleUnlocked(kNannyGoat)) << "the village's start unlocks it";
    PuzzleDiscoveryPopup* popup = nullptr;
    for (int i = 0; i < 60 * 10 && !popup; ++i) {
        frame();
        popup = dynamic_cast<PuzzleDiscoveryPopup*>(village->FindPopup(PuzzleDiscoveryPopup::kType));
    }
    ASSERT_NE(popup, nullptr) << "presented on arrival (" << noticeState(village) << ")";
    ASSERT_NE(popup->GetPuzzle(), nullptr);
    EXPECT_EQ(popup->GetPuzzle()->id, kNannyGoat);
    for (int i = 0; i < 60 * 10 && popup->GetState() != PuzzleDiscoveryPopup::kWaitingForTouch; ++i)
        frame();
    tap(popup->GetPuzzleSprite() ? static_cast<kiln::Node*>(popup->GetPuzzleSprite()) : popup);
    runFor(2.0);
    EXPECT_EQ(village->FindPopup(PuzzleDiscoveryPopup::kType), nullptr) << "sent away by the player's tap";
    EXPECT_TRUE(village->GetVillageDefinition()->GetPendingPuzzles().empty()) << "nothing more to present";

    // The next entry presents nothing again.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    runFor(3.0);
    EXPECT_EQ(village->FindPopup(PuzzleDiscoveryPopup::kType), nullptr);
}

} // namespace
