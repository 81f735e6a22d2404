// The leaderboards' lessons as a new player meets them in our content: the
// second village's buildings shop sells the settlement, the building that
// carries the way to the friends (the leaderboards' building on the
// village's map). Once the player has built it, the end of the build asks
// for the leaderboards' lesson (37), whose finger leads to the settlement's
// icon and into the social book; the next entry into the village, the
// endless levelling's lesson (55) played on the first, asks for inviting
// friends (56), whose line and finger lead into the book again. Played by
// touches against the tests' own game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Data/DialogDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Social/LeaderboardPopup.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "Village/VillageScene.h"
#include "game/support/FriendsOnServerRoad.h"
#include "game/support/WorldBox.h"

namespace leaderboard_lessons_road {

constexpr int kEndlessLevelling = 55;
constexpr int kLeaderboardsLesson = 37;
constexpr int kInvitingFriends = 56;
constexpr int kInvitingFriendsDialog = 216;

class LeaderboardLessonsRoadTest : public gametest::FriendsOnServerRoad {
protected:
    static TutorialManager* lessons() { return TutorialManager::getInstance(); }
    static int current() { return lessons() ? lessons()->GetCurrentTutorial() : TutorialManager::kNoTutorial; }
    static bool played(int type) { return lessons() && lessons()->wasTutorialPlayed(type); }

    // The lines that come, read as the player reads them: the dialogs shown.
    std::vector<int> readTheLines()
    {
        std::vector<int> dialogs;
        for (int i = 0; i < 6; ++i) {
            runFor(0.5);
            auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
            if (!line)
                continue;
            if (line->GetDialog() && (dialogs.empty() || dialogs.back() != line->GetDialog()->GetId()))
                dialogs.push_back(line->GetDialog()->GetId());
            tapAwayDialogLines(3.0);
        }
        return dialogs;
    }

    // The finger stands on the settlement's icon, and the icon, touched
    // where the finger shows, opens the social book.
    LeaderboardPopup* followTheFingerIntoTheBook(VillageScene* village)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
        if (!icon) {
            ADD_FAILURE() << "the settlement shows its icon";
            return nullptr;
        }
        FingerPointer* finger = nullptr;
        for (int i = 0; i < 120 && !finger; ++i) {
            runFor(0.1);
            finger = shownFinger(village);
        }
        if (!finger) {
            ADD_FAILURE() << "a finger shows (" << noticeState(village) << ")";
            return nullptr;
        }
        // The finger stands on the map, under what the arrival shows on top
        // (an offer that waited for the lesson's line): the player answers
        // that first, and the finger is still there.
        answerPopupsAndLines(village);
        EXPECT_EQ(village->GetTopPopup(), nullptr) << "nothing left over the map";
        if (!shownFinger(village)) {
            ADD_FAILURE() << "the finger shows again once the map is clear";
            return nullptr;
        }
        dragUntilShown(icon);
        runFor(0.5);
        const kiln::Rect box = gametest::worldBox(icon);
        const kiln::Vec2 at = finger->getParent()->convertToWorldSpace(finger->getPosition());
        EXPECT_LT(std::hypot(at.x - box.getMidX(), at.y - box.getMidY()), std::max(box.size.width, box.size.height))
            << "the finger stands on the settlement's icon";
        return openBookFromTheSettlement(village);
    }
};

TEST_F(LeaderboardLessonsRoadTest, TheSettlementBuiltLeadsIntoTheBookAndTheNextEntryAsksToInviteFriends)
{
    gametest::forgetSocialServices(true);
    gametest::giveFacebookPlayer("fb-ada", "Ada", {});
    switchTheServerOn();
    VillageScene* village = reachTheSecondVillageWithTheShipsGold();
    ASSERT_NE(village, nullptr);
    EXPECT_TRUE(played(kEndlessLevelling)) << "the second village's first entry tells of endless levelling";
    EXPECT_FALSE(played(kLeaderboardsLesson));
    EXPECT_FALSE(played(kInvitingFriends)) << "no friends to invite before the settlement stands";

    // The settlement placed: the end of its build asks for the leaderboards'
    // lesson, and its finger leads into the book.
    ASSERT_NE(buildTheSettlement(village), nullptr);
    runFor(1.0);
    EXPECT_EQ(current(), kLeaderboardsLesson) << "the settlement's build asks for the leaderboards' lesson";
    LeaderboardPopup* book = followTheFingerIntoTheBook(village);
    ASSERT_NE(book, nullptr);
    runFor(1.0);
    EXPECT_TRUE(played(kLeaderboardsLesson)) << "the book opened ends it";
    readTheLines();
    ASSERT_TRUE(closeTheBook(village));
    readTheLines();
    EXPECT_FALSE(played(kInvitingFriends)) << "inviting friends waits for the next entry";

    // Started again: the entry asks to invite friends; its line, then its
    // finger into the book.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    closeTheOffers(village);
    const std::vector<int> dialogs = readTheLines();
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), kInvitingFriendsDialog), dialogs.end())
        << "the inviting friends' line";
    EXPECT_EQ(current(), kInvitingFriends);
    book = followTheFingerIntoTheBook(village);
    ASSERT_NE(book, nullptr);
    runFor(1.0);
    EXPECT_TRUE(played(kInvitingFriends)) << "the book opened ends it";
}

} // namespace leaderboard_lessons_road
