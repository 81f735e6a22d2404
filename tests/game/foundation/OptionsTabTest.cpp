// The almanac's options tab: its layout with and without a social
// framework, the levels and switches driven by touches, the shared effects
// agreeing with the options popup, and the save when the tab goes.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "OptionsTouch.h"
#include "Options/OptionsControls.h"
#include "Options/OptionsPopup.h"
#include "Options/OptionsTab.h"
#include "Scenes/MainMenuScene.h"
#include "game/support/SocialSimulations.h"
#include "kiln/extensions/ControlSlider.h"

using namespace gametest;

namespace {

// Puts the options tab into a running test scene, drives it with simulated touches and compares
// its controls with the AudioManager volumes and the Settings fields. Both of those are shared
// singletons, and SetUp gives them matching levels, so a test can tell which side a control reads
// or writes. Each test changes its starting values before show(), because the tab takes them over
// while it is built. The tests of saving destroy and recreate Settings, which leaves earlier
// pointers to it stale.
class OptionsTabTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        forgetSocialServices();
        Loading::LoadGlobalAtlases(); // the options frames are in the GUI sheet
        AudioManager::create();
        AudioManager::getInstance()->SetSoundVolume(0.8f);
        AudioManager::getInstance()->SetMusicVolume(0.5f);
        Settings::getInstance()->mfSfxLevel = 0.8f;
        Settings::getInstance()->mfMusicLevel = 0.5f;
    }
    void TearDown() override
    {
        forgetSocialServices();
        GameSceneFixture::TearDown();
    }

    // The tab as the almanac holds it, in the middle of a running scene.
    OptionsTab* show()
    {
        scene_ = showTestScene();
        OptionsTab* tab = OptionsTab::create(OptionsTab::kAlmanacWidth, OptionsTab::kAlmanacHeight);
        tab->setPosition(kiln::Vec2(480, 320));
        scene_->addChild(tab);
        // One frame passes with the tab in the scene before a test reads its layout or touches it.
        frame();
        return tab;
    }

    void tap(kiln::Vec2 at)
    {
        // Begin and end are sent with a frame between them, so the press and the release are
        // handled as separate steps. The window height is passed because touchAt flips y: scene
        // points count from the bottom, view touches from the top.
        touchAt(_glView, static_cast<float>(_windowHeight), at, false);
        frame();
        touchAt(_glView, static_cast<float>(_windowHeight), at, true);
        frame();
    }
    void tap(kiln::Node* node) { tap(centreOf(node)); }
    // A touch just left of the track's start: the slider's lowest value.
    void tapSliderStart(kiln::extension::ControlSlider* slider)
    {
        // The local x of -2 lies before the track, so the value is held at the minimum of 0; half
        // the height keeps the touch level with the slider.
        tap(slider->convertToWorldSpace(kiln::Vec2(-2, slider->getContentSize().height / 2)));
    }

    TestScene* scene_ = nullptr;
};

TEST_F(OptionsTabTest, RowsStandWhereTheSocialFrameworksAllow)
{
    struct Case {
        bool social;
        std::vector<float> rows; // village bonus, xp bonus, gift, play reminder, daily reward; -1 none
    };
    // Game Center is always there, child-safe or not, so the gift row is too.
    const Case cases[] = {{true, {270, 215, 160, 105, 50}}};
    for (const Case& c : cases) {
        OptionsTab* tab = show();
        // The order here must match the order of the rows in the case, since both are read with
        // the same index.
        ORVToggle* toggles[] = {tab->GetVillageBonusToggle(), tab->GetXPBonusToggle(), tab->GetGiftToggle(),
                                tab->GetPlayReminderToggle(), tab->GetDailyRewardToggle()};
        for (size_t i = 0; i < 5; ++i) {
            // A negative row means the toggle must not exist at all, so there is no position left
            // to compare.
            if (c.rows[i] < 0) {
                EXPECT_EQ(toggles[i], nullptr) << "row " << i << " social " << c.social;
                continue;
            }
            ASSERT_NE(toggles[i], nullptr) << "row " << i;
            EXPECT_EQ(toggles[i]->getPosition(), kiln::Vec2(90, c.rows[i])) << "row " << i << " social " << c.social;
            EXPECT_EQ(toggles[i]->getParent(), tab->GetMenu());
        }
        // Counting the menu's own children also catches a toggle that none of the five getters
        // returns.
        EXPECT_EQ(togglesOf(tab->GetMenu()).size(), c.social ? 5u : 4u);
        // Each row's text stands right of its toggle, in the tab itself.
        kiln::Label* daily = findLabel(tab, "mm_notif5");
        ASSERT_NE(daily, nullptr);
        // With its anchor at the left middle, the label's position is its left edge: one toggle
        // width past x 90, level with the row at y 50.
        EXPECT_EQ(daily->getPosition(),
                  kiln::Vec2(90 + tab->GetDailyRewardToggle()->getContentSize().width, c.rows[4]));
        EXPECT_EQ(daily->getAnchorPoint(), kiln::Vec2(0, 0.5f));
        EXPECT_EQ(findLabel(tab, "mm_notif3") != nullptr, c.social);
        tab->removeFromParent();
    }
}

