// Leaving the first village by the top bar's back arrow, from the main menu:
// with nothing lying on the ground the way to the kingdom starts in the same
// tap and a second tap changes nothing; with the ship's gold still in the
// air the village waits until it has landed, grants it once and only then
// goes, and the back key pressed meanwhile leaves no second time. Two ways
// out asked at once (the back arrow, the farm's entrance, twice or one
// after the other before the first has gone) leave once: one scene change,
// one leave of the village, one save of it.
#include <gtest/gtest.h>

#include <filesystem>

#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveFileOps.h"
#include "game/support/GameEventLog.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "Profile/Profile.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "game/village/ShopRoad.h"

namespace {

// The ship whose cargo (50 gold, once) is ready when the player arrives.
constexpr int kShip = 120;
constexpr int kShipsGold = 50;

// The save container's writes, seen where it reaches its name; installed
// for the life of the object.
class ContainerWrites : public SaveFileOps {
public:
    ContainerWrites() { SaveFileOps::set(this); }
    ~ContainerWrites() override { SaveFileOps::set(nullptr); }
    int rename(const char* from, const char* to) override
    {
        const int result = SaveFileOps::rename(from, to);
        if (result == 0 && std::filesystem::path(to).filename() == CloudSaveManager::SAVE_FILE_NAME)
            ++count;
        return result;
    }
    int count = 0;
};

class VillageLeaveRoadTest : public gametest::ShopRoad {
protected:
    static kiln::Scene* running() { return kiln::Director::getInstance()->getRunningScene(); }

    // The top bar's back arrow, where the screen shows it: two touches in
    // one frame, as a hasty player gives them.
    void doubleTapBack()
    {
        for (int i = 0; i < 2; ++i)
            touchOnce(backArrow());
        frame();
    }
    static kiln::Vec2 backArrow() { return kiln::Vec2(33, kiln::Director::getInstance()->getWinSize().height - 33); }
    // A touch put down and lifted between two frames.
    void touchOnce(kiln::Vec2 at)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    }

    // A tap on the building where its picture is drawn (its posts stand
    // apart: between them the finger would touch the ground).
    void tapThePicture(VillageScene* village, MapSlotDefinition* slot)
    {
        ASSERT_NE(slot->graphics, nullptr);
        dragUntilShown(slot->graphics);
        const kiln::Size size = slot->graphics->getContentSize();
        for (float y = 20; y < size.height; y += 8)
            for (float x = size.width * 0.3f; x < size.width * 0.7f; x += 8)
                if (isNodePixelDrawnAt(slot->graphics, kiln::Vec2(x, y))) {
                    tapAt(slot->graphics->convertToWorldSpace(kiln::Vec2(x, y)));
                    return;
                }
        ADD_FAILURE() << "the building is drawn";
    }

    static MapSlotDefinition* slotOf(VillageScene* village, int entity)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->GetCurrentEntityId() == entity)
                return slot.get();
        return nullptr;
    }

    // Whether the kingdom that comes stays the one running (no second
    // leave replaces it).
    void expectOneKingdom()
    {
        auto* kingdom = runUntil<KingdomScene>(15.0);
        ASSERT_NE(kingdom, nullptr) << "the back arrow leads to the kingdom";
        runFor(3.0);
        EXPECT_EQ(running(), kingdom) << "one leave, one kingdom";
    }
};

TEST_F(VillageLeaveRoadTest, WithNothingOnTheGroundTheWayStartsInTheSameTapAndASecondIsIgnored)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // The ship's cargo is collected and has landed.
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr);
    letTheRewardPass(village);
    const int before = Profile::getInstance()->Gold;
    tapThePicture(village, ship);
    letTheRewardPass(village);
    ASSERT_TRUE(village->GetBonusDrops().empty()) << "nothing lies on the ground";
    const int gold = Profile::getInstance()->Gold;
    ASSERT_EQ(gold, before + kShipsGold) << "the ship's cargo has landed";

    village->retain();
    doubleTapBack();
    EXPECT_TRUE(village->IsLeaving());
    EXPECT_NE(running(), village) << "the way to the kingdom starts at once";
    village->release();
    expectOneKingdom();
    EXPECT_EQ(Profile::getInstance()->Gold, gold);
}

