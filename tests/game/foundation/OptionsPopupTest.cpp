// The options popup opened from the main menu: the levels shown and changed,
// muting and unmuting, the pages, the notification switches, and what it
// looks like (read back).
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "OptionsTouch.h"
#include "App/AppVersion.h"
#include "game/support/Analytics.h"
#include "UI/ConfirmationPopup.h"
#include "Options/OptionsPopup.h"
#include "Scenes/MainMenuScene.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/extensions/ControlSlider.h"

using namespace gametest;

namespace {

// The tests that need a popup get it from open(), which is also what fills menu_; until then menu_
// is null. The question about storage appears among the menu's popups rather than inside the book,
// so tests reach it through menu_.
class OptionsPopupTest : public GameSceneFixture {
protected:
    // Sets known volumes, shows the main menu and lets the menu's own click handler add the popup.
    // The volumes are set before the menu and the book exist, so the sliders start from 0.8 and
    // 0.5 whatever an earlier test left.
    OptionsPopup* open()
    {
        Loading::LoadGlobalAtlases(); // the book's frames are in the GUI sheet
        AudioManager::create();
        AudioManager::getInstance()->SetSoundVolume(0.8f);
        AudioManager::getInstance()->SetMusicVolume(0.5f);
        menu_ = MainMenuScene::create(false);
        showScene(menu_);
        menu_->onOptionsClicked();
        // The cast gives null when the top popup is of another type, so callers assert the result
        // before using it. The 0.3 seconds that follow let the popup settle before a test reads or
        // touches it.
        auto* popup = dynamic_cast<OptionsPopup*>(menu_->GetTopPopup());
        advance(0.3);
        return popup;
    }
    MainMenuScene* menu_ = nullptr;
};

TEST_F(OptionsPopupTest, TheMainPageShowsTheLevels)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 40);
    EXPECT_FALSE(popup->mbBackgroundShadow);
    ASSERT_NE(popup->GetSoundSlider(), nullptr);
    // The sliders run in percent while the audio manager works in fractions: 0.8 reads as 80 and
    // 0.5 as 50.
    EXPECT_FLOAT_EQ(popup->GetSoundSlider()->getValue(), 80);
    EXPECT_FLOAT_EQ(popup->GetMusicSlider()->getValue(), 50);
    // Style 2 goes with a level above zero; the muting test shows style 5 at zero.
    EXPECT_EQ(popup->GetMusicIcon()->GetStyle(), 2);
    EXPECT_FALSE(popup->GetBackButton()->isVisible());
}

TEST_F(OptionsPopupTest, MutingKeepsTheOldLevelForUnmuting)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    Settings* settings = Settings::getInstance();
    // The audio manager already stands at 0.5 from open(), so setting and volume agree before the
    // click and the remembered level has to be 0.5.
    settings->mfMusicLevel = 0.5f;
    // The same handler mutes and unmutes. The first click takes the volume from 0.5 to 0 and puts
    // 0.5 in mfOldMusicLevel; the second finds the music muted and brings 0.5 back.
    popup->OnMusicIconClicked();
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(popup->GetMusicSlider()->getValue(), 0);
    EXPECT_EQ(popup->GetMusicIcon()->GetStyle(), 5);
    EXPECT_FLOAT_EQ(settings->mfOldMusicLevel, 0.5f);
    popup->OnMusicIconClicked();
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetMusicVolume(), 0.5f);
    EXPECT_EQ(popup->GetMusicIcon()->GetStyle(), 2);

    // Moving the slider to zero counts as muting too: setting its value alone, with no touch, must
    // reach the volume, the icon and the stored level.
    popup->GetSoundSlider()->setValue(0);
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 0.0f);
    EXPECT_EQ(popup->GetSoundIcon()->GetStyle(), 5);
    EXPECT_FLOAT_EQ(settings->mfSfxLevel, 0.0f);
}

