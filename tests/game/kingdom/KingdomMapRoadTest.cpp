// What the kingdom map tells a player met on the game's road (the first
// village finished and left by its caravan): the hint arrow over the
// caravan or a village and the tax that takes its place, the reminders of
// due taxes handed to the host's notification centre as the options allow,
// a popup that takes a site's bubble away, the sounds of a bubble and of the
// caravan, a refused name told by the herald, what is saved together, the
// drops left lying found again, and the analytics catalogue's records.
#include <algorithm>
#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Audio/AudioManager.h"
#include "Board/BonusDrop.h"
#include "Challenges/ChallengeManager.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Options/OptionsTab.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"
#include "Tutorial/TutorialArrow.h"
#include "UI/ORVToggle.h"
#include "game/support/Analytics.h"
#include "game/support/GameEventLog.h"
#include "game/support/KingdomRoad.h"
#include "game/support/ShowsText.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/2d/Label.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

constexpr int kAlmanacPopup = 17;

class KingdomMapRoadTest : public gametest::KingdomRoad {
protected:
    void TearDown() override
    {
        KingdomRoad::TearDown();
        host::WallClock::clear();
        host::NotificationCenterStandIn::shared().reset();
    }

    static TutorialArrow* caravanArrow()
    {
        KingdomScene* scene = kingdom();
        return scene ? dynamic_cast<TutorialArrow*>(scene->getChildByTag(LandLayer::kCaravanArrowTag)) : nullptr;
    }

    // The caravan sent to the mill's site and waiting at its first stop,
    // its popup closed by the player.
    void caravanAtItsFirstStop()
    {
        CaravanPopup* popup = caravansPopupAtTheMillsFirstStop();
        ASSERT_NE(popup, nullptr);
        tap(popup->GetCloseButton());
        runFor(0.5);
        ASSERT_EQ(kingdom()->FindPopup(CaravanPopup::kPopupType), nullptr);
    }

    // The book's options page, opened by the bottom bar's book button and
    // the options' own bookmark.
    OptionsTab* openTheOptions(MWScene* scene)
    {
        BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
        if (!bar || !bar->GetAlmanacButton())
            return nullptr;
        letNoticesPass();
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(scene->FindPopup(kAlmanacPopup));
        if (!book || !book->FindTabButton(kAlmanacModeOptions))
            return nullptr;
        tap(book->FindTabButton(kAlmanacModeOptions));
        runFor(0.5);
        return dynamic_cast<OptionsTab*>(book->GetLeftTab());
    }

    static uint64_t landReminderTag() { return LandLayer::CastleTaxTag(1, LandLayer::kCastleTaxKind); }

    // The reminders the host's centre holds with the land's tag.
    static std::vector<host::NotificationCenterStandIn::LocalNotification> landReminders()
    {
        std::vector<host::NotificationCenterStandIn::LocalNotification> found;
        for (const auto& notification : host::NotificationCenterStandIn::shared().scheduled())
            if (notification.tag == landReminderTag())
                found.push_back(notification);
        return found;
    }



    static LandVillage* village(int spotId) { return map()->mmVillages.at(spotId); }
};

} // namespace

