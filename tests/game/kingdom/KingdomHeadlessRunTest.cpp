// The kingdom from marlwick2 itself, run headless with touch scripts kept
// in touch-scripts/, from saves this process's game wrote on the player's
// road (the first village finished by touches and left by its caravan): a
// player whose village tax is due continues into the kingdom, collects it,
// sends the caravan to the second village by touches on what the screen
// shows and quits while it walks; the next run finds the caravan at the
// stop it was heading for, where its arrival is heard once. A caravan on
// its last leg reaches the second village, which the player founds and
// enters; a player back on the map from the second village buys the keep
// in the shop and builds it on the map; a player in the second village
// sails from the ship's popup, enters the mine from the cave's and trades
// once at the port. After each run its save is read by a launch of this
// process: what was paid is paid once, what was given is there.
#include "Data/CastleEntityDefinition.h"
#include "Host/WallClock.h"

#include "game/support/ForgetTheSaves.h"
#include "game/support/RunTheGame.h"
#include "game/support/KingdomRoad.h"
#include "game/support/SecondVillageRoad.h"
#include "Data/VillageDefinition.h"
#include "Trade/TradePort.h"
#include "BoardScene/EnterMinePopup.h"
#include "Data/TradeOfferDefinition.h"
#include "kiln/platform/ios/FileUtilsApple.h"
#include "support/TempDir.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "kiln/platform/Image.h"

namespace {

using gametest::localDay;

// The pixels of the wagon's pale cover in the box of side 2 * half
// around (x, y) from the picture's top left.
int coverPixelsAround(const std::filesystem::path& picture, kiln::Vec2 at, int half)
{
    kiln::Image image;
    if (!image.initWithImageFile(picture.string()))
        return -1;
    int count = 0;
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
        for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
            if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
                continue;
            const unsigned char* p = image.getData() + 4 * (y * image.getWidth() + x);
            count += p[0] > 200 && p[1] > 200 && p[2] > 170;
        }
    return count;
}

} // namespace

namespace {

// A road's saves handed to a run of marlwick2 in a folder of its own, and
// the saves that run left read back by a launch of this process.
template <typename Road>
class RunFromTheRoad : public Road {
protected:
    static std::filesystem::path documents() { return kiln::FileUtilsApple::fileLocations().documentsFolder(); }

    // The game quit here, as the player quits, and its saves put where the
    // run in the folder reads them.
    void handOver(const std::filesystem::path& folder)
    {
        this->quit();
        gametest::copySaveFiles(documents(), folder / "Documents");
    }

    // What the last run in the folder saved, loaded as the game's next
    // launch loads it, up to the main menu.
    MainMenuScene* readBack(const std::filesystem::path& folder)
    {
        this->quit();
        gametest::forgetTheSaves();
        gametest::copySaveFiles(folder / "Documents", documents());
        return this->start();
    }
};

// The kingdom's road from marlwick2 itself, from where this process's game
// left it: the first village finished by touches and left by its caravan,
// and on from there as each test takes it.
class KingdomHeadlessRunTest : public RunFromTheRoad<gametest::KingdomRoad> {};

// The second village's trade port, mine and sea from marlwick2 itself: a
// player who has moved on to the second village by the caravan and brought
// home from its farm and its mine the barley and the ore the run loads and
// trades, as this process's game saved it.
class SecondVillageHeadlessRunTest : public RunFromTheRoad<gametest::SecondVillageRoad> {
protected:
    static constexpr int kBarley = 1;
};

} // namespace

