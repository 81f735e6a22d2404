// The first village's lessons as a new player meets them from the main
// menu: the hand over the ship (whose cargo is the camp's gold), the camp
// bought through the shop on the fields' spot, the story challenges in the
// book, then the hand on the fields; the carved signpost the camp's herald
// asks for, put up and the village named; and the lessons that wait when
// their village, popup or building is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "game/village/ShopRoad.h"

namespace {

constexpr int kShip = 120;
constexpr int kCamp = 96;
constexpr int kSignpost = 121;
constexpr int kCarvedSignpost = 169;
constexpr int kHandTag = 310;

class VillageTutorialsRoadTest : public gametest::ShopRoad {
protected:
    void TearDown() override
    {
        // The failures' messages went to the captured log too.
        const std::string log = playLog();
        if (HasFailure())
            std::cout << log;
        ShopRoad::TearDown();
    }

    // What the game logged from the menu on, when a test asked for it.
    void onMenuShown() override
    {
        if (keepPlayLog_ && !capturing_) {
            testing::internal::CaptureStdout();
            capturing_ = true;
        }
    }
    std::string playLog()
    {
        if (capturing_) {
            playLog_ += testing::internal::GetCapturedStdout();
            capturing_ = false;
        }
        return playLog_;
    }

    // The lines of the log that name a picture no loaded sheet holds.
    static std::vector<std::string> missingFrames(const std::string& log)
    {
        std::vector<std::string> missing;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("no sprite frame") != std::string::npos)
                missing.push_back(line);
        return missing;
    }

    bool keepPlayLog_ = false;
    bool capturing_ = false;
    std::string playLog_;

    // The tutorial's hand over the map, shown (faded in), or null.
    static FingerPointer* mapHand(VillageScene* village)
    {
        kiln::Node* map = village ? village->GetMapNode() : nullptr;
        if (!map)
            return nullptr;
        for (kiln::Node* child : map->getChildren())
            if (auto* hand = dynamic_cast<FingerPointer*>(child); hand && child->getTag() == kHandTag &&
                child->getOpacity() > 0)
                return hand;
        return nullptr;
    }

    // Where the hand's fingertip points, in the world.
    static kiln::Vec2 handPoint(kiln::Node* hand)
    {
        return hand->getParent()->convertToWorldSpace(hand->getPosition());
    }

