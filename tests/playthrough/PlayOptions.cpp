// The options, as a player looks through them once, at the main menu of the
// launch after the store's purchases (earlier, the minute they take shifts
// the clock the rest of the road is played by): sound and music muted and back, their
// levels moved and back, the language turned through every one the game
// offers until it is the player's own again, each notification switched
// off and on, the privacy page's documents opened; and in the almanac, once
// every village has ended, the options tab's controls the same way, and the
// credits watched to their end.
#include "playthrough/Player.h"

#include <array>
#include <functional>

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Host/UrlOpener.h"
#include "Localisation/LocalisationManager.h"
#include "Options/OptionsPopup.h"
#include "Options/OptionsTab.h"
#include "Scenes/MainMenuScene.h"
#include "UI/CreditsTab.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/ControlSlider.h"
#include "kiln/platform/Application.h"

namespace playthrough {

namespace {

// The most taps the language button takes to come round to the first
// language again (the game offers fewer languages than this).
constexpr int kMostLanguageTaps = 16;
// The credits roll once in this many seconds.
constexpr double kCreditsRoll = CreditsTab::kScrollSeconds + 2.0;

// The page menu's items, top first.
std::vector<gametest::SeenNode> itemsTopFirst(kiln::Node* menu)
{
    std::vector<gametest::SeenNode> items = gametest::ScreenReader::pressableItems(menu);
    std::stable_sort(items.begin(), items.end(),
                     [](const gametest::SeenNode& a, const gametest::SeenNode& b) { return a.box.getMidY() > b.box.getMidY(); });
    return items;
}

} // namespace

host::UrlOpener& browser()
{
    static host::UrlOpener opener = [] {
        host::UrlOpener recording;
        recording.setRecording(true);
        return recording;
    }();
    return opener;
}

// The main menu of the launch after the store's purchases: the options, once.
bool Player::openTheOptions(MainMenuScene* menu)
{
    // The caller looks at them at the first launch after a relaunch.
    // The stray looks at them at the launch after her quit to log out.
    const bool due = plays("caller") ? !relaunched_.empty()
                     : plays("stray") ? stray_.quit
                                      : storeVisited();
    if (!due || storeAndOptions_.optionsDone || storeAndOptions_.optionsOpened)
        return false;
    kiln::MenuItemLabel* options = menu->GetOptionsItem();
    if (!options || !options->isEnabled() || !gametest::ScreenReader::isShown(options))
        return false;
    kiln::Application::setUrlOpener(&browser());
    storeAndOptions_.optionsOpened = true;
    milestones_.push_back("the options opened (step " + std::to_string(steps_) + ")");
    return tapShown(options, "the menu's options");
}

// The sound's and the music's controls, as the options popup and the book's
// options tab both show them: each icon tapped to mute and back, then each
// level moved down and back by its thumb; one touch a call (false when all
// are done). `once` tells a control not yet touched under its name.
bool Player::touchTheLevels(std::array<MWButton*, 2> icons, std::array<kiln::extension::ControlSlider*, 2> sliders,
                            const std::string& where, const std::function<bool(const std::string&)>& once)
{
    const std::array<const char*, 2> names = {"sound", "music"};
    for (size_t i = 0; i < icons.size(); ++i)
        for (const char* tap : {" muted", " back"})
            if (icons[i] && once(std::string(names[i]) + tap))
                return pressButton(icons[i], where + names[i] + " icon (" + (tap + 1) + ")");
    for (size_t i = 0; i < sliders.size(); ++i) {
        kiln::extension::ControlSlider* slider = sliders[i];
        if (!slider || !slider->getThumbSprite() || !once(std::string(names[i]) + " level"))
            continue;
        const std::optional<kiln::Rect> thumb = gametest::ScreenReader::shownBox(slider->getThumbSprite());
        if (!thumb)
            continue;
        const kiln::Vec2 at(thumb->getMidX(), thumb->getMidY());
        swipe(at, kiln::Vec2(-60, 0), where + names[i] + " level down");
        swipe(at - kiln::Vec2(60, 0), kiln::Vec2(60, 0), where + names[i] + " level back up");
        return true;
    }
    return false;
}

// A control touched once under its name on this look (false when it was).
// The options' pages, read off what shows: the main page has no back
// button; the options page's title is the language's.
bool Player::setTheOptions(OptionsPopup* options)
{
    if (storeAndOptions_.optionsDone || !storeAndOptions_.optionsOpened)
        return false;
    const auto once = [this](const std::string& name) { return storeAndOptions_.optionsTouched.insert(name).second; };
    kiln::MenuItemSprite* back = options->GetBackButton();
    const bool mainPage = !back || !gametest::ScreenReader::isShown(back);
    kiln::Menu* pageMenu = options->GetPageMenu();
    if (mainPage) {
        if (playsTheSocialite() && socialiteInTheOptions(options))
            return true;
        if ((playsTheQuester() || plays("stray")) && questerLogsOut(options))
            return true;
        if (touchTheLevels({options->GetSoundIcon(), options->GetMusicIcon()},
                           {options->GetSoundSlider(), options->GetMusicSlider()}, "the options' ", once))
            return true;
        for (const auto& [key, name] : {std::pair<const char*, const char*>{"mm_options", "options"}, {"mm_privacy", "privacy"}})
            if (once(std::string("to the ") + name + " page"))
                if (std::optional<gametest::SeenNode> button = gametest::ScreenReader::itemWithText(pageMenu, text(key)))
                    return tapSeen(*button, std::string("the options' ") + name + " page");
        storeAndOptions_.optionsDone = true;
        milestones_.push_back("the options looked through (step " + std::to_string(steps_) + ")");
        log("the browser was asked for " + std::to_string(browser().recorded().size()) + " documents");
        return false;
    }
    const bool optionsPage = gametest::ScreenReader::showsText(options, text("mm_language"));
    const std::vector<gametest::SeenNode> items = itemsTopFirst(pageMenu);
    if (optionsPage && !items.empty()) {
        // The language button (the page's top item): tapped until it names
        // the first language again.
        const std::vector<std::string> said = gametest::ScreenReader::textsOf(items.front().node);
        const std::string language = said.empty() ? std::string() : said.front();
        if (storeAndOptions_.languageAtFirst.empty())
            storeAndOptions_.languageAtFirst = language;
        if (storeAndOptions_.languageTaps == 0 || (language != storeAndOptions_.languageAtFirst && storeAndOptions_.languageTaps < kMostLanguageTaps)) {
            ++storeAndOptions_.languageTaps;
            return tapSeen(items.front(), "the options' language (\"" + language + "\")");
        }
        if (language != storeAndOptions_.languageAtFirst && once("language lost"))
            note("options language", "the options' language button does not come back to \"" +
                                         storeAndOptions_.languageAtFirst + "\" after " + std::to_string(storeAndOptions_.languageTaps) +
                                         " taps (it names \"" + language + "\")");
        // Each notification switch off and on again.
        for (size_t i = 1; i < items.size(); ++i) {
            if (!dynamic_cast<ORVToggle*>(items[i].node))
                continue;
            for (const char* tap : {" off", " on"})
                if (once("notification " + std::to_string(i) + tap))
                    return tapSeen(items[i], "the options' notification switch " + std::to_string(i) + tap);
        }
    } else if (!optionsPage) {
        // The privacy page: each document opened.
        for (size_t i = 0; i < items.size(); ++i)
            if (once("document " + std::to_string(i)))
                return tapSeen(items[i], "the privacy page's document " + std::to_string(i));
    }
    return pressButton(back, "the options' back");
}

// The almanac's options tab: sound and music muted and back, their levels
// moved and back, each notification off and on; the credits beside them
// watched for one whole roll.
bool Player::playTheOptionsTab(Almanac* book)
{
    auto* tab = dynamic_cast<OptionsTab*>(book->GetLeftTab());
    if (!tab || storeAndOptions_.optionsTabDone || !everyVillageEnded())
        return false;
    const auto once = [this](const std::string& name) { return storeAndOptions_.optionsTouched.insert("tab " + name).second; };
    if (touchTheLevels({tab->GetSoundIcon(), tab->GetMusicIcon()}, {tab->GetSoundSlider(), tab->GetMusicSlider()},
                       "the options tab's ", once))
        return true;
    int row = 0;
    for (ORVToggle* toggle : {tab->GetVillageBonusToggle(), tab->GetXPBonusToggle(), tab->GetGiftToggle(),
                              tab->GetPlayReminderToggle(), tab->GetDailyRewardToggle()}) {
        ++row;
        if (!toggle || !gametest::ScreenReader::isShown(toggle))
            continue;
        for (const char* tap : {" off", " on"})
            if (once("notification " + std::to_string(row) + tap))
                return tapShown(toggle, "the options tab's notification switch " + std::to_string(row) + tap);
    }
    storeAndOptions_.optionsTabDone = true;
    if (dynamic_cast<CreditsTab*>(book->GetRightTab())) {
        log("watches the credits roll");
        lastAction_ = "the credits watched";
        wait(kCreditsRoll);
        milestones_.push_back("the credits watched (step " + std::to_string(steps_) + ")");
    }
    return true;
}

// The almanac's page on show, where a stage of its own plays it: the
// options tab, the challenges page.
bool Player::playTheAlmanacsPage(Almanac* book)
{
    if (book->IsFriendMode())
        return false;
    if (book->GetCurrentMode() == kAlmanacModeOptions)
        return playTheOptionsTab(book);
    if (book->GetCurrentMode() == kAlmanacModeChallenges && playTheChallengesPage(book))
        return true;
    // The page a stage wants: the challenges on a look of their own, the
    // options tab once every village has ended (the road turned every tab
    // in the first village).
    const AlmanacMode wanted = storeAndOptions_.challengesLook ? kAlmanacModeChallenges
                               : everyVillageEnded() && !storeAndOptions_.optionsTabDone ? kAlmanacModeOptions
                                                                                 : kAlmanacModeNone;
    if (wanted == kAlmanacModeNone || book->GetCurrentMode() == wanted)
        return false;
    for (AlmanacTab* tab : book->GetTabButtons())
        if (tab && tab->GetMode() == wanted && tab->IsTouchEnabled() && tab->GetIcon() &&
            gametest::ScreenReader::isShown(tab->GetIcon()))
            return tapShown(tab->GetIcon(), "the almanac's tab " + std::to_string(wanted));
    return false;
}

} // namespace playthrough