TEST_F(OptionsPopupTest, PagesChangeAndTheSwitchesFlip)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    kiln::Node* main = popup->GetCurrentPage();
    popup->OnOptionsClicked();
    EXPECT_NE(popup->GetCurrentPage(), main);
    EXPECT_TRUE(popup->GetBackButton()->isVisible());
    // The sliders belong to the main page, so the getter gives null while another page is up.
    // Fetch them again after a page change instead of keeping the pointer.
    EXPECT_EQ(popup->GetSoundSlider(), nullptr);

    Settings* settings = Settings::getInstance();
    // A value of 0 is left at the first flip and does not come back: 0 becomes 1, then the switch
    // goes between 1 and 2.
    for (const auto& [before, after] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
        settings->meNotificationDailyReward = before;
        // The method takes the address of the setting and changes it in place.
        popup->ToggleNotification(&settings->meNotificationDailyReward);
        EXPECT_EQ(settings->meNotificationDailyReward, after) << before;
    }
    popup->OnBackClicked();
    EXPECT_FALSE(popup->GetBackButton()->isVisible());
    EXPECT_NE(popup->GetSoundSlider(), nullptr);

    EXPECT_STREQ(OptionsPopup::LanguageButtonKey(0), "mm_en");
    EXPECT_STREQ(OptionsPopup::LanguageButtonKey(6), "mm_zh_hant");
    EXPECT_STREQ(OptionsPopup::LanguageButtonKey(10), "");
    EXPECT_STREQ(OptionsPopup::LanguageButtonKey(-1), "");
}

TEST_F(OptionsPopupTest, ClosingSavesTheSettingsAndGivesTheMenuBack)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    Settings::getInstance()->meNotificationXPBonus = 2;
    popup->OnCloseClicked();
    advance(0.3);
    EXPECT_FALSE(menu_->HasOpenPopups());
    // Dropping the singleton throws away the value held in memory, so the 2 read below can only
    // come from what closing the popup stored. Pointers to the old Settings are dead after this,
    // hence the fresh getInstance() calls.
    Settings::destroyForTests();
    Settings::create();
    EXPECT_EQ(Settings::getInstance()->meNotificationXPBonus, 2) << "saved when the popup went";
}

TEST_F(OptionsPopupTest, ThePopupIsDrawnOverTheMenu)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // The book covers the window's centre with its page colour; the sky
    // shows outside it.
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({{480, 320}, {10, 10}});
    // Fatal on purpose of the indexing below, which needs both pixels.
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_NE(pixels[0], pixels[1]);
    // Only the order of the channels is compared, red above blue for paper and blue above red for
    // sky, so the exact shades may change.
    EXPECT_GT(int(pixels[0][0]), int(pixels[0][2])) << "warm paper, not blue sky: " << int(pixels[0][0]) << ","
                                                     << int(pixels[0][1]) << "," << int(pixels[0][2]);
    EXPECT_GT(int(pixels[1][2]), int(pixels[1][0])) << "sky";
}

TEST_F(OptionsPopupTest, TheStorageSwitchIsOfferedOnceTheCloudAnsweredAndAsksFirst)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->OnOptionsClicked();
    EXPECT_EQ(popup->GetCloudToggle(), nullptr) << "no cloud, no switch";

    auto cloud = std::make_unique<FakeCloud>();
    CloudSaveManager::getInstance()->setCloudSave(std::move(cloud));
    // Storage 2 shows as a checked switch; storage 1, used in the last test, shows as unchecked.
    Settings::getInstance()->meSelectedSaveStorage = 2;
    // Going back and forward builds the options page again, this time with a cloud installed,
    // which is when the switch appears.
    popup->OnBackClicked();
    popup->OnOptionsClicked();
    ASSERT_NE(popup->GetCloudToggle(), nullptr);
    EXPECT_TRUE(popup->GetCloudToggle()->IsChecked());
    // Called directly rather than by a tap, so this covers the question alone; the flip of the
    // mark that a touch makes first is covered by the cancel and confirm test.
    popup->CloudToggleCallback();
    ASSERT_EQ(menu_->GetTopPopup()->GetPopupType(), 20) << "asked before the save moves";
    EXPECT_FALSE(popup->mbTouchEnabled);
    EXPECT_EQ(Settings::getInstance()->meSelectedSaveStorage, 2) << "nothing moved yet";
}