// Waiting at a stop the caravan carries an arrow and pulses; walking it has
// none; a tax falling due takes the arrow's place, and collected, brings it
// back. With no caravan on the map, the village in the making has the arrow.
TEST_F(KingdomMapRoadTest, TheHintArrowShowsWhatWaitsAndATaxDueTakesItsPlace)
{
    host::WallClock::set(gametest::kMapRoadClock);
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    EXPECT_EQ(caravanArrow(), nullptr) << "the caravan waiting at its village is not pointed at";
    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(1.0);
    EXPECT_EQ(caravanArrow(), nullptr) << "none while it walks";
    runFor(LandLayer::kLegTime);
    tapAwayDialogLines();
    auto* popup = dynamic_cast<CaravanPopup*>(kingdom()->FindPopup(CaravanPopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    runFor(0.5);
    tap(popup->GetCloseButton());
    runFor(0.5);

    // At its stop: the arrow above the caravan, in front of the map.
    TutorialArrow* arrow = caravanArrow();
    ASSERT_NE(arrow, nullptr) << "the caravan at its stop is pointed at";
    EXPECT_EQ(arrow->getLocalZOrder(), LandLayer::kCaravanArrowZ);
    PathCaravan* caravan = map()->getCaravan();
    const kiln::Vec2 foot = caravan->getParent()->convertToWorldSpace(caravan->getPosition());
    const kiln::Vec2 tip = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
    EXPECT_GT(tip.y, foot.y) << "above the caravan";
    EXPECT_LT(std::abs(tip.x - foot.x), 60.0f) << "over it";
    EXPECT_TRUE(map()->isCaravanPulsating());

    // An hour later the first village's tax is due: the arrow gives way.
    host::WallClock::advance(3600 + 5);
    runFor(1.0);
    ASSERT_TRUE(village(1)->hasExclamation()) << "the tax is due";
    EXPECT_EQ(caravanArrow(), nullptr);
    EXPECT_FALSE(map()->isCaravanPulsating());
    // Collected, the arrow is back over the caravan.
    letNoticesPass();
    tapOnMap(village(1));
    runFor(1.0);
    EXPECT_FALSE(village(1)->hasExclamation());
    EXPECT_NE(caravanArrow(), nullptr);

    // The stop passed: the arrow goes with the walk.
    bool walkedWithoutArrow = false;
    ASSERT_TRUE(payTheCaravansStop([&] { walkedWithoutArrow = caravanArrow() == nullptr; }));
    EXPECT_TRUE(walkedWithoutArrow);
}

// The village built at the caravan's site (no caravan left on the map) is
// the one pointed at, under the top bar's coins; its tax is the arrow's too.
TEST_F(KingdomMapRoadTest, WithoutACaravanTheVillageInTheMakingIsPointedAtBelowTheTopBar)
{
    host::WallClock::set(gametest::kMapRoadClock);
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(LandLayer::kLegTime + 0.5);
    for (int stop = 0; stop < 2; ++stop) {
        tapAwayDialogLines();
        ASSERT_TRUE(payTheCaravansStop());
    }
    runFor(1.5);
    auto* naming = dynamic_cast<EnterNamePopup*>(kingdom()->FindPopup(LandLayer::kVillageNamePopup));
    ASSERT_NE(naming, nullptr) << "the mill's village is founded";
    letNoticesPass();
    tap(naming->GetContinueButton());
    VillageScene* mill = runUntil<VillageScene>(15.0);
    ASSERT_NE(mill, nullptr);
    runFor(2.0);
    clearTheWay(mill);
    // Back on the map by the top bar's arrow: the caravan stayed in the new
    // village.
    ASSERT_NE(backOnTheMapByTheTopBarsArrow(), nullptr);
    ASSERT_EQ(map()->getCaravan(), nullptr);
    ASSERT_EQ(spotState(2), LandLayer::kSpotBuilt);
    // The first village's tax falls due and is collected: the map looks
    // again at what waits for the player.
    ASSERT_TRUE(collectTheFirstVillagesTaxAnHourOn());
    TutorialArrow* arrow = village(2)->getArrow();
    ASSERT_NE(arrow, nullptr) << "the village in the making is pointed at";
    const kiln::Vec2 tip = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
    TopBar* bar = kingdom()->GetTopBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(tip.y, bar->GetCoinsIconWorldPosition().y - LandVillage::kArrowTopMargin + 0.5f)
        << "never under the top bar";
}

// The reminder that taxes wait goes to the host's notification centre, at
// the nearest tax, only while the options' switch allows it; collecting a
// tax puts the reminder a period further.
TEST_F(KingdomMapRoadTest, TaxRemindersReachTheHostsCentreAsTheOptionsSwitchSays)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "reminders allowed" : "reminders not asked for");
        const int64_t start = gametest::kMapRoadClock;
        host::WallClock::set(start);
        host::NotificationCenterStandIn::shared().reset();
        // In the first village, the player turns the reminders on in the
        // book's options (or never does); then the village is finished.
        VillageScene* firstVillage = reachTheFirstVillage();
        ASSERT_NE(firstVillage, nullptr);
        if (allowed) {
            clearTheWay(firstVillage);
            OptionsTab* options = openTheOptions(firstVillage);
            ASSERT_NE(options, nullptr) << "the book opens on its options";
            ORVToggle* toggle = options->GetVillageBonusToggle();
            ASSERT_NE(toggle, nullptr);
            tap(toggle);
            runFor(0.5);
            ASSERT_EQ(Settings::getInstance()->meNotificationVillageBonusDrop, 1) << "switched on";
            EXPECT_TRUE(closeThePopup(firstVillage, kAlmanacPopup));
            runFor(0.5);
        }
        finishTheVillage(firstVillage);
        VillageScene* again = continueAfterARestart<VillageScene>();
        ASSERT_NE(again, nullptr);
        // On the map the finished village's tax timer starts.
        ASSERT_NE(leaveByTheCaravan(again), nullptr);
        clearTheWay(kingdom());
        const std::vector<host::NotificationCenterStandIn::LocalNotification> first = landReminders();
        if (!allowed) {
            EXPECT_TRUE(first.empty()) << "the switch was never turned on";
            quit();
            gametest::forgetTheSaves();
            continue;
        }
        ASSERT_EQ(first.size(), 1u) << "one reminder for the land";
        const uint64_t tax = LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxKind);
        const int64_t due = TimeManager::GetCurrentTime() + static_cast<int64_t>(TimeManager::getInstance()->GetRemainingTime(tax));
        EXPECT_LE(std::abs(first.front().fireTime - due), 2) << "at the first village's tax";
        EXPECT_EQ(first.front().body, MWScene::GetText("mm_notif1_2_message"));
        // The tax falls due and is collected: one reminder, a period on.
        ASSERT_TRUE(collectTheFirstVillagesTaxAnHourOn());
        const std::vector<host::NotificationCenterStandIn::LocalNotification> next = landReminders();
        ASSERT_EQ(next.size(), 1u);
        EXPECT_LE(std::abs(next.front().fireTime - (TimeManager::GetCurrentTime() + 3600)), 2);
        quit();
        gametest::forgetTheSaves();
    }
}