    static MapSlotDefinition* slotOf(VillageScene* village, int entity)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->GetCurrentEntityId() == entity)
                return slot.get();
        return nullptr;
    }

    // Where the building is drawn (a pixel of its picture), in the world.
    static kiln::Vec2 drawnPointOf(MapSlotDefinition* slot)
    {
        kiln::Node* graphics = slot->graphics;
        const kiln::Rect box = graphics->getBoundingBox();
        for (int row = 5; row >= 1; --row)
            for (int column = 1; column <= 5; ++column) {
                const kiln::Vec2 inParent(box.origin.x + box.size.width * column / 6,
                                          box.origin.y + box.size.height * row / 6);
                const kiln::Vec2 world = graphics->getParent()->convertToWorldSpace(inParent);
                if (isNodePixelDrawnAt(graphics, graphics->convertToNodeSpace(world)))
                    return world;
            }
        ADD_FAILURE() << "no drawn pixel on slot " << slot->id;
        return graphics->convertToWorldSpace(kiln::Vec2::ZERO);
    }

    // A new player in the first village with its welcome said.
    VillageScene* newPlayersVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        letNoticesPass();
        tapAwayDialogLines();
        runFor(1.0);
        return village;
    }

    // A new player's road up to the camp: the ship's drop collected, the
    // camp bought with its gold and placed on the spot the mode marks.
    VillageScene* villageWithTheCamp()
    {
        VillageScene* village = newPlayersVillage();
        if (!village || !slotOf(village, kShip))
            return nullptr;
        letTheRewardPass(village);
        tapAt(drawnPointOf(slotOf(village, kShip)));
        runFor(2.0);
        letTheRewardPass(village);
        tapAwayDialogLines();
        buyBuilding(village, kCamp);
        MapSlotDefinition* marked = markedSlot(village);
        if (!marked || testing::Test::HasFatalFailure())
            return nullptr;
        placeOn(village, marked);
        return village->GetVillageDefinition()->GetEntityCount(kCamp) == 1 ? village : nullptr;
    }

    // The signpost's lesson as the player plays it: the carved signpost
    // bought where the bar points, put up over the plain one, tapped where
    // the hand shows, and the village named.
    void putUpTheCarvedSignpost(VillageScene* village, const std::string& name)
    {
        TutorialManager* manager = gametest::tutorials();
        ASSERT_EQ(manager->GetCurrentTutorial(), 9);
        EXPECT_FALSE(village->IsCaravanAllowed()) << "no caravan until the village has its name";
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->GetFinger(), nullptr) << "the bottom bar points at the buildings";
        MapSlotDefinition* signpost = slotOf(village, kSignpost);
        ASSERT_NE(signpost, nullptr) << "the village starts with its plain signpost";
        buyBuilding(village, kCarvedSignpost);
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
        EXPECT_EQ(manager->GetCurrentTutorial(), 9) << "bought is not yet put up";
        placeOn(village, signpost);
        EXPECT_EQ(signpost->GetCurrentEntityId(), kCarvedSignpost);
        EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCarvedSignpost), 1);
        EXPECT_EQ(bar->GetFinger(), nullptr);
        ASSERT_NE(village->GetSignpostLabel(), nullptr) << "the carved signpost carries the name";
        EXPECT_EQ(village->GetSignpostLabel()->getParent(), signpost->graphics);

        // The hand on the new signpost; a tap opens the naming popup.
        letTheRewardPass(village);
        FingerPointer* hand = mapHand(village);
        ASSERT_NE(hand, nullptr) << "the hand shows over the signpost";
        EXPECT_EQ(manager->GetCurrentTutorial(), 9) << "the name is still to come";
        tapAt(drawnPointOf(signpost));
        runFor(1.0);
        auto* naming = dynamic_cast<EnterVillageNamePopup*>(village->FindPopup(EnterVillageNamePopup::kPopupType));
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(mapHand(village), nullptr);
        EXPECT_EQ(manager->GetCurrentTutorial(), 9);
        tap(naming->GetEditBox());
        runFor(0.5);
        // The land's name for the place stands in the box; the player clears
        // it and types the village's own.
        const std::string given = naming->GetEditBox()->getText();
        EXPECT_EQ(given, "Meadowbrook");
        for (size_t i = 0; i < given.size(); ++i)
            controller_->getView()->deleteBackward();
        controller_->getView()->insertText(name);
        runFor(0.5);
        tap(naming->GetContinueButton());
        runFor(1.0);
        EXPECT_TRUE(manager->wasTutorialPlayed(9)) << "the name ends the lesson";
        EXPECT_NE(manager->GetCurrentTutorial(), 9);
        EXPECT_TRUE(village->IsCaravanAllowed());
    }

    // The lessons that follow the camp, each played as its hand leads, until
    // `stopAt` is current or none of them is left: the influence counter's,
    // the story challenges' in the book, the carved signpost's.
    void followTheLessonsAfterTheCamp(VillageScene* village, int stopAt)
    {
        TutorialManager* manager = gametest::tutorials();
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < 6; ++i) {
            letTheRewardPass(village);
            tapAwayDialogLines();
            letNoticesPass();
            const int current = manager->GetCurrentTutorial();
            if (current == stopAt)
                return;
            if (current == 46) {
                tapAt(TopBar::GetCurrent()->GetInfluenceIconWorldPosition());
                runFor(1.0);
                EXPECT_TRUE(manager->wasTutorialPlayed(46)) << "the counter's tooltip ends the influence lesson";
            } else if (current == 9) {
                putUpTheCarvedSignpost(village, "Thornbury");
                if (testing::Test::HasFatalFailure())
                    return;
            } else if (current == 42) {
                ASSERT_NE(bar->GetForcingListener(), nullptr) << "the hand leads into the book";
                tap(bar->GetAlmanacButton());
                runFor(1.0);
                auto* book = dynamic_cast<Almanac*>(village->FindPopup(17));
                ASSERT_NE(book, nullptr);
                // The book may open on the challenges' page itself (its news);
                // otherwise its hand points at that tab.
                if (book->GetCurrentMode() != kAlmanacModeChallenges) {
                    ASSERT_EQ(book->GetPointedMode(), kAlmanacModeChallenges) << "book open on " << book->GetCurrentMode();
                    ASSERT_NE(book->GetTutorialFinger(), nullptr);
                    AlmanacTab* tab = book->FindTabButton(kAlmanacModeChallenges);
                    ASSERT_NE(tab, nullptr);
                    tap(tab->GetIcon());
                    runFor(0.5);
                }
                EXPECT_EQ(book->GetTutorialFinger(), nullptr);
                tapAwayDialogLines();
                tap(book->GetCloseButton());
                runFor(1.0);
                tapAwayDialogLines();
            } else {
                return;
            }
        }
    }
};

