// The daily reward as the player meets it: once daily rewards are open, the
// village greets a returning player with the calendar; today's card is
// claimed once, however fast the taps come, paid and saved together with
// the claim, and not offered again after a restart. Claiming the fifth card
// slides the next five days in; a day's special prize is revealed by the
// discovery popup and handed out only once.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Challenges/DailyRewardPopup.h"
#include "Challenges/DailyRewardsManager.h"
#include "Data/DailyRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventType.h"
#include "Host/NotificationCenterStandIn.h"
#include "Host/WallClock.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "Village/EntityBubble.h"
#include "Village/VillageScene.h"
#include "Events/ORVEventDispatcher.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/Label.h"

namespace {

class DailyRewardRoadTest : public gametest::GameRoad {
protected:
    static DailyRewardsManager* daily() { return Profile::getInstance()->DailyRewards.get(); }

    // A player who has started the second village comes back to the first.
    VillageScene* returnToTheVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        Profile::getInstance()->SetVillageStatus(2, 1);
        Profile::getInstance()->SaveWithAchievements();
        quit();
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        village = runUntil<VillageScene>(10.0);
        runFor(1.5);
        return village;
    }

    // The greeting's reward claimed; the question whether to be reminded of
    // the next one (asked while reminders are off) answered no.
    void claimTheGreeting(VillageScene* village)
    {
        if (auto* first = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType))) {
            tap(first->GetClaimButton());
            runFor(1.0);
        }
        if (auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20))) {
            tap(question->GetCancelButton());
            runFor(1.0);
        }
    }

    // The reward of the given day index offered now, as the scenes' check
    // offers it on the next day.
    void offerDay(int index)
    {
        DailyRewardsManager* manager = daily();
        manager->rewardPending = false;
        manager->currentDay = manager->offeredDay = index - 1;
        const int64_t now = TimeManager::GetCurrentTime();
        manager->windowStart = static_cast<uint64_t>(now - 60);
        manager->windowEnd = static_cast<uint64_t>(now + 3600);
        Profile::getInstance()->CheckDailyReward();
        // The calendar waits for a notice that is showing.
        for (int i = 0; i < 20 && !MWScene::FindPopupInRunningScene(DailyRewardPopup::kType); ++i)
            runFor(0.5);
        runFor(1.0); // its entrance
    }

    static std::string savedMember(const char* name)
    {
        rapidjson::Document document;
        const std::string text = CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
        document.Parse(text.c_str());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember("ProfileInfo"))
            return "";
        const rapidjson::Value& info = document["ProfileInfo"];
        if (!info.HasMember(name))
            return "";
        const rapidjson::Value& value = info[name];
        return value.IsInt64() ? std::to_string(value.GetInt64()) : value.IsUint64() ? std::to_string(value.GetUint64()) : "";
    }

    // The days (1-based) a calendar shows, left to right.
    static std::vector<int> daysOf(kiln::Node* calendar)
    {
        std::vector<std::pair<float, int>> cards;
        for (kiln::Node* child : calendar->getChildren())
            if (child->getTag() >= DailyRewardPopup::kCardTag && child->getTag() < DailyRewardPopup::kDayLabelTag)
                cards.emplace_back(child->getPositionX(), child->getTag() - DailyRewardPopup::kCardTag + 1);
        std::sort(cards.begin(), cards.end());
        std::vector<int> days;
        for (const auto& card : cards)
            days.push_back(card.second);
        return days;
    }
};