// A popup over the map takes a site's bubble away, and the button that was
// under it no longer sends the caravan. The bubble opens with its site's
// sound; a tap on the caravan clicks.
TEST_F(KingdomMapRoadTest, APopupOverASitesBubbleTakesItAwayAndTheBubblesHaveTheirSounds)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    AudioManager* audio = AudioManager::getInstance();
    ASSERT_NE(audio, nullptr);
    audio->StopAllSounds();
    tapAt(pointOnScreen(map()->mmSpots.at(2)));
    EXPECT_TRUE(audio->IsSoundPlaying(87)) << "the site's page sound";
    runFor(0.5);
    EntityBubble* bubble = map()->mpSpoilerBubble;
    ASSERT_NE(bubble, nullptr);
    kiln::Node* button = bubble->GetSpoilerButton();
    ASSERT_NE(button, nullptr);
    const kiln::Vec2 at = pointOnScreen(button);
    // The kingdom's banner opens its naming popup over the map.
    KingdomLabel* banner = map()->getKingdomLabel();
    tap(banner);
    runFor(0.5);
    auto* naming = dynamic_cast<EnterKingdomNamePopup*>(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(map()->mpSpoilerBubble, nullptr) << "the bubble goes when the popup opens";
    EXPECT_TRUE(closeThePopup(kingdom(), EnterKingdomNamePopup::kPopupType));
    runFor(0.5);
    const int runes = Profile::getInstance()->Runes;
    tapAt(at);
    runFor(0.5);
    EXPECT_EQ(Profile::getInstance()->Runes, runes) << "the gone button took no tap";
    EXPECT_FALSE(landSave()->IsSpotUnlockedByRunes(2));

    // The caravan sent and waiting at its stop: a tap on it clicks.
    caravanAtItsFirstStop();
    audio->StopAllSounds();
    tapOnMap(map()->getCaravan());
    EXPECT_TRUE(audio->IsSoundPlaying(LandLayer::kCaravanClickSound));
    runFor(0.5);
    EXPECT_NE(kingdom()->FindPopup(CaravanPopup::kPopupType), nullptr);
}