TEST_F(VillageTutorialsRoadTest, TheShipsHandThenTheCampThenTheFieldsLeadTheNewPlayerOn)
{
    keepPlayLog_ = true;
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(manager->GetCurrentTutorial(), 1) << "the ship's lesson starts on the first visit";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), 0) << "a new player comes with no gold";

    // The hand stands over the ship; a drag of the map is no tap.
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr) << "the first village's ship lies at its jetty";
    FingerPointer* hand = mapHand(village);
    ASSERT_NE(hand, nullptr) << "the hand shows over the ship";
    const kiln::Vec2 onShip = ship->graphics->convertToWorldSpace(
        kiln::Vec2(ship->graphics->getContentSize().width / 2, ship->graphics->getContentSize().height / 2));
    EXPECT_LT(handPoint(hand).distance(onShip), 1.0f);
    dragUntilShown(ship->graphics);
    EXPECT_EQ(manager->GetCurrentTutorial(), 1) << "dragging the map over the ship is not tapping it";
    EXPECT_NE(mapHand(village), nullptr);

    letTheRewardPass(village);
    tapAt(drawnPointOf(ship));
    runFor(2.0);
    EXPECT_TRUE(manager->wasTutorialPlayed(1)) << "tapping the ship collects its drop and ends the lesson";
    EXPECT_EQ(mapHand(village), nullptr) << "the ship's hand is gone";
    EXPECT_EQ(village->GetTutorialTouchListener(), nullptr);

    // The ship's cargo pays for the camp, and the camp's lesson points at
    // the buildings at once.
    letTheRewardPass(village);
    tapAwayDialogLines();
    const int campPrice = shopEntity(kCamp)->GetPrice();
    EXPECT_GE(profile->GetCurrencyAmount(CurrencyGold), campPrice) << "the ship's drop brought the camp's gold";
    ASSERT_EQ(manager->GetCurrentTutorial(), 2) << "the camp's lesson follows the ship's";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFinger(), nullptr) << "the bottom bar points at the buildings";
    EXPECT_LT(handPoint(bar->GetFinger())
                  .distance(bar->GetBuildingsButton()->getParent()->convertToWorldSpace(
                      bar->GetBuildingsButton()->getPosition())),
              bar->GetBuildingsButton()->getBoundingBox().size.width)
        << "on the buildings button";
    ShopPopup* shop = openShop(village, bar->GetBuildingsButton());
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectEntity(shop, kCamp)) << "the shop offers the camp";
    tap(shop->GetInfoPanel()->GetBuyButton());
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(1), nullptr) << "bought, not sent to the currency offers";
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(manager->GetCurrentTutorial(), 2) << "bought is not yet built";
    MapSlotDefinition* marked = nullptr;
    for (auto& [id, slot] : village->GetLayout().slots)
        if (!marked && village->GetSlotMarker(slot.get()))
            marked = slot.get();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->spotType, 501) << "the camp rises on the fields' spot";
    tapSlot(village, marked);
    runFor(0.5);
    tapSlot(village, marked);
    runFor(4.0);
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kCamp), 1);
    EXPECT_TRUE(manager->wasTutorialPlayed(2)) << "the camp placed ends its lesson";
    EXPECT_EQ(bar->GetFinger(), nullptr);
    ASSERT_NE(village->GetMapIcon(VillageScene::kFieldsIconTag), nullptr) << "the camp keeps the way to the farm";

    // What follows, each lesson led by its hand: the influence counter's
    // (when it comes first), the story challenges' in the book, the carved
    // signpost the camp's herald asks for.
    followTheLessonsAfterTheCamp(village, TutorialManager::kNoTutorial);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(manager->wasTutorialPlayed(42));
    EXPECT_TRUE(manager->wasTutorialPlayed(9)) << "the signpost's lesson came on the way";

    // The fields' lesson: the hand on the fields icon, whose popup points
    // at its own enter button; entering the farm ends it.
    letTheRewardPass(village);
    ASSERT_EQ(manager->GetCurrentTutorial(), 3) << "the book closed, the fields' lesson follows";
    runFor(1.0);
    hand = mapHand(village);
    ASSERT_NE(hand, nullptr) << "the hand shows over the fields";
    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    ASSERT_NE(fields, nullptr);
    dragUntilShown(hand);
    EXPECT_LT(handPoint(hand).distance(fields->getParent()->convertToWorldSpace(fields->getPosition())), 1.0f);
    tapAt(handPoint(hand));
    runFor(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetFinger(), nullptr) << "the popup points at its enter button";
    tapAt(handPoint(popup->GetFinger()));
    ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
    EXPECT_TRUE(manager->wasTutorialPlayed(3));
    runFor(2.0);

    // Every picture the way showed came from a loaded sheet: the modes'
    // markers and hints, the book's challenge icons, the enter popup's page.
    EXPECT_EQ(missingFrames(playLog()), std::vector<std::string>());
}

