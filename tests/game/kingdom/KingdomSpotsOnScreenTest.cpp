// The map does not scroll, so every spot of the land must stand on the one
// screen, clear of the bars, where a finger picks it: the open sites the
// caravan is sent to, the villages entered and the barriers paid. No player
// sees every site open at once, nor every village finished with the caravan
// at every barrier: the land's save is written so here, and the map read
// from the menu's Continue. The sites a player meets after the first
// village are touched on the game's road in KingdomSitesRoadTest.
#include "KingdomFixture.h"

#include <set>

#include "Challenges/DailyRewardPopup.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "UI/MWButton.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomSpotsOnScreenTest : public KingdomFixture {
protected:
    // What a finger put down at the point picks; the touch is then
    // cancelled, as the system cancels one, so that nothing opens.
    kiln::Node* pickedAt(kiln::Vec2 at)
    {
        press(at);
        frame();
        kiln::Node* picked = map()->getTouchedNode();
        touch(&kiln::GLViewProtocol::handleTouchesCancel, at);
        frame();
        return picked;
    }

    // The node that answers for the spot as it is drawn: its barrier or its
    // village when shown, else its marker.
    kiln::Node* shownNodeOf(int spotId)
    {
        if (auto barrier = map()->mmBarriers.find(spotId);
            barrier != map()->mmBarriers.end() && barrier->second->getOpacity() == 255)
            return barrier->second;
        if (auto village = map()->mmVillages.find(spotId);
            village != map()->mmVillages.end() && village->second->getOpacity() == 255)
            return village->second;
        auto spot = map()->mmSpots.find(spotId);
        return spot == map()->mmSpots.end() ? nullptr : spot->second;
    }

    std::set<int> spotIds() const
    {
        std::set<int> ids;
        for (const auto& entry : map()->mmSpots)
            ids.insert(entry.first);
        for (const auto& entry : map()->mmVillages)
            ids.insert(entry.first);
        for (const auto& entry : map()->mmBarriers)
            ids.insert(entry.first);
        return ids;
    }
};

} // namespace

TEST_F(KingdomSpotsOnScreenTest, EverySpotOfTheLandStandsOnTheScreenWhereAFingerPicksIt)
{
    // The states in which the player taps them: every site open; then every
    // village finished and the caravan set up at every barrier, so that the
    // villages and barriers are drawn.
    struct Case {
        const char* what;
        int villageState;
        int barrierState;
    };
    const Case cases[] = {
        {"open sites", LandLayer::kSpotOpen, LandLayer::kSpotOpen},
        {"villages and barriers drawn", LandLayer::kSpotFinished, LandLayer::kSpotBuilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(true);
        ASSERT_NE(continueToKingdom(), nullptr);
        Profile::getInstance()->IsFreshStart = false;
        const std::set<int> ids = spotIds();
        ASSERT_GE(ids.size(), 5u);
        std::set<int> barriers;
        for (const auto& entry : map()->mmBarriers)
            barriers.insert(entry.first);
        finishTheFirstVillage();
        // The villages of the other sites done too, as their own ends leave
        // them, where the case finishes them.
        if (c.villageState == LandLayer::kSpotFinished) {
            for (int village : {2, 3})
                Profile::getInstance()->SetVillageStatus(village, 3);
            Profile::getInstance()->SaveWithAchievements();
        }
        editLandSave([&](LandSave* save) {
            for (int id : ids)
                save->SetSpotState(id, barriers.count(id) ? c.barrierState : c.villageState);
        });
        ASSERT_NE(continueToKingdom(), nullptr);
        tapAwayDialogLines();
        // A new day's calendar takes every touch until its reward is claimed.
        if (auto* daily = dynamic_cast<DailyRewardPopup*>(mScene->FindPopup(DailyRewardPopup::kType))) {
            tapButton(daily->GetClaimButton());
            advance(3.0);
        }
        letNoticesPass();
        tapAwayDialogLines();
        for (int id : ids) {
            SCOPED_TRACE(id);
            kiln::Node* node = shownNodeOf(id);
            ASSERT_NE(node, nullptr);
            const kiln::Rect box = node->getBoundingBox();
            const kiln::Vec2 at = node->getParent()->convertToWorldSpace(
                kiln::Vec2(box.getMidX(), box.getMidY()));
            EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < _windowWidth && at.y < _windowHeight)
                << "the middle of spot " << id << " is off the screen at " << at.x << ", " << at.y;
            EXPECT_EQ(pickedAt(at), node) << "a finger on spot " << id << " at " << at.x << ", " << at.y;
        }
    }
}