TEST_F(VillageLeaveRoadTest, WithGoldInTheAirTheVillageWaitsForItAndGrantsItOnce)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    MapSlotDefinition* ship = slotOf(village, kShip);
    ASSERT_NE(ship, nullptr);
    letTheRewardPass(village);
    ASSERT_TRUE(village->GetBonusDrops().empty());
    const int gold = Profile::getInstance()->Gold;

    // The ship tapped: its gold jumps out; the player leaves at once.
    tapThePicture(village, ship);
    // (While a notice shows, the drops wait for it to go.)
    for (int i = 0; i < 600 && village->GetBonusDrops().empty(); ++i)
        frame();
    ASSERT_FALSE(village->GetBonusDrops().empty()) << "the ship's gold is in the air";
    village->retain();
    doubleTapBack();
    EXPECT_TRUE(village->IsLeaving());
    runFor(0.2);
    // The back key and the back arrow while the village waits: second
    // leaves, ignored.
    kiln::EventKeyboard key(kiln::EventKeyboard::KeyCode::KEY_BACK, false);
    kiln::Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
    runFor(0.1);
    touchOnce(backArrow());
    runFor(0.2);
    EXPECT_EQ(running(), village) << "the village waits for its gold to land";
    EXPECT_LT(Profile::getInstance()->Gold, gold + kShipsGold);
    village->release();

    expectOneKingdom();
    EXPECT_EQ(Profile::getInstance()->Gold, gold + kShipsGold) << "the gold landed once before the village went";

    // Saved with it: the next start finds it.
    quit();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold + kShipsGold);
}

// The first way asked is the one taken, and the second changes nothing:
// the village goes once (its one scene-changing event), one scene comes, and
// the leave writes the save once before the way starts.
TEST_F(VillageLeaveRoadTest, TwoLeavesAskedBeforeTheFirstHasGoneLeaveOnce)
{
    enum class Way { Kingdom, Farm };
    struct Case {
        const char* what;
        Way first, second;
    };
    const Case cases[] = {
        {"the back arrow twice in one frame", Way::Kingdom, Way::Kingdom},
        {"the farm's entrance twice in one frame", Way::Farm, Way::Farm},
        {"the farm's entrance, then the back arrow in the same frame", Way::Farm, Way::Kingdom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gametest::forgetTheSaves();
        VillageScene* village = reachTheFirstVillage();
        ASSERT_NE(village, nullptr);
        letTheRewardPass(village);
        ASSERT_TRUE(village->GetBonusDrops().empty()) << "nothing lies on the ground";
        kiln::Vec2 entrance;
        if (c.first == Way::Farm) {
            EnterFieldPopup* popup = openTheFarmsEntrance(village);
            ASSERT_NE(popup, nullptr);
            ASSERT_NE(popup->GetEnterButton(), nullptr);
            const kiln::Size size = popup->GetEnterButton()->getContentSize();
            entrance = popup->GetEnterButton()->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        }

        gametest::EventLog events({kORVEventSceneChanging, kORVEventSceneChanged});
        village->retain();
        int saves = 0;
        {
            ContainerWrites writes;
            for (Way way : {c.first, c.second})
                touchOnce(way == Way::Farm ? entrance : backArrow());
            frame();
            // Until the way has started (the writes after it wait for the
            // next scene).
            for (int i = 0; i < 60 && running() == village; ++i)
                frame();
            saves = writes.count;
        }
        EXPECT_NE(running(), village) << "the village is left";
        EXPECT_TRUE(village->IsLeaving());
        village->release();
        EXPECT_EQ(saves, 1) << "one save of the leave";

        kiln::Scene* next = nullptr;
        if (c.first == Way::Kingdom)
            next = runUntil<KingdomScene>(15.0);
        else
            next = runUntil<BoardScene>(15.0);
        ASSERT_NE(next, nullptr) << "the first way is taken";
        runFor(3.0);
        EXPECT_EQ(running(), next) << "and no second";
        EXPECT_EQ(events.count(kORVEventSceneChanging), 1) << "the village goes once";
        EXPECT_EQ(events.count(kORVEventSceneChanged), 1) << "one scene comes";
        quit();
    }
}

} // namespace