// The ship lies at the far jetty, beyond the first screen: its hand must
// not wait there for a player who does not know to drag the map.
TEST_F(VillageTutorialsRoadTest, TheShipsHandIsBroughtOnScreenWithoutADrag)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(gametest::tutorials()->GetCurrentTutorial(), 1);
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr);
    runFor(1.0);
    FingerPointer* hand = mapHand(village);
    ASSERT_NE(hand, nullptr);
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size size = director->getVisibleSize();
    // Clear of the bars along the top and bottom edges.
    const kiln::Rect screen(origin.x + 60, origin.y + 100, size.width - 120, size.height - 200);
    const kiln::Vec2 onScreen = hand->getParent()->convertToWorldSpace(hand->getPosition());
    EXPECT_TRUE(screen.containsPoint(onScreen)) << "the hand at (" << onScreen.x << ", " << onScreen.y
                                                << ") on a screen of " << size.width << " by " << size.height;

    // And the player taps the ship where it is now shown: no drag needed.
    letTheRewardPass(village);
    const kiln::Vec2 tapped = drawnPointOf(ship);
    ASSERT_TRUE(kiln::Rect(origin.x, origin.y, size.width, size.height).containsPoint(tapped));
    tapAt(tapped);
    runFor(2.0);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(1));
}

// The ship's cargo is marked by its "!", which stands mostly above the
// ship's own picture: a new player taps the mark, and that is the tap the
// lesson asks for: its drop collected, the lesson over.
TEST_F(VillageTutorialsRoadTest, TheShipsMarkAnswersTheShipsLesson)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_EQ(manager->GetCurrentTutorial(), 1);
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr);
    runFor(1.0);
    ASSERT_TRUE(village->HasReadyMark(ship)) << "the ship's cargo is marked";
    kiln::Node* mark = ship->graphics->getChildByTag(VillageScene::kEntityIconTag);
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->isVisible());
    // The upper part of the mark, above the ship's own box.
    const kiln::Rect markBox = mark->getBoundingBox();
    const kiln::Vec2 onMark =
        ship->graphics->convertToWorldSpace(kiln::Vec2(markBox.getMidX(), markBox.getMidY() + markBox.size.height / 4));
    const kiln::Vec2 inMap = ship->graphics->getParent()->convertToNodeSpace(onMark);
    ASSERT_FALSE(ship->graphics->getBoundingBox().containsPoint(inMap)) << "the point is above the ship itself";
    const int gold = Profile::getInstance()->GetCurrencyAmount(CurrencyGold);

    letTheRewardPass(village);
    tapAt(onMark);
    runFor(2.0);
    EXPECT_TRUE(manager->wasTutorialPlayed(1)) << "a tap on the ship's mark ends the ship's lesson";
    EXPECT_EQ(mapHand(village), nullptr) << "the ship's hand is gone";
    EXPECT_FALSE(village->HasReadyMark(ship)) << "the cargo is taken";
    letTheRewardPass(village);
    EXPECT_GT(Profile::getInstance()->GetCurrencyAmount(CurrencyGold), gold) << "and its gold collected";
}

