// The kingdom map's lessons as a player meets them on the game's road: the
// first village finished by touches (its grass not found) and left by its
// caravan, the map's first words read and the finger pointing back at the
// grass; later, the caravan taken to the second site, the mill's village
// founded and entered, and back on the map by the top bar's arrow, the
// naming of the kingdom.
#include <utility>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandSpot.h"
#include "Notifications/DialogNotification.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "game/support/KingdomRoad.h"
#include "game/support/TutorialState.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

class KingdomTutorialRoadTest : public gametest::KingdomRoad {
protected:
    static std::vector<FingerPointer*> fingersOn(kiln::Node* node) { return gametest::fingersOn(node); }

    // The dialog lines said while the player taps them away: each line's
    // dialog and section.
    std::vector<std::pair<int, int>> tapLinesAway()
    {
        std::vector<std::pair<int, int>> said;
        for (int i = 0; i < 40; ++i) {
            runFor(0.5);
            PNManager* notices = PNManager::getInstance();
            auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
            if (line && !line->IsHidden() && !line->IsBusy()) {
                said.emplace_back(line->GetDialog() ? line->GetDialog()->GetId() : -1, line->GetSectionIndex());
                tap(line->GetBubble());
                continue;
            }
            // Lines come within a moment of the request, or not at all.
            if (!gametest::dialogLineWaiting() && (!said.empty() || i >= 4))
                break;
        }
        return said;
    }

    static TutorialManager* manager() { return TutorialManager::getInstance(); }

    static constexpr int kGrass = 159;
};

} // namespace

TEST_F(KingdomTutorialRoadTest, TheFirstFinishedVillagePointsBackAtTheGrassAndTheSecondLeadsToNamingTheKingdom)
{
    VillageScene* village = backInTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_NE(leaveByTheCaravan(village), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15);
    // The first village's words, the teaser of the next village, and the
    // way back to the grass the first village's road left unfound.
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{21, 0}, {21, 1}, {245, 0}, {248, 0}}));
    runFor(0.5);
    ASSERT_EQ(Profile::getInstance()->UnlockedPuzzles.count(kGrass), 0u) << "the grass is still to find";
    // Without the grass the first village's words end their lesson; the
    // finger points back at the first village.
    EXPECT_TRUE(manager()->wasTutorialPlayed(15));
    EXPECT_EQ(manager()->GetPlayCount(15), 1);
    const std::vector<FingerPointer*> fingers = fingersOn(map()->getMapNode());
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers.front()->getPosition(), map()->mmSpots.at(1)->getPosition());

    // Later: the caravan founds the second village, which the player enters
    // and leaves for the map; the kingdom wants a name.
    clearTheWay(kingdom());
    tapTheGround();
    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(LandLayer::kLegTime + 0.5);
    passTheStops(2);
    VillageScene* second = nameAndEnter(2);
    ASSERT_NE(second, nullptr);
    clearTheWay(second);
    tapAt(kiln::Vec2(33, kiln::Director::getInstance()->getWinSize().height - 33));
    ASSERT_NE(runUntil<KingdomScene>(15.0), nullptr) << "the top bar's arrow leads to the map";
    runFor(2.0);
    ASSERT_EQ(spotState(2), LandLayer::kSpotBuilt);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 35);
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{125, 0}}));
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_EQ(fingersOn(banner).size(), 1u);
    tapAt(middleOf(banner));
    runFor(0.5);
    auto* popup = dynamic_cast<EnterKingdomNamePopup*>(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(fingersOn(banner).front()->getOpacity(), 0) << "the finger steps aside for the popup";
    tap(popup->GetEditBox());
    for (int i = 0; i < 20; ++i)
        controller_->getView()->deleteBackward();
    controller_->getView()->insertText("Thornwald");
    tap(popup->GetContinueButton());
    runFor(1.0);
    EXPECT_TRUE(fingersOn(banner).empty());
    EXPECT_TRUE(manager()->wasTutorialPlayed(35));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
}