TEST_F(OptionsPopupTest, TheFirstTurnOffWarnsBeforeTheQuestion)
{
    // The first argument is true when the cloud is being turned off, the second when it has been
    // turned off before. Only off for the first time puts the warning and a blank line ahead of
    // the question, and only that form ends in a line break.
    EXPECT_EQ(OptionsPopup::CloudQuestion(true, false),
              "cloud_off_t1\n\ncloud_choose_storage_question_off\n");
    EXPECT_EQ(OptionsPopup::CloudQuestion(true, true), "cloud_choose_storage_question_off");
    EXPECT_EQ(OptionsPopup::CloudQuestion(false, false), "cloud_choose_storage_question_on");
}

TEST_F(OptionsPopupTest, TheMainPageStandsWhereTheBookWantsIt)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), kiln::Size(835, 590));
    EXPECT_EQ(popup->GetBackButton()->getPosition(), kiln::Vec2(54, 549.2f));
    kiln::Node* page = popup->GetCurrentPage();
    // Half of the 835 by 590 book, so the page's origin is the book's centre.
    EXPECT_EQ(page->getPosition(), kiln::Vec2(417.5f, 295));
    kiln::Label* version = findLabel(page, "Marlwick 2 ver " + AppVersion::GetShortVersion());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getPosition(), kiln::Vec2(417.5f, 545));
    kiln::Label* audio = findLabel(page, "mm_audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getPosition(), kiln::Vec2(417.5f, 182));
    kiln::Label* legal = findLabel(page, "vanto_text");
    ASSERT_NE(legal, nullptr);
    // Measured down from the version label's centre at 545: half the label's height, then 20 more.
    // A label 30 high would give 545 - 15 - 20 = 510. The height is read from the label because it
    // depends on the font.
    EXPECT_FLOAT_EQ(legal->getPositionY(), 545 - version->getContentSize().height / 2 - 20) << "under the version's rule";
    struct Case {
        const char* text;
        kiln::Vec2 at;
    };
    for (const Case& c : {Case{"mm_options", {417.5f, 390}}, Case{"mm_privacy", {417.5f, 318}}}) {
        MWButton* button = findButton(popup->GetPageMenu(), c.text);
        ASSERT_NE(button, nullptr) << c.text;
        EXPECT_EQ(button->getPosition(), c.at) << c.text;
        EXPECT_FLOAT_EQ(button->getContentSize().width, 365) << c.text;
    }
    // Each icon shares its slider's height, 118 for sound and 48 for music, and stands 25 to the
    // left of the slider's position.
    EXPECT_EQ(popup->GetSoundSlider()->getPosition(), kiln::Vec2(325, 118));
    EXPECT_EQ(popup->GetMusicSlider()->getPosition(), kiln::Vec2(325, 48));
    EXPECT_EQ(popup->GetSoundIcon()->getPosition(), kiln::Vec2(300, 118));
    EXPECT_EQ(popup->GetMusicIcon()->getPosition(), kiln::Vec2(300, 48));
}

TEST_F(OptionsPopupTest, TheLanguageButtonMovesToTheNextLanguageAndRebuildsThePage)
{
    // The texts must be there before the popup is built, because its captions are made then.
    // Buttons are therefore looked up by GetText() and not by key.
    LocalisationManager::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    texts->SetLanguage(0);
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    popup->OnOptionsClicked();
    MWButton* english = findButton(popup->GetPageMenu(), texts->GetText("mm_en"));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->getPosition(), kiln::Vec2(417.5f, 470));
    kiln::Node* before = popup->GetCurrentPage();
    before->retain(); // so that the new page cannot take the old one's address
    tap(english);
    EXPECT_EQ(texts->GetCurrentLanguage(), 1);
    EXPECT_EQ(Settings::getInstance()->miCurrentLanguage, 1) << "the choice is kept in the settings";
    EXPECT_NE(popup->GetCurrentPage(), before) << "the options page built anew";
    // Balances the retain above, and only after the comparison, since the old page may be freed
    // here.
    before->release();
    EXPECT_TRUE(popup->GetBackButton()->isVisible());
    // The earlier button belonged to the replaced page, so it is looked up again. GetText() now
    // answers in German, the language at index 1.
    EXPECT_NE(findButton(popup->GetPageMenu(), texts->GetText("mm_de")), nullptr) << "in German";
    EXPECT_NE(findLabel(popup->GetCurrentPage(), texts->GetText("mm_notifications")), nullptr);
    EXPECT_EQ(texts->GetText("mm_notifications"), "Mitteilungen");
}