TEST_F(VillageTutorialsRoadTest, TheCampsHeraldLeadsTheNewPlayerToPutUpTheCarvedSignpostAndNameTheVillage)
{
    VillageScene* village = villageWithTheCamp();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    // The herald's line on the camp; once tapped away, the signpost's lesson
    // (after the influence counter's, when that one came first).
    letTheRewardPass(village);
    ASSERT_TRUE(gametest::dialogLineWaiting()) << "the camp's herald speaks";
    tapAwayDialogLines();
    runFor(1.0);
    // The lessons queued before it (the influence counter's, the book's)
    // come first.
    followTheLessonsAfterTheCamp(village, 9);
    ASSERT_FALSE(HasFatalFailure());
    putUpTheCarvedSignpost(village, "Thornbury");
    EXPECT_EQ(Profile::getInstance()->GetVillageName(1), "Thornbury");
    EXPECT_EQ(village->GetSignpostLabel()->getString(), "Thornbury");
    // With the carved signpost standing and the village named, the lesson
    // asked for again (unplayed) has nothing left to teach: it is over at
    // once, its finger never shown.
    gametest::resetTutorials();
    EXPECT_TRUE(manager->playTutorial(village, 9));
    EXPECT_TRUE(manager->wasTutorialPlayed(9));
    EXPECT_NE(manager->GetCurrentTutorial(), 9);
    EXPECT_TRUE(village->IsCaravanAllowed());
}

// A village never named: the carved signpost put up but never tapped, the
// player goes to the farm; the signpost's lesson holds no place on the board
// (it is handed back to the queue) and, back in the village, it is still to
// come; the name the player gives there, whoever opened the naming, ends it.
TEST_F(VillageTutorialsRoadTest, ASignpostNeverTappedBringsItsLessonBackAtTheTapInTheVillage)
{
    VillageScene* village = villageWithTheCamp();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    letTheRewardPass(village);
    tapAwayDialogLines();
    runFor(1.0);
    followTheLessonsAfterTheCamp(village, 9);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(manager->GetCurrentTutorial(), 9);
    MapSlotDefinition* signpost = slotOf(village, kSignpost);
    ASSERT_NE(signpost, nullptr);
    buyBuilding(village, kCarvedSignpost);
    placeOn(village, signpost);
    ASSERT_EQ(village->GetVillageDefinition()->GetEntityCount(kCarvedSignpost), 1);
    letTheRewardPass(village);
    ASSERT_NE(mapHand(village), nullptr) << "the hand waits over the signpost";
    EXPECT_FALSE(village->IsCaravanAllowed());

    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr) << "the player goes to the farm instead";
    runFor(2.0);
    EXPECT_NE(manager->GetCurrentTutorial(), 9) << "the lesson holds no place on the board";
    const std::vector<int> queue = manager->GetQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), 9), 1) << "handed back to the queue, once";
    closeLessonPopup(board);
    tapAwayDialogLines();
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    letNoticesPass();
    tapAwayDialogLines();
    letTheRewardPass(village);
    // The lesson is not lost: current, or waiting its turn behind the one
    // that came first (the fields').
    const std::vector<int> waiting = manager->GetQueue();
    EXPECT_TRUE(manager->GetCurrentTutorial() == 9 || std::count(waiting.begin(), waiting.end(), 9) == 1);
    EXPECT_FALSE(manager->wasTutorialPlayed(9));
    // The player taps the signpost and names the village.
    signpost = slotOf(village, kCarvedSignpost);
    ASSERT_NE(signpost, nullptr);
    dragUntilShown(signpost->graphics);
    tapAt(drawnPointOf(signpost));
    runFor(1.0);
    auto* naming = dynamic_cast<EnterVillageNamePopup*>(village->FindPopup(EnterVillageNamePopup::kPopupType));
    ASSERT_NE(naming, nullptr);
    tap(naming->GetContinueButton());
    runFor(1.0);
    EXPECT_TRUE(manager->wasTutorialPlayed(9)) << "the name given ends the lesson";
    const std::vector<int> after = manager->GetQueue();
    EXPECT_EQ(std::count(after.begin(), after.end(), 9), 0) << "and nothing of it waits";
    EXPECT_TRUE(village->IsCaravanAllowed());
}