TEST_F(OptionsTabTest, LevelsAndTitlesStandWhereTheBookWantsThem)
{
    OptionsTab* tab = show();
    const float w = OptionsTab::kAlmanacWidth;
    EXPECT_EQ(tab->getContentSize(), kiln::Size(w, 560));
    EXPECT_EQ(tab->getAnchorPoint(), kiln::Vec2(0.5f, 0.5f));
    EXPECT_EQ(tab->GetMenu()->getLocalZOrder(), 4);
    ASSERT_NE(tab->GetSoundSlider(), nullptr);
    ASSERT_NE(tab->GetMusicSlider(), nullptr);
    EXPECT_EQ(tab->GetSoundSlider()->getPosition(), kiln::Vec2(150, 450));
    EXPECT_EQ(tab->GetMusicSlider()->getPosition(), kiln::Vec2(150, 380));
    EXPECT_EQ(tab->GetSoundIcon()->getPosition(), kiln::Vec2(125, 450));
    EXPECT_EQ(tab->GetMusicIcon()->getPosition(), kiln::Vec2(125, 380));
    EXPECT_EQ(tab->GetMusicIcon()->getAnchorPoint(), kiln::Vec2(1, 0.5f));
    // Sliders run from 0 to 100 while volumes run from 0 to 1, so 0.8 shows as 80 and 0.5 as 50.
    EXPECT_FLOAT_EQ(tab->GetSoundSlider()->getValue(), 80);
    EXPECT_FLOAT_EQ(tab->GetMusicSlider()->getValue(), 50);
    EXPECT_EQ(tab->GetMusicIcon()->GetStyle(), 2);
    // findLabel compares the raw label string, so looking a title up by its key works while the
    // labels show the key itself.
    kiln::Label* audio = findLabel(tab, "mm_audio");
    kiln::Label* notifications = findLabel(tab, "mm_notifications");
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(notifications, nullptr);
    EXPECT_EQ(audio->getPosition(), kiln::Vec2(w / 2, 520));
    EXPECT_EQ(notifications->getPosition(), kiln::Vec2(w / 2, 325));
    // The title's dotted rule: as many dots as the page holds, at most 54
    // (they ran across the whole screen in our font).
    kiln::Label* rule = nullptr;
    // Only the first matching child is kept; the position checks below then tie it to the audio
    // title.
    for (kiln::Node* child : tab->getChildren())
        if (auto* label = dynamic_cast<kiln::Label*>(child);
            label && label->getString().starts_with(". .") && !rule)
            rule = label;
    ASSERT_NE(rule, nullptr);
    // 54 dots with a space between neighbours make 54 + 53 = 107 characters.
    EXPECT_LE(rule->getString().size(), 107u);
    // The scaled width is what counts on screen. It must lie between the page width less 80 and
    // the page width less 40, with half a point allowed for rounding.
    EXPECT_LE(rule->getContentSize().width * rule->getScaleX(), w - 40 + 0.5f) << "inside the page";
    EXPECT_GE(rule->getContentSize().width * rule->getScaleX(), w - 80) << "across it";
    EXPECT_FLOAT_EQ(rule->getPositionY(), 520 - audio->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(rule->getPositionX(), w / 2);
}

TEST_F(OptionsTabTest, ASilentLevelStartsWithTheMutedIcon)
{
    // Only the manager is silenced, while the settings stay at 0.8. The muted icon therefore shows
    // that the tab picks its icon from the manager's volume.
    AudioManager::getInstance()->SetSoundVolume(0);
    OptionsTab* tab = show();
    EXPECT_EQ(tab->GetSoundIcon()->GetStyle(), 5);
    EXPECT_EQ(tab->GetMusicIcon()->GetStyle(), 2);
    EXPECT_FLOAT_EQ(Settings::getInstance()->mfSfxLevel, 0.8f) << "building the tab changes nothing";
}

TEST_F(OptionsTabTest, ASliderTouchedAtItsStartMutesItsIconAndAboveBringsItBack)
{
    OptionsTab* tab = show();
    // One touch has to reach four places: the slider, the manager's volume, the stored level and
    // the icon, where style 5 is muted and style 2 audible.
    tapSliderStart(tab->GetSoundSlider());
    EXPECT_FLOAT_EQ(tab->GetSoundSlider()->getValue(), 0);
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 0);
    EXPECT_FLOAT_EQ(Settings::getInstance()->mfSfxLevel, 0);
    EXPECT_EQ(tab->GetSoundIcon()->GetStyle(), 5);
    EXPECT_EQ(tab->GetMusicIcon()->GetStyle(), 2) << "the other channel untouched";

    tap(tab->GetSoundSlider()); // the middle of the track
    EXPECT_GT(tab->GetSoundSlider()->getValue(), 0);
    EXPECT_EQ(tab->GetSoundIcon()->GetStyle(), 2);
    // A value-changed call without a slider changes nothing.
    tab->OnSoundSliderChanged(nullptr, kiln::extension::ControlEventType::VALUE_CHANGED);
    EXPECT_EQ(tab->GetSoundIcon()->GetStyle(), 2);
}

