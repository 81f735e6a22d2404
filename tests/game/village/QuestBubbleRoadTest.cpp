// The quest bubble as a player past the first village meets it: Continue
// leads into the second village, where within a few seconds a walker inside
// the bubble area carries the village's current challenge; a popup takes it
// away and it comes back when the popup goes; a tap on it opens the book on
// the story challenges.
#include <gtest/gtest.h>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Challenges/ChallengeManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "UI/CustomActions.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "UI/BottomMenuBar.h"
#include "Shop/ShopPopup.h"
#include "Village/VillageEntityInfoNode.h"
#include "UI/MWButton.h"
#include "Notifications/NotificationBar.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"

namespace {

constexpr int kQuestBubbleVillage = 2;

class QuestBubbleRoadTest : public gametest::SecondVillageRoad {
protected:
    // The in-app shop's pack of free workers, and how many it takes for
    // workers of the player's own to walk the village's paths, a few at a
    // time.
    static constexpr int kWorkersPack = 13;
    static constexpr int kWorkersWanted = 20;

    // A player who finished the first village and moved on to the second,
    // where the in-app shop is open: the first village brought no free
    // workers, so the player buys them there, and Continues into the
    // village (the walkers are set out as the village loads).
    VillageScene* reachTheSecondVillageWithItsWalkers()
    {
        VillageScene* village = reachTheSecondVillage();
        if (!village)
            return nullptr;
        Profile* profile = Profile::getInstance();
        EXPECT_EQ(profile->FreeWorkers, 0) << "the first village brings no free workers";
        for (int pack = 0; pack < 12 && profile->FreeWorkers < kWorkersWanted; ++pack)
            if (!buyThePackFor(village, kWorkersPack, CurrencyGold,
                               [] { return Profile::getInstance()->FreeWorkers; }, "free workers"))
                return nullptr;
        village = settleInto(continueIntoTheVillage());
        if (village)
            letNoticesPass();
        return village;
    }

    // Frames until a walker carries the bubble, at most the seconds given.
    PathWalker* waitForBubble(WalkerLaborOffice* office, double seconds)
    {
        for (double t = 0; t < seconds && !office->GetDisplayingWalker(); t += 0.1)
            runFor(0.1);
        return office->GetDisplayingWalker();
    }
};

TEST_F(QuestBubbleRoadTest, TheSecondVillagesWalkerCarriesTheChallengeAPopupHidesItAndATapOpensTheStoryChallenges)
{
    VillageScene* village = reachTheSecondVillageWithItsWalkers();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kQuestBubbleVillage);
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    EXPECT_TRUE(office->IsChallengeDisplayEnabled()) << "on from the entry outside the first village";
    ASSERT_NE(office->GetCurrentChallenge(), nullptr) << "the village has a current challenge";
    EXPECT_EQ(office->GetCurrentChallenge(), ChallengeManager::getInstance()->GetChallengeAt(0, ChallengeCategoryStory, 2))
        << "its first story challenge, a building being open to the player";