TEST_F(KingdomHeadlessRunTest, ATaxIsCollectedAndTheCaravanSentByTouchesIsFoundAtItsStopAfterQuittingMidWalk)
{
    testsupport::TempDir folder("marlwick-kingdom");
    gametest::setLocale(folder.path(), "en_US");
    // The road played two hours before the host's clock: the first
    // village's tax, whose timer starts as the village is finished, is due
    // when the run starts.
    const int64_t hostNow = host::WallClock::now();
    followTheWallClockFrom(hostNow - 2 * 3600);
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    // Near midnight the run would open on a new day's calendar, which this
    // script does not answer.
    if (localDay(wallClockNow()) != localDay(hostNow))
        GTEST_SKIP() << "the road's day is not the run's: played again after two in the morning";
    // Where the first stop of the road to spot 2 stands on the screen (the
    // map is laid out alike in both processes), a little above the foot of
    // the caravan standing there, from the picture's top left.
    const kiln::Vec2 stop = toWindow(map()->getMapNode()->convertToWorldSpace(map()->getPath(1)->segments.front().start));
    const kiln::Vec2 cover(stop.x, kiln::Director::getInstance()->getOpenGLView()->getFrameSize().height - stop.y - 18);
    handOver(folder.path());

    ASSERT_EQ(gametest::runTouchScript(folder.path(), "kingdom", "7", "kingdom-sends-the-caravan.txt"), 0)
        << gametest::logOf(folder.path());
    std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"menu.png", "kingdom.png", "taxes.png", "paid.png", "bubble.png", "opened.png",
                             "travel.png", "go.png", "walking.png"})
        EXPECT_NE(log.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    EXPECT_EQ(log.find("LandLayer::onCaravanArrivedToObstacle"), std::string::npos)
        << "the run quits before the caravan arrives:\n" << log;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;
    EXPECT_LT(coverPixelsAround(folder.path() / "walking.png", cover, 15), 20) << "still on its way";
    // The village's tax was collected: its timer, due when the run began,
    // runs again for a whole period in the saves the run left, read on the
    // host's clock.
    host::WallClock::clear();
    followTheWallClockFrom(host::WallClock::now());
    ASSERT_NE(readBack(folder.path()), nullptr);
    const uint64_t tax = LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxKind);
    ASSERT_TRUE(TimeManager::getInstance()->IsEventRunning(tax)) << "the village's tax is collected:\n" << log;
    EXPECT_GT(TimeManager::getInstance()->GetRemainingTime(tax), 3000.0f);
    quit();

    ASSERT_EQ(gametest::runTouchScript(folder.path(), "kingdom", "8", "kingdom-caravan-waits-at-its-stop.txt"), 0)
        << gametest::logOf(folder.path());
    log = gametest::logOf(folder.path());
    const size_t arrived = log.find("LandLayer::onCaravanArrivedToObstacle 1");
    ASSERT_NE(arrived, std::string::npos) << "the arrival at the first stop is replayed:\n" << log;
    EXPECT_EQ(log.find("LandLayer::onCaravanArrivedToObstacle", arrived + 1), std::string::npos) << "once";
    EXPECT_GT(coverPixelsAround(folder.path() / "again.png", cover, 15), 200) << "the caravan stands at the stop";
}

TEST_F(KingdomHeadlessRunTest, TheCaravanOnItsLastLegReachesTheSecondVillageWhichIsFoundedAndEntered)
{
    testsupport::TempDir folder("marlwick-kingdom");
    gametest::setLocale(folder.path(), "en_US");
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(LandLayer::kLegTime + 0.5);
    tapAwayDialogLines();
    ASSERT_TRUE(payTheCaravansStop()) << states();
    // The last stop passed; the player quits as the caravan sets off on its
    // last leg, and the run takes the saves from there (this process plays
    // on from its next launch's menu, where nothing moves).
    tapAwayDialogLines();
    bool handedOver = false;
    ASSERT_TRUE(payTheCaravansStop([&] {
        EXPECT_EQ(landSave()->TravellingToSpot, 2) << "on its way";
        handOver(folder.path());
        handedOver = start() != nullptr;
    })) << states();
    ASSERT_TRUE(handedOver);

    ASSERT_EQ(gametest::runTouchScript(folder.path(), "kingdom", "7", "kingdom-founds-the-second-village.txt"), 0)
        << gametest::logOf(folder.path());
    const std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"menu.png", "naming.png", "village.png"})
        EXPECT_NE(log.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    EXPECT_EQ(gametest::countInLog(log, "LandLayer::onCaravanArrivedToSpot 2"), 1u) << log;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;

    // The next launch: the player is in the second village, founded once.
    ASSERT_NE(readBack(folder.path()), nullptr);
    Profile* profile = Profile::getInstance();
    EXPECT_EQ(profile->CurrentVillage, 2);
    EXPECT_EQ(profile->GetVillageStatus(2), 1);
    EXPECT_FALSE(profile->GetVillageName(2).empty()) << "the offered name was kept";
    LandSave* land = landSave();
    land->Load();
    EXPECT_EQ(land->GetSpotState(2), LandLayer::kSpotBuilt);
    EXPECT_EQ(land->TravellingToSpot, -1) << "the journey is over";
}