TEST_F(VillageTutorialsRoadTest, LessonsWaitWhenTheirVillagePopupOrBuildingIsNotThere)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    // Nothing current: each request stands on its own conditions.
    gametest::resetTutorials({1, 2});
    const struct {
        int type;
        const char* missing;
    } declined[] = {
        {4, "the first fields lesson played"},
        {10, "the enter-field popup on top"},
        {29, "the enter-field or cave popup on top"},
        {31, "the third village with its hall"},
        {32, "the second village with its hall"},
        {33, "the portal on the map"},
        {34, "the enter-mine popup"},
        {41, "the third village"},
        {56, "the book's first lessons played"},
    };
    // The ship's hand of the first visit waits on; nothing is added to it.
    const size_t waiting = village->GetTutorialListenerCount();
    for (const auto& row : declined) {
        EXPECT_FALSE(manager->playTutorial(village, row.type)) << row.type << " needs " << row.missing;
        EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial) << row.type;
        EXPECT_EQ(village->GetTutorialListenerCount(), waiting) << row.type << " left nothing behind";
    }
}

TEST_F(VillageTutorialsRoadTest, TheShipsLessonStaysCurrentWhenTheGameClosesUntappedAndComesBack)
{
    VillageScene* village = newPlayersVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = gametest::tutorials();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetCurrentTutorial(), 1);
    ASSERT_NE(mapHand(village), nullptr);

    // The game closed before the ship was tapped.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    tapAwayDialogLines();
    runFor(1.0);
    EXPECT_EQ(gametest::tutorials()->GetCurrentTutorial(), 1) << "back in the village the ship's lesson starts again";
    EXPECT_NE(mapHand(village), nullptr);
}