TEST_F(OptionsTabTest, TheMuteIconKeepsTheLevelForLaterAndSavesAtOnce)
{
    OptionsTab* tab = show();
    // Muting by the icon moves the current 0.5 into mfOldMusicLevel before the level becomes 0;
    // without that there would be nothing to return to.
    tap(tab->GetMusicIcon());
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetMusicVolume(), 0);
    EXPECT_FLOAT_EQ(tab->GetMusicSlider()->getValue(), 0);
    EXPECT_EQ(tab->GetMusicIcon()->GetStyle(), 5);
    EXPECT_FLOAT_EQ(Settings::getInstance()->mfOldMusicLevel, 0.5f);
    {
        // Saved at once: a fresh read of the document sees the mute.
        Settings::destroyForTests();
        Settings::create();
        EXPECT_FLOAT_EQ(Settings::getInstance()->mfMusicLevel, 0);
        EXPECT_FLOAT_EQ(Settings::getInstance()->mfOldMusicLevel, 0.5f);
    }
    // The tab was built before Settings was recreated, so this tap also has to work with the new
    // object. The old level of 0.5 returns as volume 0.5 and slider value 50.
    tap(tab->GetMusicIcon());
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(tab->GetMusicSlider()->getValue(), 50);
    EXPECT_EQ(tab->GetMusicIcon()->GetStyle(), 2);
}

TEST_F(OptionsTabTest, UnmutingALevelSlidToZeroWithNoOldLevelStaysSilent)
{
    // Sliding to zero, unlike the mute icon, does not record an old level. If it stored the 0.8,
    // the tap below would bring that back instead of staying at 0.
    Settings::getInstance()->mfOldSfxLevel = 0;
    OptionsTab* tab = show();
    tapSliderStart(tab->GetSoundSlider());
    ASSERT_EQ(tab->GetSoundIcon()->GetStyle(), 5);
    tap(tab->GetSoundIcon());
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 0);
    EXPECT_FLOAT_EQ(tab->GetSoundSlider()->getValue(), 0);
    // The icon turns to its audible style although the volume is still 0: after a tap it shows the
    // switch, not the level.
    EXPECT_EQ(tab->GetSoundIcon()->GetStyle(), 2);
}

TEST_F(OptionsTabTest, ASwitchFlippedInTheTabShowsInThePopupAndIsSavedWhenTheTabGoes)
{
    Settings* settings = Settings::getInstance();
    // A switch holds 0 for unanswered, 1 for on and 2 for off. A tap on an unanswered one gives 1,
    // and a tap on one that is on gives 2, never 0 again.
    settings->meNotificationDailyReward = 0; // never answered
    settings->meNotificationXPBonus = 1;
    OptionsTab* tab = show();
    EXPECT_FALSE(tab->GetDailyRewardToggle()->IsChecked()) << "never answered shows unchecked";
    EXPECT_TRUE(tab->GetXPBonusToggle()->IsChecked());
    tap(tab->GetDailyRewardToggle());
    tap(tab->GetXPBonusToggle());
    EXPECT_EQ(settings->meNotificationDailyReward, 1);
    EXPECT_EQ(settings->meNotificationXPBonus, 2);
    EXPECT_TRUE(tab->GetDailyRewardToggle()->IsChecked());
    // Gives the reload below a level to look for as well: 0 in place of the starting 0.5.
    tapSliderStart(tab->GetMusicSlider());

    // The almanac drops the tab: the switches and the level are written.
    tab->removeFromParent();
    frame();
    Settings::destroyForTests();
    Settings::create();
    // The earlier pointer belongs to the destroyed object and must be fetched again.
    settings = Settings::getInstance();
    EXPECT_EQ(settings->meNotificationDailyReward, 1);
    EXPECT_EQ(settings->meNotificationXPBonus, 2);
    EXPECT_FLOAT_EQ(settings->mfMusicLevel, 0);

    // The options popup reads the same switches.
    MainMenuScene* menu = MainMenuScene::create(false);
    showScene(menu);
    menu->onOptionsClicked();
    auto* popup = dynamic_cast<OptionsPopup*>(menu->GetTopPopup());
    ASSERT_NE(popup, nullptr);
    advance(0.3);
    popup->OnOptionsClicked();
    // togglesOf sorts by falling y, so index 1 is the second row from the top and index 4 the
    // lowest, whatever order the popup added them in.
    const std::vector<ORVToggle*> rows = togglesOf(popup->GetPageMenu());
    ASSERT_EQ(rows.size(), 5u) << "Game Center brings the gift row: five rows";
    EXPECT_FLOAT_EQ(rows[4]->getPositionY(), 175) << "the daily reward row";
    EXPECT_TRUE(rows[4]->IsChecked());
    EXPECT_FALSE(rows[1]->IsChecked()) << "the experience bonus row";
}

} // namespace