TEST_F(KingdomHeadlessRunTest, APieceBoughtInTheCastleShopIsBuiltOnTheMapAndPaidOnce)
{
    testsupport::TempDir folder("marlwick-kingdom");
    gametest::setLocale(folder.path(), "en_US");
    // The road played at this hour of the day before, its day's reward
    // claimed on the way: the run is the next day's launch, with the next
    // day's reward (the calendar's day turns a minute after midnight).
    const int64_t hostNow = host::WallClock::now();
    followTheWallClockFrom(hostNow - 24 * 3600);
    // The mill's village founded by the caravan and entered; back on the
    // map by the top bar's arrow, where the castle is open now, and the
    // keep's gold in the purse (bought in the in-app shop where short).
    VillageScene* mill = byTheCaravanFromTheFirstVillage(2);
    ASSERT_NE(mill, nullptr);
    clearTheWay(mill);
    ASSERT_NE(backOnTheMapByTheTopBarsArrow(), nullptr);
    const CastleEntityDefinition* keep = DefinitionsManager::getInstance()->GetCastleEntityDefinition(1);
    ASSERT_EQ(keep->priceCurrency, CurrencyGold);
    ASSERT_TRUE(haveThePriceOf(kingdom(), keep));
    clearTheWay(kingdom());
    // A road that crossed midnight, or a run in the minutes after it (the
    // calendar's day turns at one minute past), would not meet the next
    // day's reward this script claims.
    if (localDay(wallClockNow()) != localDay(hostNow) - 1 || localDay(hostNow - 180) != localDay(hostNow))
        GTEST_SKIP() << "the road's day is not the day before the run's: played again away from midnight";
    // Its price as the shop asks it before anything stands.
    const int price = keep->GetPrice();
    const int gold = Profile::getInstance()->GetCurrencyAmount(CurrencyGold);
    handOver(folder.path());

    ASSERT_EQ(gametest::runTouchScript(folder.path(), "kingdom", "7", "kingdom-builds-the-keep.txt"), 0)
        << gametest::logOf(folder.path());
    const std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"menu.png", "kingdom.png", "reward.png", "line.png", "map.png", "shop.png", "placing.png",
                             "preview.png", "built.png"})
        EXPECT_NE(log.find(std::string("screenshot saved to ") + shot), std::string::npos) << shot;
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;

    // The next launch: the second day's gold given once, the keep paid once
    // and standing on the castle's spot.
    MainMenuScene* menu = readBack(folder.path());
    ASSERT_NE(menu, nullptr);
    const std::vector<DailyRewardDefinition*> days = DefinitionsManager::getInstance()->GetDailyRewardDefinitions();
    ASSERT_GE(days.size(), 2u);
    ASSERT_EQ(days[1]->currency, CurrencyGold);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyGold), gold + days[1]->amount - price);
    LandSave* land = landSave();
    land->Load();
    EXPECT_EQ(land->GetDecorCount(1), 1);
    EXPECT_EQ(land->GetSpotCurrentDecor(1), 1);
    ASSERT_NE(continueFromTheMenu<KingdomScene>(menu), nullptr);
    EXPECT_NE(map()->getCastleEntity(), nullptr) << "drawn on the map";
}