TEST_F(OptionsPopupTest, TheStorageQuestionCancelledPutsTheMarkBackAndConfirmedSwitches)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    CloudSaveManager::getInstance()->setCloudSave(std::make_unique<FakeCloud>());
    int restarts = 0;
    // Stands in for the restart and only counts it; the function handed over is dropped without
    // being called.
    CloudSaveManager::getInstance()->setRestartFromMainMenu([&restarts](std::function<void()>) { ++restarts; });
    Settings* settings = Settings::getInstance();
    settings->meSelectedSaveStorage = 2;
    // Makes this the first turn-off. Cancelling must leave the flag false, and confirming must set
    // it.
    settings->mbCloudBeingTurnedOffBefore = false;
    popup->OnOptionsClicked();
    ASSERT_NE(popup->GetCloudToggle(), nullptr);

    // Cancelled: the mark goes back to the cloud, the book is usable again.
    tap(popup->GetCloudToggle());
    auto* question = dynamic_cast<ConfirmationPopup*>(menu_->GetTopPopup());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetPopupType(), 20);
    EXPECT_FALSE(popup->GetCloudToggle()->IsChecked()) << "the toggle flipped its mark before asking";
    EXPECT_FALSE(popup->mbTouchEnabled);
    tap(question->GetCancelButton());
    EXPECT_EQ(menu_->FindPopup(20), nullptr);
    EXPECT_TRUE(popup->GetCloudToggle()->IsChecked());
    EXPECT_TRUE(popup->mbTouchEnabled);
    EXPECT_FALSE(settings->mbCloudBeingTurnedOffBefore);
    EXPECT_EQ(restarts, 0);

    // Confirmed: remembered, saved, reported, and the game restarts.
    gametest::openAnalytics();
    // Cancelling restored the checked mark and left the flag alone, so this tap starts from the
    // same state as the first one.
    tap(popup->GetCloudToggle());
    // The first question has closed, so its pointer must be replaced before it is used again.
    question = dynamic_cast<ConfirmationPopup*>(menu_->GetTopPopup());
    ASSERT_NE(question, nullptr);
    tap(question->GetConfirmButton());
    EXPECT_TRUE(settings->mbCloudBeingTurnedOffBefore);
    EXPECT_EQ(restarts, 1);
    // Comparing the whole list demands exactly one such line. Analytics was opened after the
    // cancelled round, so this says nothing about what cancelling reports.
    EXPECT_EQ(gametest::analyticsLines("Log iCloud button clicked"),
              std::vector<std::string>{"Log iCloud button clicked Mode=off"});
    // The local settings pointer is dead from here on; the check below asks for the new instance.
    Settings::destroyForTests();
    Settings::create();
    EXPECT_TRUE(Settings::getInstance()->mbCloudBeingTurnedOffBefore) << "saved before the switch";
}

TEST_F(OptionsPopupTest, AStorageQuestionThatOutlivesTheBookStillCloses)
{
    OptionsPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    CloudSaveManager::getInstance()->setCloudSave(std::make_unique<FakeCloud>());
    // With storage 1 the switch starts unchecked, so the tap asks about turning the cloud on, the
    // opposite of the test above.
    Settings::getInstance()->meSelectedSaveStorage = 1;
    popup->OnOptionsClicked();
    ASSERT_NE(popup->GetCloudToggle(), nullptr);
    EXPECT_FALSE(popup->GetCloudToggle()->IsChecked());
    tap(popup->GetCloudToggle());
    auto* question = dynamic_cast<ConfirmationPopup*>(menu_->GetTopPopup());
    ASSERT_NE(question, nullptr);
    // The book goes while the question stays (the sanitizer sees any use of
    // the freed book or its switch).
    popup->removeFromParent();
    advance(0.1);
    // The popup pointer must not be used after the removal, so the check searches the menu by
    // type.
    ASSERT_EQ(menu_->FindPopup(OptionsPopup::kType), nullptr);
    // The cancel answer normally restores the book's mark and touches. With the book gone it has
    // to skip that, still close the question and leave the storage at 1.
    tap(question->GetCancelButton());
    EXPECT_EQ(menu_->FindPopup(20), nullptr);
    EXPECT_EQ(Settings::getInstance()->meSelectedSaveStorage, 1);
}

} // namespace