TEST_F(DailyRewardRoadTest, TodaysRewardIsClaimedOnceSavedWithTheClaimAndNotOfferedAgain)
{
    VillageScene* village = returnToTheVillage();
    ASSERT_NE(village, nullptr);
    auto* popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr) << "the village greets the player with the daily reward";
    EXPECT_EQ(popup->GetCurrentDayIndex(), 0);
    EXPECT_EQ(daysOf(popup->GetCalendar()), (std::vector<int>{1, 2, 3, 4, 5}));
    auto* today = dynamic_cast<kiln::Label*>(popup->GetCalendar()->getChildByTag(DailyRewardPopup::kDayLabelTag));
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->getColor(), kiln::Color3B(110, 77, 56)) << "today's day stands out";
    const DailyRewardDefinition* reward = popup->GetTodayReward();
    ASSERT_NE(reward, nullptr);
    ASSERT_EQ(reward->currency, CurrencyGold);
    ASSERT_NE(popup->GetClaimButton(), nullptr);

    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    const int amount = reward->amount;
    gametest::EventLog events({kORVEventDailyRewardCollected});
    // Two fast taps.
    tap(popup->GetClaimButton());
    EXPECT_EQ(profile->Gold, gold + amount) << "paid at once";
    EXPECT_EQ(savedMember("Gold"), std::to_string(gold + amount)) << "saved with the claim";
    EXPECT_EQ(savedMember("DailyRewardWindowStartTime"), std::to_string(daily()->windowStart))
        << "the claim is in the same save";
    tap(popup->GetClaimButton());
    runFor(1.0);
    EXPECT_EQ(profile->Gold, gold + amount) << "once";
    EXPECT_EQ(events.count(kORVEventDailyRewardCollected), 1);
    EXPECT_FALSE(daily()->rewardPending);
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), nullptr) << "an ordinary day closes at once";
    quit();

    // Started again the same day: nothing is due, the reward stays paid.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(1.5);
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold + amount);
}

TEST_F(DailyRewardRoadTest, TheFifthClaimSlidesTheNextFiveDaysInBeforeThePopupCloses)
{
    VillageScene* village = returnToTheVillage();
    ASSERT_NE(village, nullptr);
    // Today's reward (day 1) taken, the fifth day comes up.
    claimTheGreeting(village);
    offerDay(4);
    auto* popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(daysOf(popup->GetCalendar()), (std::vector<int>{1, 2, 3, 4, 5}));
    const int influence = static_cast<int>(Profile::getInstance()->Influence);
    tap(popup->GetClaimButton());
    ASSERT_NE(popup->GetNextCalendar(), nullptr) << "the next five days come in";
    EXPECT_EQ(daysOf(popup->GetNextCalendar()), (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(static_cast<int>(Profile::getInstance()->Influence), influence + popup->GetTodayReward()->amount);
    runFor(2.0);
    ASSERT_EQ(village->FindPopup(DailyRewardPopup::kType), popup) << "still open while they slide";
    EXPECT_NEAR(popup->GetNextCalendar()->getPositionX(), popup->GetCalendar()->getPositionX() +
                    popup->GetCalendar()->getContentSize().width + 10, 0.5);
    EXPECT_LT(popup->GetNextCalendar()->getPositionX(), popup->GetCalendar()->getContentSize().width)
        << "slid into view";
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), nullptr) << "closed 2.3 s after the claim";
}

TEST_F(DailyRewardRoadTest, ASpecialPrizeIsRevealedOnceAndThenShownAsItsDaysCurrency)
{
    VillageScene* village = returnToTheVillage();
    ASSERT_NE(village, nullptr);
    claimTheGreeting(village);
    // Day 3 carries the first special prize.
    const int prizeId = Profile::getInstance()->GetNextDailyAlternativeReward();
    const DailyRewardDefinition* prize = DefinitionsManager::getInstance()->GetDailyRewardDefinition(prizeId);
    ASSERT_NE(prize, nullptr);
    offerDay(prize->day - 1);
    auto* popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsTodaySpecial());
    EXPECT_EQ(popup->GetFrame()->getContentSize().height, 557) << "the bottom line names the next prize";
    const int gold = Profile::getInstance()->Gold;
    tap(popup->GetClaimButton());
    runFor(1.0);
    EXPECT_NE(village->FindPopup(16), nullptr) << "the prize is revealed";
    EXPECT_TRUE(Profile::getInstance()->IsDailyAlternativeRewardTaken(prizeId));
    EXPECT_EQ(Profile::getInstance()->Gold, gold) << "the prize instead of the day's currency";
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), popup) << "waits for the reveal";
    EXPECT_TRUE(closeThePopup(village, 16));
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), nullptr) << "and closes after it";

    // The same day of the next cycle pays its currency.
    offerDay(prize->day - 1);
    popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsTodaySpecial());
}