TEST_F(SecondVillageHeadlessRunTest, TheSeaAndTheMineAreEnteredThroughTheirPopupsAndThePortTradesOnce)
{
    testsupport::TempDir folder("marlwick-kingdom");
    gametest::setLocale(folder.path(), "en_US");
    // Reached by the caravan, then come back to once: what a returning
    // player is shown on the way in answered, as the script expects.
    ASSERT_NE(reachTheSecondVillage(), nullptr);
    VillageScene* village = settleInto(continueIntoTheVillage());
    ASSERT_NE(village, nullptr);
    VillageDefinition* home = village->GetVillageDefinition();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->GetId(), 2);
    ASSERT_NE(home->Mine(), nullptr);
    ASSERT_NE(home->Sea(), nullptr);
    TradePort* port = home->GetTradePort();
    ASSERT_NE(port, nullptr);
    // The village holds what the port's first offer priced in goods asks,
    // barley for the ship's farm box and an ore for its isles box.
    const TradeOfferDefinition* wanted = nullptr;
    for (const TradeOfferDefinition* offer : port->GetCurrentOffers())
        if (!wanted && offer->CostKind == TradePort::kVillageResourcePrice)
            wanted = offer;
    ASSERT_NE(wanted, nullptr);
    ASSERT_EQ(wanted->CostId, kBarley) << "the script trades barley for gold";
    ASSERT_EQ(wanted->RewardId, CurrencyGold);
    // What the village asks first answered as the player answers it; then
    // a barley for the ship and the offer's barley brought home from the
    // village's farm, and an ore from its mine, by chains (the cave's gold
    // earned or bought as the player gets it).
    village = dynamic_cast<VillageScene*>(answerTheVillage());
    ASSERT_NE(village, nullptr);
    const int ore = bringCargo(village, 1 + wanted->CostAmount, 1);
    ASSERT_NE(ore, 0) << "the farm's barley and the mine's ore in store";
    ASSERT_NE(village, nullptr);
    const int barley = home->GetResourceQuantity(kBarley);
    const int ores = home->GetResourceQuantity(ore);
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    const int wantedId = wanted->Id;
    const int cost = wanted->CostAmount;
    const int reward = wanted->RewardAmount;
    const int cave = home->Mine()->EnterPrice;
    handOver(folder.path());

    ASSERT_EQ(gametest::runTouchScript(folder.path(), "kingdom", "7", "kingdom-second-village-sails-mines-trades.txt"), 0)
        << gametest::logOf(folder.path());
    const std::string log = gametest::logOf(folder.path());
    for (const char* shot : {"menu.png", "village.png", "ship.png", "isles.png", "farm-goods.png", "loaded.png",
                             "sea.png", "leave-sea.png", "cave.png", "mine.png", "leave-mine.png", "port.png",
                             "traded.png"})
        EXPECT_EQ(gametest::countInLog(log, std::string("screenshot saved to ") + shot), 1u) << shot << "\n" << log;
    EXPECT_EQ(gametest::countInLog(log, "Changing board state to BOARD_STATE_STARTED"), 2u) << "the sea, then the mine";
    EXPECT_EQ(gametest::countInLog(log, "Playing tutorial (tutorialType=30)"), 0u)
        << "the fields' lesson, told on the farm, is not told again at sea or in the mine";
    EXPECT_NE(log.find("dumping save from memory to disk. success=1"), std::string::npos) << log;

    // The next launch: what went on board, into the cave and to the port is
    // gone once, the offer's gold is there (the day's reward was claimed on
    // the way in, before the hand-over, as the player claims it on arrival),
    // and the bought offer has made room for another.
    MainMenuScene* menu = readBack(folder.path());
    ASSERT_NE(menu, nullptr);
    VillageDefinition* after = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    EXPECT_EQ(after->GetResourceQuantity(kBarley), barley - 1 - cost)
        << "one on the ship, the offer's on the port";
    EXPECT_EQ(after->GetResourceQuantity(ore), ores - 1) << "on the ship";
    EXPECT_EQ(Profile::getInstance()->Gold, gold - cave + reward);
    // The port's offers as the village shows them, Continue taken.
    tap(menu->GetStartItem());
    VillageScene* again = runUntil<VillageScene>(10.0);
    ASSERT_NE(again, nullptr);
    TradePort* portAfter = again->GetVillageDefinition()->GetTradePort();
    ASSERT_NE(portAfter, nullptr);
    EXPECT_EQ(portAfter->GetCurrentOffers().size(), 3u);
    for (const TradeOfferDefinition* offer : portAfter->GetCurrentOffers())
        EXPECT_NE(offer->Id, wantedId) << "replaced";
}