// A name the black list refuses is told by the herald and not kept.
TEST_F(KingdomMapRoadTest, ARefusedKingdomNameIsToldByTheHeraldAndNotKept)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    const std::string before = Profile::getInstance()->GetKingdomName();
    tap(map()->getKingdomLabel());
    runFor(0.5);
    auto* naming = dynamic_cast<EnterKingdomNamePopup*>(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(naming, nullptr);
    ASSERT_NE(naming->GetEditBox(), nullptr);
    tap(naming->GetEditBox());
    auto* view = controller_->getView();
    for (int i = 0; i < 20; ++i)
        view->deleteBackward();
    const std::string refused = refusedName();
    ASSERT_FALSE(refused.empty()) << "the black list names something";
    view->insertText(refused);
    tap(naming->GetContinueButton());
    EXPECT_TRUE(lineShows(MWScene::GetText("dlg_kingdom_name_refused"))) << "the herald tells why";
    EXPECT_EQ(Profile::getInstance()->GetKingdomName(), before);
    tapAwayDialogLines();
    // The popup stays, the kingdom's name back in its box, for another.
    EXPECT_EQ(kingdom()->FindPopup(EnterKingdomNamePopup::kPopupType), naming);
    EXPECT_EQ(naming->GetEditBox()->getText(), before);
}

// A drop left lying when the game ended is put down again on the map's next
// opening, and the map tells so.
TEST_F(KingdomMapRoadTest, ADropLeftLyingComesBackWhenTheMapOpensAgain)
{
    host::WallClock::set(gametest::kMapRoadClock);
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    host::WallClock::advance(3600 + 5);
    runFor(1.0);
    letNoticesPass();
    ASSERT_TRUE(village(1)->hasExclamation());
    tapOnMap(village(1));
    runFor(0.3);
    ASSERT_EQ(landSave()->BonusDrops.size(), 1u) << "the tax lies on the map";
    // The game is closed while the drop still bounces; the next launch's
    // map is listened to from the menu on.
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    gametest::EventLog spawned({kORVEventBonusesSpawnedFromVillage});
    ASSERT_NE(continueFromTheMenu<KingdomScene>(menu), nullptr);
    EXPECT_EQ(spawned.count(kORVEventBonusesSpawnedFromVillage), 1) << "the map tells of the drops it put down";
    EXPECT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u);
}

// Runes that open a site's way and the site they open are kept together at
// once: a game ended then finds both.
TEST_F(KingdomMapRoadTest, RunesPaidForASitesWayAreKeptWithTheSite)
{
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    // The site's price at hand, bought by the top bar's "+" where short.
    ASSERT_TRUE(buyRunes(kingdom(), 8));
    const int runes = Profile::getInstance()->Runes;
    ASSERT_TRUE(openTheWayWithRunes(2));
    kill();
    ASSERT_NE(continueAfterARestart<KingdomScene>(), nullptr);
    EXPECT_TRUE(landSave()->IsSpotUnlockedByRunes(2)) << "the way stays open";
    EXPECT_EQ(Profile::getInstance()->Runes, runes - 8) << "and the runes stay paid";
}

// What the map reports to the analytics service: a village's tax gained and
// a stop of the caravan done (the castle built: the journey's road test).
TEST_F(KingdomMapRoadTest, TheMapReportsTaxesStopsAndTheCastleToTheAnalyticsCatalogue)
{
    host::WallClock::set(gametest::kMapRoadClock);
    ASSERT_NE(kingdomAfterTheFirstVillage(), nullptr);
    gametest::adsService().reset();
    ASSERT_TRUE(collectTheFirstVillagesTaxAnHourOn());
    const auto gained = gametest::analyticsLines("Log Currency gained Currency type=" + FuseboxxHelper::GetCurrencyName(1));
    ASSERT_EQ(gained.size(), 1u) << "the village's gold";
    EXPECT_NE(gained.front().find("Villages=50;"), std::string::npos) << gained.front();

    ASSERT_TRUE(openTheWayWithRunes(2));
    ASSERT_TRUE(sendTheCaravanTo(2));
    runFor(LandLayer::kLegTime + 0.5);
    ASSERT_TRUE(payTheCaravansStop());
    const auto stops = gametest::analyticsLines("Log Caravan challenge done Stop ID=1");
    ASSERT_EQ(stops.size(), 1u) << "the first stop, once";
    EXPECT_NE(stops.front().find("Paid with runes=1;"), std::string::npos) << stops.front();
}