// The next special prize named on the bottom line: a touch on its picture
// tells of it in a bubble, a touch anywhere else (the line's words among
// them) shows none and takes a bubble shown away.
TEST_F(DailyRewardRoadTest, TheNextPrizesPictureTouchedTellsOfItAndATouchElsewhereTakesTheBubbleAway)
{
    VillageScene* village = returnToTheVillage();
    ASSERT_NE(village, nullptr);
    claimTheGreeting(village);
    offerDay(1);
    auto* popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetNextSpecialPrize(), nullptr);
    kiln::Node* picture = popup->GetPrizeIcon();
    ASSERT_NE(picture, nullptr);
    kiln::Node* line = picture->getParent();
    ASSERT_NE(line, nullptr);

    // The line's first words, left of the picture.
    tapAt(line->convertToWorldSpace(kiln::Vec2(8, line->getContentSize().height / 2)));
    EXPECT_EQ(popup->GetPrizeBubble(), nullptr) << "the words are not the prize";

    tap(picture);
    ASSERT_NE(popup->GetPrizeBubble(), nullptr) << "the prize's picture tells of it";
    EXPECT_EQ(popup->GetPrizeBubble()->getParent(), village);

    const kiln::Vec2 corner = popup->GetFrame()->convertToWorldSpace(kiln::Vec2(40, popup->GetFrame()->getContentSize().height - 40));
    tapAt(corner);
    EXPECT_EQ(popup->GetPrizeBubble(), nullptr) << "a touch elsewhere takes the bubble away";
    EXPECT_EQ(village->FindPopup(DailyRewardPopup::kType), popup) << "and leaves the day's reward open";
    EXPECT_FALSE(popup->IsClaimed());
}

// A reward claimed at 23:59 (Berlin time, pinned) and the question whether
// to be reminded answered yes: the next reward is announced at 11:00 the
// next morning, with the daily reward's tag, and the answer is kept.
TEST_F(DailyRewardRoadTest, AClaimAtOneMinuteToMidnightIsAnnouncedAtElevenTheNextMorning)
{
    // The zone and the clock go back as they were, however the test ends.
    struct Restore {
        bool hadZone = std::getenv("TZ") != nullptr;
        std::string zone = hadZone ? std::getenv("TZ") : "";
        ~Restore()
        {
            host::WallClock::clear();
            host::NotificationCenterStandIn::shared().reset();
            if (hadZone)
                setenv("TZ", zone.c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
    } restore;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const int64_t claimed = 1797461940; // 16 Dec 23:59
    const int64_t morning = 1797501600; // 17 Dec 11:00
    host::NotificationCenterStandIn& center = host::NotificationCenterStandIn::shared();
    center.reset();
    host::WallClock::set(claimed);

    VillageScene* village = returnToTheVillage();
    ASSERT_NE(village, nullptr);
    auto* popup = dynamic_cast<DailyRewardPopup*>(village->FindPopup(DailyRewardPopup::kType));
    ASSERT_NE(popup, nullptr) << "the village greets the player with the daily reward";
    ASSERT_EQ(Settings::getInstance()->meNotificationDailyReward, 0) << "not yet asked";
    tap(popup->GetClaimButton());
    runFor(1.0);
    auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20));
    ASSERT_NE(question, nullptr) << "the player is asked whether to be reminded";
    tap(question->GetConfirmButton());
    runFor(1.0);

    std::vector<int64_t> announced;
    for (const auto& notification : center.scheduled())
        if (notification.tag == SystemNotificationsManager::kDailyRewardTag)
            announced.push_back(notification.fireTime);
    EXPECT_EQ(announced, (std::vector<int64_t>{morning}));
    EXPECT_EQ(Settings::getInstance()->meNotificationDailyReward, 1);
}

} // namespace
