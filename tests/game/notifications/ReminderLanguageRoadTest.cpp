// The reminders the game hands the phone are written in the player's
// language: the system keeps the text it was given, so a language chosen in
// the options after the reminders were set must reach them too (they stayed
// English in SystemNotifications.json after a session in Russian).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/NotificationCenterStandIn.h"
#include "Options/OptionsPopup.h"
#include "game/support/GameRoad.h"
#include "game/foundation/OptionsTouch.h"

namespace {

class ReminderLanguageRoadTest : public gametest::GameRoad {
protected:
    // The play reminders the notification centre holds, by fire time.
    static std::vector<host::NotificationCenterStandIn::LocalNotification> reminders()
    {
        std::vector<host::NotificationCenterStandIn::LocalNotification> found;
        for (const auto& notification : host::NotificationCenterStandIn::shared().scheduled())
            if (notification.tag == SystemNotificationsManager::kPlayReminderTag)
                found.push_back(notification);
        return found;
    }
};

TEST_F(ReminderLanguageRoadTest, TheRemindersSayTheLanguageChosenInTheOptions)
{
    host::NotificationCenterStandIn::shared().reset();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    LocalisationManager* texts = LocalisationManager::getInstance();
    ASSERT_EQ(texts->GetCurrentLanguage(), kLanguageEnglish);
    const auto before = reminders();
    ASSERT_EQ(before.size(), 3u) << "the first grant sets the reminders";
    for (const auto& reminder : before)
        EXPECT_EQ(reminder.body, "Your villagers miss you. Come back to Marlwick!");

    // The menu's options, their options page, the language button until Russian.
    tap(menu->GetOptionsItem());
    runFor(1.0);
    auto* options = dynamic_cast<OptionsPopup*>(menu->FindPopup(OptionsPopup::kType));
    ASSERT_NE(options, nullptr);
    MWButton* page = gametest::findButton(options->GetPageMenu(), "mm_options");
    ASSERT_NE(page, nullptr);
    tap(page);
    runFor(0.5);
    for (int taps = 0; taps < 10 && texts->GetCurrentLanguage() != kLanguageRussian; ++taps) {
        const char* key = OptionsPopup::LanguageButtonKey(texts->GetCurrentLanguage());
        MWButton* language = gametest::findButton(options->GetPageMenu(), texts->GetText(key));
        ASSERT_NE(language, nullptr) << key;
        tap(language);
        runFor(0.3);
    }
    ASSERT_EQ(texts->GetCurrentLanguage(), kLanguageRussian);

    const auto after = reminders();
    ASSERT_EQ(after.size(), 3u) << "said again, not added";
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].body, "Жители скучают по вам. Возвращайтесь в Марлвик!");
        EXPECT_EQ(after[i].fireTime, before[i].fireTime) << "the same moments";
    }
}

} // namespace