    PathWalker* walker = waitForBubble(office, 8.0);
    ASSERT_NE(walker, nullptr) << "a walker carries the bubble within a few seconds; blocked "
                               << office->IsBlocked() << ", mode " << office->IsModeActive() << ", busy "
                               << office->GetBusyCount() << ", popup " << (village->GetTopPopup() != nullptr)
                               << ", " << noticeState(village);
    EXPECT_TRUE(walker->HasQuestBubble());
    EXPECT_TRUE(WalkerLaborOffice::isInBubbleArea(walker->getParent()->convertToWorldSpace(walker->getPosition())));
    // The bubble's parts live on the map's figure layer and follow the walker.
    ASSERT_NE(walker->GetQuestBubbleHolder(), nullptr);
    EXPECT_EQ(walker->GetQuestBubbleHolder()->getParent(), village->GetFigureLayer());
    runFor(0.5);
    if (PathWalker* still = office->GetDisplayingWalker(); still == walker && walker->HasQuestBubble()) {
        EXPECT_EQ(walker->GetQuestBubbleHolder()->getPosition(), walker->getPosition());
    }
    walker = office->GetDisplayingWalker();
    ASSERT_NE(walker, nullptr);
    kiln::Menu* icon = walker->GetQuestIconMenu();
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->getChildren().empty()) << "the challenge's icon";
    for (const char* part : {"text_bubble_tail_04.png", "tile_border_33.png", "tile_border_34.png", "tile_border_35.png"})
        EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(part), nullptr) << part;

    // A walker that reaches the end of its path takes its bubble away with
    // it; another walker gets it at a later check. The carriers are
    // followed frame by frame as they walk: one that walks out of the area
    // loses the bubble for that reason, and the next one is followed, until
    // a walk ends under the bubble (its job's sequence is over).
    {
        bool walkEnded = false;
        for (double t = 0; t < 240.0 && !walkEnded; t += 1.0 / 30) {
            PathWalker* carrier = office->GetDisplayingWalker();
            if (!carrier) {
                runFor(1.0 / 30);
                continue;
            }
            const void* walk = carrier->GetJobSequence();
            carrier->retain(); // a dismissed walker leaves the map when its walk ends
            runFor(1.0 / 30);
            walkEnded = carrier->GetJobSequence() != walk;
            if (walkEnded) {
                EXPECT_FALSE(carrier->HasQuestBubble()) << "the walk ended with the bubble over it";
                EXPECT_NE(office->GetDisplayingWalker(), carrier);
            }
            carrier->release();
        }
        ASSERT_TRUE(walkEnded) << "a carrier's walk ends within four minutes";
        walker = waitForBubble(office, 8.0);
        ASSERT_NE(walker, nullptr);
    }

    // A popup opening takes the bubble away; it returns once the popup is
    // gone. The player opens the book by the bottom bar's button and turns
    // it to the puzzlepedia, away from the story challenges the bubble's
    // tap opens below.
    ASSERT_NE(village->GetBottomMenuBar(), nullptr);
    ASSERT_NE(village->GetBottomMenuBar()->GetAlmanacButton(), nullptr);
    tap(village->GetBottomMenuBar()->GetAlmanacButton());
    runFor(0.6);
    auto* opened = dynamic_cast<Almanac*>(village->FindPopup(17));
    ASSERT_NE(opened, nullptr) << "the bar's button opens the book";
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr);
    EXPECT_FALSE(walker->HasQuestBubble());
    runFor(1.5);
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr) << "no bubble while the popup is open";
    if (opened->GetCurrentMode() == kAlmanacModeChallenges) {
        AlmanacTab* other = opened->FindTabButton(kAlmanacModePuzzlepedia);
        ASSERT_NE(other, nullptr) << "the book shows the puzzlepedia's tab";
        tap(other->GetIcon());
        runFor(0.5);
    }
    ASSERT_NE(opened->GetCurrentMode(), kAlmanacModeChallenges);
    EXPECT_TRUE(closeThePopup(village, 17));
    runFor(1.0);
    walker = waitForBubble(office, 8.0);
    ASSERT_NE(walker, nullptr) << "the bubble returns after the popup";

    // Build mode takes it away as well, until the mode ends: a building the
    // buildings shop sells for gold now, as the player finds one there.
    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr) << "the bar opens the buildings shop";
    EntityDefinition* building = nullptr;
    for (EntityDefinition* entity : village->GetVillageDefinition()->GetBuildings())
        if (entity && !entity->IsDecoration() && selectEntity(shop, entity->id) &&
            shop->GetInfoPanel()->GetBuyButton() && shop->GetInfoPanel()->GetBuyButton()->isVisible()) {
            building = entity;
            break;
        }
    ASSERT_NE(building, nullptr) << "the shop sells a building for gold";
    closeTheShop(village, shop);
    // Bought in the buildings shop (its gold from the in-app shop where
    // short): the build mode; nothing is paid until it is placed.
    ASSERT_TRUE(haveThePriceOf(village, building));
    buyBuilding(village, building->id);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    runFor(0.6);
    EXPECT_TRUE(office->IsModeActive());
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr);
    runFor(1.0);
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr) << "none while building";
    // The mode bar's close ends it.
    tap(village->GetModeBar()->getCloseButton());
    runFor(0.5);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_FALSE(office->IsModeActive());
    ASSERT_NE(waitForBubble(office, 8.0), nullptr)
        << "back after the build mode; blocked " << office->IsBlocked() << ", popup "
        << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1) << ", " << noticeState(village);

    // The tap on the icon opens the book on the story challenges (the
    // player last left it on another page).
    EXPECT_NE(Profile::getInstance()->LastAlmanacTab, kAlmanacModeChallenges);
    runFor(0.5); // the pop-in ends
    walker = office->GetDisplayingWalker();
    ASSERT_NE(walker, nullptr);
    kiln::Node* item = walker->GetQuestIconMenu()->getChildren().front();
    tap(item);
    runFor(1.0);
    EXPECT_EQ(Profile::getInstance()->LastAlmanacTab, 2);
    auto* book = dynamic_cast<Almanac*>(village->FindPopup(17));
    ASSERT_NE(book, nullptr) << "the tap opened the almanac";
    EXPECT_EQ(book->GetCurrentMode(), kAlmanacModeChallenges);
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr);
    EXPECT_TRUE(closeThePopup(village, 17));
    runFor(1.0);
}

TEST_F(QuestBubbleRoadTest, TheFirstVillageLeavesTheBubbleToTheTutorial)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    runFor(3.0);
    EXPECT_FALSE(office->IsChallengeDisplayEnabled());
    EXPECT_EQ(office->GetDisplayingWalker(), nullptr);
}

TEST_F(QuestBubbleRoadTest, TheBubbleAreaIsTheVisibleAreaLessItsMarginsWithTheEdgesInside)
{
    ASSERT_NE(start(), nullptr);
    const kiln::Vec2 origin = kiln::Director::getInstance()->getVisibleOrigin();
    const kiln::Size size = kiln::Director::getInstance()->getVisibleSize();
    const float left = origin.x + 100, right = origin.x + size.width - 100;
    const float bottom = origin.y + 50, top = origin.y + size.height - 50;
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {left, bottom, true},         {right, top, true},           {left - 0.5f, bottom, false},
        {right + 0.5f, top, false},   {left, bottom - 0.5f, false}, {right, top + 0.5f, false},
        {(left + right) / 2, (bottom + top) / 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WalkerLaborOffice::isInBubbleArea(kiln::Vec2(c.x, c.y)), c.inside) << c.x << ", " << c.y;
}

} // namespace