// Once the shop buttons stop calling for the player (the last thing the
// gold could buy was bought), the fields' second lesson (type 4) puts the
// hand on the fields; entering them ends it. The shop is put away by its
// close button, whose boing cuts the tools button's pulsation short: the
// boing must not bring back a call for the player with nothing in reach.
// The second lesson follows the first: a player who has not had the first
// (nor the book's lesson that leads to it) is shown no hand, and the second
// waits its turn.
TEST_F(VillageTutorialsRoadTest, TheFieldsHandComesOnceTheShopsStopCallingForThePlayer)
{
    constexpr int kPitchfork = 1042;
    constexpr int kBookLesson = 42;
    const struct {
        bool firstFieldsLessonPlayed;
        int handsLesson;
    } cases[] = {{true, 4}, {false, TutorialManager::kNoTutorial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFieldsLessonPlayed ? "the first fields lesson played"
                                               : "the first fields lesson not played");
        // Each case is a new install.
        quit();
        gametest::forgetTheSaves();
        VillageScene* village = newPlayersVillage();
        ASSERT_NE(village, nullptr);
        // A player past every lesson but the fields' ones under test, who
        // comes back with the pitchfork's gold and nothing else to pay with.
        std::vector<int> played;
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            if (type != 4 && ((type != 3 && type != kBookLesson) || c.firstFieldsLessonPlayed))
                played.push_back(type);
        gametest::resetTutorials();
        gametest::markTutorialsPlayed(played);
        gametest::tutorials()->Save();
        Profile* profile = Profile::getInstance();
        profile->UnlockTool(kPitchfork);
        profile->AddRunes(-profile->GetCurrencyAmount(CurrencyRunes), "test");
        profile->AddGold(shopEntity(kPitchfork)->GetPrice() - profile->GetCurrencyAmount(CurrencyGold), "test");
        for (const auto& [id, count] : std::map<int, int>(village->GetVillageDefinition()->resourceQuantities))
            village->GetVillageDefinition()->SetResourceQuantity(id, 0, false, false);
        profile->SaveWithAchievements();
        village->Save();
        village = continueIntoTheVillage();
        ASSERT_NE(village, nullptr);
        profile = Profile::getInstance();
        letTheRewardPass(village);
        claimTheDailyReward(village);
        // What the day's reward brought is spent elsewhere.
        profile->AddRunes(-profile->GetCurrencyAmount(CurrencyRunes), "test");
        profile->AddGold(shopEntity(kPitchfork)->GetPrice() - profile->GetCurrencyAmount(CurrencyGold), "test");
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(village->GetVillageDefinition()->CountAllAvailableEntities(), 1)
            << "the pitchfork alone is in reach (gold " << profile->GetCurrencyAmount(CurrencyGold)
            << ", pitchforks " << village->GetVillageDefinition()->GetEntityCount(kPitchfork) << " of "
            << village->GetVillageDefinition()->GetEntityLimit(kPitchfork) << ", tools in reach "
            << village->GetVillageDefinition()->CountAvailableEntities(VillageDefinition::kTool, nullptr, true)
            << ")";
        ASSERT_TRUE(bar->IsAnyShopButtonPulsating()) << "the tools button calls for the player";
        EXPECT_NE(gametest::tutorials()->GetCurrentTutorial(), 4);

        letNoticesPass();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        ShopPopup* shop = openToolsShop(village);
        ASSERT_NE(shop, nullptr) << noticeState(village);
        ASSERT_TRUE(selectEntity(shop, kPitchfork));
        tap(shop->GetInfoPanel()->GetBuyButton());
        runFor(1.0);
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), 0);
        // The player puts the shop away; the bar boings what changed.
        ASSERT_NE(village->FindPopup(1), nullptr) << "the shop stays open after a tool is bought";
        tap(shop->GetCloseButton());
        runFor(1.5);
        ASSERT_EQ(village->FindPopup(1), nullptr);
        EXPECT_FALSE(bar->IsAnyShopButtonPulsating())
            << "castle " << BottomMenuBar::IsPulsating(bar->GetCastleButton()) << ", buildings "
            << BottomMenuBar::IsPulsating(bar->GetBuildingsButton()) << ", workers "
            << BottomMenuBar::IsPulsating(bar->GetWorkersButton()) << ", tools "
            << BottomMenuBar::IsPulsating(bar->GetToolsButton()) << ", in reach "
            << village->GetVillageDefinition()->CountAllAvailableEntities();
        ASSERT_EQ(gametest::tutorials()->GetCurrentTutorial(), c.handsLesson) << "the fields are what is left to do";
        if (!c.firstFieldsLessonPlayed) {
            const std::vector<int>& queue = gametest::tutorials()->GetQueue();
            EXPECT_NE(std::find(queue.begin(), queue.end(), 4), queue.end()) << "the second lesson waits its turn";
            EXPECT_EQ(mapHand(village), nullptr);
            continue;
        }

        FingerPointer* hand = mapHand(village);
        ASSERT_NE(hand, nullptr) << "the hand shows over the fields";
        dragUntilShown(hand);
        tapAt(handPoint(hand));
        runFor(1.0);
        auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetFinger(), nullptr);
        tapAt(handPoint(popup->GetFinger()));
        ASSERT_NE(runUntil<BoardScene>(10.0), nullptr);
        EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(4));
    }
}

} // namespace
