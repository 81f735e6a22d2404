// Every text a player meets keeps inside its frame in English, German and
// Russian and in the languages whose texts run longest, on both screens the
// game is played on: the main menu
// and its options, the second village with its building menu and its shop,
// every page of the book (the puzzlepedia's after the first session), and
// the farm's board. Each screen is read back
// from the window: ink past a label's frame is a fault (buttons narrower than
// their Russian words, the badges' counters cut by the spine, the options'
// dotted rules across the whole screen, the intro's lines past the ribbon),
// and so is a text too faint on what it stands on (white prices on a light
// gold button, the challenges' green "Reward:" on the book's paper).
// With LABELS_FIT_SHOTS naming a folder, each screen read is saved there as
// a picture to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/MuseumTab.h"
#include "Host/Screenshot.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/GenericChallengesTab.h"
#include "Data/ChallengeDefinition.h"
#include "Notifications/ChallengeNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/KitText.h"
#include "UI/MWRewardButton.h"
#include "game/support/ChainFinder.h"
#include "game/support/WorldBox.h"
#include "kiln/extensions/TableView.h"
#include "InAppShop/InAppsPopup.h"
#include "UI/PopupTab.h"
#include "Localisation/LocalisationManager.h"
#include "Options/OptionsPopup.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/foundation/OptionsTouch.h"
#include "game/support/GameRoad.h"
#include "game/support/SecondVillageRoad.h"
#include "game/village/SeaRoad.h"
#include "game/village/ShopRoad.h"
#include "game/tutorial/FirstSessionPlay.h"
#include "game/support/LabelsInFrames.h"
#include "game/support/SmallLabels.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/ScreenReader.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace labels_fit_road {

// The pictures' names, by language.
const char* const kShotLanguageNames[kSupportedLanguageCount] = {"en", "de", "pl", "ko", "fr",
                                                                 "zh_hans", "zh_hant", "ru", "es", "it"};

// The three languages the options offer whose texts are longest, by the
// letters of the string table.
std::vector<int> longestLanguages()
{
    const std::string table = kiln::FileUtils::getInstance()->getStringFromFile("Config/stringdb.csv");
    std::vector<long> letters(kSupportedLanguageCount, 0);
    size_t start = table.find('\n');
    while (start != std::string::npos && start < table.size()) {
        const size_t end = std::min(table.find('\n', start + 1), table.size());
        std::vector<std::string> cells;
        size_t from = start + 1;
        for (size_t bar; (bar = table.find('|', from)) != std::string::npos && bar < end; from = bar + 1)
            cells.push_back(table.substr(from, bar - from));
        cells.push_back(table.substr(from, end - from));
        for (int language = 0; language < kSupportedLanguageCount && 2 * language + 1 < int(cells.size()); ++language)
            for (unsigned char c : cells[static_cast<size_t>(2 * language + 1)])
                letters[static_cast<size_t>(language)] += (c & 0xC0) != 0x80 ? 1 : 0;
        start = end;
    }
    std::vector<int> languages;
    for (int language = 0; language < kSupportedLanguageCount; ++language)
        if (language != kLanguageKorean) // the options skip it
            languages.push_back(language);
    std::sort(languages.begin(), languages.end(),
              [&](int a, int b) { return letters[static_cast<size_t>(a)] > letters[static_cast<size_t>(b)]; });
    languages.resize(3);
    return languages;
}

// English, German and Russian as the players read them most, and the
// languages whose texts run longest.
std::vector<int> languagesRead()
{
    std::vector<int> languages = {kLanguageEnglish, kLanguageGerman, kLanguageRussian};
    const std::vector<int> longest = longestLanguages();
    EXPECT_EQ(longest.size(), 3u);
    for (int language : longest)
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    return languages;
}

// "960x640": a screen's name among the tests.
std::string screenName(const testing::TestParamInfo<kiln::Size>& screen)
{
    return std::to_string(static_cast<int>(screen.param.width)) + "x" +
           std::to_string(static_cast<int>(screen.param.height));
}

// A road's screens read back in the language the player chose at the menu.
template <typename Road, typename Param = kiln::Size>
class LabelsReadBack : public Road, public testing::WithParamInterface<Param> {
protected:
    using Road::controller_;
    using Road::frame;
    using Road::runFor;
    using Road::tap;
    using Road::toWindow;

    static kiln::Size screenOf(const kiln::Size& screen) { return screen; }
    static kiln::Size screenOf(const std::tuple<kiln::Size, int>& screenAndLanguage)
    {
        return std::get<0>(screenAndLanguage);
    }
    kiln::Size screenSize() const { return screenOf(this->GetParam()); }

    void SetUp() override
    {
        this->launchScreen_ = screenSize();
        Road::SetUp();
    }

    // The language chosen at the menu as the player chooses it: the options,
    // their options page, the language button until it names the language.
    void chooseTheLanguage()
    {
        auto* menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
        ASSERT_NE(menu, nullptr);
        tap(menu->GetOptionsItem());
        runFor(1.0);
        auto* options = dynamic_cast<OptionsPopup*>(menu->FindPopup(OptionsPopup::kType));
        ASSERT_NE(options, nullptr);
        expectLabelsFit("the options");
        tap(gametest::findButton(options->GetPageMenu(), "mm_options"));
        runFor(0.5);
        LocalisationManager* texts = LocalisationManager::getInstance();
        for (int taps = 0; taps < 10 && texts->GetCurrentLanguage() != language_; ++taps) {
            MWButton* button = gametest::findButton(options->GetPageMenu(),
                                                    texts->GetText(OptionsPopup::LanguageButtonKey(texts->GetCurrentLanguage())));
            ASSERT_NE(button, nullptr);
            tap(button);
            runFor(0.3);
        }
        ASSERT_EQ(texts->GetCurrentLanguage(), language_);
        expectLabelsFit("the options' page");
        // Back to the first page, now in the chosen language.
        ASSERT_TRUE(options->GetBackButton() && gametest::drawnOnScreen(options->GetBackButton()));
        tap(options->GetBackButton());
        runFor(0.5);
        expectLabelsFit("the options in the chosen language");
        closeTopPopup(menu);
        expectLabelsFit("the main menu");
    }

    // The popup's close button, tapped.
    void closeTopPopup(MWScene* scene)
    {
        MWPopup* popup = scene->GetTopPopup();
        ASSERT_NE(popup, nullptr);
        MWButton* close = nullptr;
        std::function<void(kiln::Node*)> find = [&](kiln::Node* node) {
            for (kiln::Node* child : node->getChildren()) {
                if (auto* button = dynamic_cast<MWButton*>(child); button && button->GetStyle() == 4 && !close)
                    close = button;
                find(child);
            }
        };
        find(popup);
        ASSERT_NE(close, nullptr) << "the popup's close button";
        tap(close);
        runFor(0.6);
    }

    // Every page of the book the player has, tab by tab, and the book closed;
    // the tabs read are kept in `tabsRead_`.
    void readTheBook(MWScene* village, const std::string& when)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        tap(bar->GetAlmanacButton());
        runFor(0.6);
        // An offer a lesson brings at that moment comes first: the player
        // answers it and taps the book again.
        if (!dynamic_cast<Almanac*>(village->GetTopPopup()) && village->GetTopPopup()) {
            for (int i = 0; i < 3 && village->GetTopPopup() && this->closeTheTopPopup(village); ++i)
                runFor(0.5);
            tap(bar->GetAlmanacButton());
            runFor(0.6);
        }
        auto* book = dynamic_cast<Almanac*>(village->GetTopPopup());
        ASSERT_NE(book, nullptr) << "the book" << when << " (popup on top: "
                                 << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1) << ": "
                                 << (village->GetTopPopup() ? gametest::ScreenReader::dump(village->GetTopPopup(), 40)
                                                            : std::string()) << ")";
        const std::vector<AlmanacTab*> tabs = book->GetTabButtons();
        for (AlmanacTab* tab : tabs) {
            tap(tab);
            expectLabelsFit("the book's tab " + std::to_string(static_cast<int>(tab->GetMode())) + when);
            tabsRead_.insert(static_cast<int>(tab->GetMode()));
            // The museum's collections below its first rows, dragged up
            // into view as the player drags them.
            if (auto* museum = dynamic_cast<MuseumTab*>(book->GetLeftTab()); museum && museum->GetTableView()) {
                kiln::extension::TableView* list = museum->GetTableView();
                const kiln::Vec2 low = list->convertToWorldSpace(kiln::Vec2::ZERO);
                const kiln::Vec2 high = list->convertToWorldSpace(
                    kiln::Vec2(list->getViewSize().width, list->getViewSize().height));
                const float view = list->getViewSize().height;
                for (int page = 1; page < 4 && list->getContainer()->getContentSize().height >
                                                   view * (0.6f * static_cast<float>(page) + 0.4f); ++page) {
                    this->drag(kiln::Vec2((low.x + high.x) / 2, low.y + (high.y - low.y) * 0.2f),
                               kiln::Vec2(0, (high.y - low.y) * 0.6f));
                    runFor(1.0);
                    expectLabelsFit("the museum's collections, dragged up " + std::to_string(page) + when);
                }
            }
        }
        closeTopPopup(village);
    }

    // The screen as it stands, read back still.
    void expectLabelsFit(const std::string& screen)
    {
        kiln::Director* director = kiln::Director::getInstance();
        kiln::Scene* scene = director->getRunningScene();
        ASSERT_NE(scene, nullptr);
        runFor(0.6); // the popups' and pages' entrances
        // A popup is what the player reads: the screen under it is shaded.
        auto* game = dynamic_cast<MWScene*>(scene);
        kiln::Node* read = game && game->GetTopPopup() ? static_cast<kiln::Node*>(game->GetTopPopup()) : scene;
        director->pause();
        size_t examined = 0;
        const auto faults = gametest::labelsPastTheirFrames(read, [this](const std::vector<kiln::Vec2>& points) {
            std::vector<kiln::Vec2> inWindow;
            for (const kiln::Vec2& point : points)
                inWindow.push_back(toWindow(point));
            return gametest::pixelsOfNextFrame(controller_->getView()->getWindow(), inWindow, [this] { frame(1e-6); });
        }, &examined);
        saveShot(screen);
        director->resume();
        EXPECT_GT(examined, 0u) << screen << ": texts on the screen";
        for (const gametest::LabelFault& fault : faults)
            ADD_FAILURE() << LocalisationManager::getInstance()->GetText(
                                 OptionsPopup::LanguageButtonKey(language_))
                          << ", " << screenSize().width << "x" << screenSize().height << ", " << screen << ": \""
                          << fault.text << "\" " << fault.what;
        std::vector<kiln::Label*> labels;
        std::vector<RibbonLabel*> ribbons;
        gametest::collectLabels(read, labels, ribbons);
        for (const gametest::SmallLabel& small : gametest::labelsTooSmallToRead(labels))
            ADD_FAILURE() << LocalisationManager::getInstance()->GetText(
                                 OptionsPopup::LanguageButtonKey(language_))
                          << ", " << screenSize().width << "x" << screenSize().height << ", " << screen << ": \""
                          << small.text << "\" drawn " << small.points << " points high, too small to read";
        ++screensRead_;
    }

    // The screen as the player sees it, kept as a picture when asked for.
    void saveShot(const std::string& screen)
    {
        const char* folder = std::getenv("LABELS_FIT_SHOTS");
        if (!folder || !*folder)
            return;
        std::string name = std::to_string(static_cast<int>(screenSize().width)) + "x" +
                           std::to_string(static_cast<int>(screenSize().height)) + "-" +
                           kShotLanguageNames[language_] + "-" + screen;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                c = '_';
        const std::filesystem::path file = std::filesystem::path(folder) / (name + ".png");
        host::Window& window = controller_->getView()->getWindow();
        bool saved = false;
        window.setPresentHook([&] {
            const host::PixelSize size = window.drawableSize();
            saved = host::saveScreenshot(file, size.width, size.height);
        });
        for (int i = 0; i < 3 && !saved; ++i) {
            kiln::Director::getInstance()->drawNextFrame();
            frame(1e-6);
        }
        window.setPresentHook({});
        EXPECT_TRUE(saved) << file;
    }

    int language_ = kLanguageEnglish;
    int screensRead_ = 0;
    std::set<int> tabsRead_;
};

class LabelsFitRoadTest : public LabelsReadBack<gametest::SecondVillageRoad> {
protected:
    static constexpr int kMuseum = 75;
    // The farm's entry and the museum.
    static constexpr int kGoldToSpend = 500;

    // The museum bought in the buildings shop and put up on the first spot
    // that takes it, then tapped where it stands: what it shows is read.
    // False (a failure added) when it could not be built.
    bool buildTheMuseum(VillageScene* village)
    {
        buyBuilding(village, kMuseum);
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            ADD_FAILURE() << "the museum bought";
            return false;
        }
        MapSlotDefinition* spot = markedSlot(village);
        if (!spot) {
            ADD_FAILURE() << "a spot takes the museum";
            return false;
        }
        placeOn(village, spot);
        if (village->GetVillageDefinition()->GetEntityCount(kMuseum) != 1) {
            ADD_FAILURE() << "the museum stands";
            return false;
        }
        letTheRewardPass(village);
        // The lessons and offers the build brings, answered as the player
        // answers them.
        readWhatComesOver(village, nullptr);
        letNoticesPass();
        tapBuilding(village, spot);
        runFor(0.6);
        expectLabelsFit("the museum tapped in the village");
        readWhatComesOver(village, nullptr);
        letNoticesPass();
        return true;
    }

    void onMenuShown() override
    {
        // The player has had runes and may buy by now, so that the shop
        // opens from the top bar's runes; the gold of the farm and the
        // museum is bought there.
        Profile* profile = Profile::getInstance();
        profile->InAppsUnlocked = true;
        profile->RunesUnlocked = true;
        chooseTheLanguage();
    }
};

TEST_P(LabelsFitRoadTest, EveryScreensTextsKeepInsideTheirFramesInTheLongestLanguages)
{
    for (int language : languagesRead()) {
        language_ = language;
        screensRead_ = 0;
        tabsRead_.clear();
        // A new player each time, chosing the language at the menu, who goes
        // on to the second village.
        gametest::forgetTheSaves();
        VillageScene* village = continueIntoTheSecondVillage();
        ASSERT_NE(village, nullptr) << language;
        // The offers a returning player is shown on arrival, each read
        // before it is closed.
        for (int i = 0; i < 20 && village->GetTopPopup(); ++i) {
            const int type = village->GetTopPopup()->GetPopupType();
            expectLabelsFit("the offer of popup " + std::to_string(type) + " on arrival");
            village->ClosePopup(type);
            runFor(0.5);
        }
        village = settleInto(village);
        ASSERT_NE(village, nullptr);
        closeTheOffers(village);
        letNoticesPass();
        expectLabelsFit("the village");

        // The building menu of the bottom bar.
        BottomMenuBar* bar = village->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->GetBuildingsButton() && gametest::drawnOnScreen(bar->GetBuildingsButton()));
        tap(bar->GetBuildingsButton());
        expectLabelsFit("the building menu");
        closeTopPopup(village);
        // The shop, from the top bar's runes.
        kiln::MenuItemSprite* plus = runesPlus(village);
        ASSERT_NE(plus, nullptr);
        tap(plus);
        runFor(0.6);
        InAppsPopup* shop = inAppShop(village);
        ASSERT_NE(shop, nullptr) << "the shop";
        expectLabelsFit("the shop");
        // Each of its tabs, as the player taps them.
        const std::vector<PopupTab*> shopTabs = shop->GetTabButtons();
        for (PopupTab* button : shopTabs) {
            if (!gametest::drawnOnScreen(button) || button->miTabIndex == shop->GetTab())
                continue;
            tap(button);
            runFor(0.6);
            EXPECT_EQ(shop->GetTab(), button->miTabIndex) << "the shop's tab";
            expectLabelsFit("the shop's tab " + std::to_string(button->miTabIndex));
        }
        closeTopPopup(village);
        // Every page of the book.
        readTheBook(village, "");

        // The farm's board, entered (and later the museum built) with gold
        // bought in the shop.
        ASSERT_TRUE(buyGold(village, kGoldToSpend));
        BoardScene* board = enterTheFarm(village);
        ASSERT_NE(board, nullptr);
        letNoticesPass();
        expectLabelsFit("the farm");
        // Back in the village, the book holds the pages the board opened.
        village = leaveTheBoard(board);
        ASSERT_NE(village, nullptr);
        letNoticesPass();
        tapAwayDialogLines();
        // The day's reward greets the player back, and may ask to remind
        // of the next one.
        if (village->FindPopup(DailyRewardPopup::kType)) {
            expectLabelsFit("the daily reward");
            claimTheDailyReward(village);
        }
        if (auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(20))) {
            expectLabelsFit("the reminder question");
            tap(question->GetConfirmButton());
            runFor(1.0);
        }
        tapAwayDialogLines(2.0);
        expectLabelsFit("the village after the farm");
        readTheBook(village, " after the farm");
        // The village's museum, which opens the book's museum pages.
        ASSERT_TRUE(buildTheMuseum(village));
        readTheBook(village, " with the museum");
        EXPECT_TRUE(tabsRead_.count(kAlmanacModeMuseum)) << "the museum's pages read";
        EXPECT_GE(screensRead_, 8);
        quit();
    }
}

// The first sea of the third village, sailed as the harbour master's lesson
// leads a player there: the ship's popup, then the sea with its side panel
// showing what each kind of piece the player presses on gives, in English,
// German and Russian.
class SeaBoardLabelsFitRoadTest : public LabelsReadBack<gametest::SeaRoad> {
protected:
    void onMenuShown() override { chooseTheLanguage(); }

    // Each kind of piece on the board pressed on and held while the screen
    // is read, then let go where it was pressed (a chain of one is no move).
    void pressEachKindOfPiece(BoardScene* sea)
    {
        Board* board = sea->GetBoard();
        std::set<int> kinds;
        for (int column = 0; column < board->GetColumnCount(); ++column)
            for (int row = 0; row < board->GetRowCount(); ++row) {
                Puzzle* piece = board->GetPuzzle(column, row);
                if (!piece || !kinds.insert(piece->GetPuzzleId()).second)
                    continue;
                waitForInput(board);
                const kiln::Vec2 at = cellPoint(board, {column, row});
                this->touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
                runFor(0.3);
                expectLabelsFit("the sea's side panel, piece " + std::to_string(piece->GetPuzzleId()) + " pressed");
                this->touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
                runFor(0.5);
            }
        EXPECT_GE(kinds.size(), 2u) << "kinds of pieces on the sea";
    }
};

TEST_P(SeaBoardLabelsFitRoadTest, TheShipAndTheSeasSidePanelKeepTheirTextsInsideTheirFrames)
{
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageRussian}) {
        language_ = language;
        screensRead_ = 0;
        gametest::forgetTheSaves();
        // A returning player who finished the villages before the third
        // buys the gold of the hut in the shop.
        VillageScene* village = theThirdVillageWithTheHarbourMastersHut();
        ASSERT_NE(village, nullptr);
        auto* ship = openFromMapIcon<EnterSeaPopup>(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType,
                                                    "the sea's icon opens the ship");
        ASSERT_NE(ship, nullptr);
        hearTheLines();
        expectLabelsFit("the ship");
        for (int group : {2, 1}) {
            loadTheBoxUnderTheFinger(village, ship, group);
            ASSERT_FALSE(HasFatalFailure());
            hearTheLines();
        }
        expectLabelsFit("the ship loaded");
        ASSERT_TRUE(ship->GetGoButton()->isEnabled());
        tap(ship->GetGoButton());
        auto* sea = runUntil<BoardScene>(10.0);
        ASSERT_NE(sea, nullptr) << "the ship sails";
        ASSERT_EQ(sea->GetBoardType(), 3);
        runFor(3.0);
        if (sea->GetTopPopup())
            expectLabelsFit("the sea's lesson");
        closeLessonPopup(sea);
        tapAwayDialogLines();
        waitForInput(sea->GetBoard());
        expectLabelsFit("the sea");
        pressEachKindOfPiece(sea);
        EXPECT_GE(screensRead_, 5);
        quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SeaBoardLabelsFitRoadTest,
                         testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)), screenName);

// The second village's generic challenges as a player meets them: the
// granary bought with gold from the shop opens them, the farm is played
// chain after chain until one of those the challenges page shows is met, its
// notice's reward is touched, and the page is read again: the claimed
// challenge's card, what takes its place and the skip area keep their texts
// inside their frames in English, German and Russian.
class ChallengesPageFitRoadTest : public LabelsReadBack<gametest::SecondVillageRoad> {
protected:
    void onMenuShown() override
    {
        // The player has had runes, so the page offers its skip.
        Profile::getInstance()->RunesUnlocked = true;
        chooseTheLanguage();
    }

    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }

    GenericChallengesTab* openTheChallengesPage(VillageScene* village)
    {
        Almanac* book = openTheBook(village, kAlmanacModeChallenges);
        return book ? dynamic_cast<GenericChallengesTab*>(book->GetRightTab()) : nullptr;
    }

    // The completed challenge's notice in front, its reward touched as the
    // player touches it; the challenge claimed, or null when none came in
    // the time.
    ChallengeDefinition* claimFromTheNotice(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.25) {
            PNManager* notices = PNManager::getInstance();
            auto* notice = notices ? dynamic_cast<ChallengeNotification*>(notices->GetCurrentNotification()) : nullptr;
            if (notice && notice->GetKind() == ChallengeNotification::kCompletedKind && !notice->IsClaimed() &&
                notice->GetRewardButton() && gametest::drawnOnScreen(notice->GetRewardButton()) &&
                !notice->IsBusy()) {
                const int id = notice->GetChallengeId();
                tap(notice->GetRewardButton());
                runFor(2.0);
                return hub()->GetChallengeDefinition(id);
            }
            runFor(0.25);
        }
        return nullptr;
    }

    // The skip area's hint in whole words on the skip area's band: a word
    // wider than the hint's lines was broken in two, and a third line ran
    // off the band onto the book's edge ("New / challenge / s:").
    void expectTheHintOnItsBand(GenericChallengesTab* page, const std::string& screen)
    {
        kiln::Label* hint = page->GetHintLabel();
        ASSERT_NE(hint, nullptr);
        const std::vector<kiln::Node*> bands = gametest::ScreenReader::showingPicture(page, "challenge_change_bg_01.png");
        ASSERT_FALSE(bands.empty()) << "the skip area's band";
        const kiln::Rect band = gametest::worldBox(bands.front());
        const kiln::Rect box = gametest::worldBox(hint);
        const std::string text = hint->getString();
        const std::string where = screen + ": \"" + text + "\"";
        EXPECT_TRUE(box.getMinX() >= band.getMinX() - 1 && box.getMaxX() <= band.getMaxX() + 1 &&
                    box.getMinY() >= band.getMinY() - 1 && box.getMaxY() <= band.getMaxY() + 1)
            << where << " keeps to its band";
        const float scale = gametest::worldBox(page).size.width / page->getContentSize().width;
        size_t from = 0;
        while (from < text.size()) {
            size_t to = text.find_first_of(" \n", from);
            if (to == std::string::npos)
                to = text.size();
            const std::string word = text.substr(from, to - from);
            from = to + 1;
            if (word.empty())
                continue;
            kiln::Label* measure = CreateKitLabel(word, kFontConfig20, 0, 0);
            ASSERT_NE(measure, nullptr);
            EXPECT_LE(measure->getContentSize().width * hint->getScaleX() * scale, box.size.width + 1)
                << where << ": the word \"" << word << "\" is broken across its lines";
        }
    }

    // A lesson the book's closing brings (the first trophy's) followed as
    // the player follows it: its lines read, the book opened by its button,
    // the pointed tab and then what the finger points at tapped, the book
    // closed.
    void followTheBooksLesson(VillageScene* village)
    {
        closeTheOffers(village);
        hearTheLines(3.0);
        TutorialManager* lessons = TutorialManager::getInstance();
        if (!lessons || lessons->GetCurrentTutorial() == TutorialManager::kNoTutorial)
            return;
        BottomMenuBar* bar = village->GetBottomMenuBar();
        if (!bar || !bar->GetAlmanacButton())
            return;
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(village->FindPopup(17));
        for (int step = 0; book && step < 6; ++step) {
            if (book->GetTutorialFinger() && book->GetPointedMode() != book->GetCurrentMode()) {
                if (AlmanacTab* tab = book->FindTabButton(static_cast<AlmanacMode>(book->GetPointedMode())))
                    tap(tab->GetIcon());
                runFor(0.5);
                continue;
            }
            FingerPointer* finger = shownFinger(book);
            if (!finger || finger->getNumberOfRunningActions() > 0)
                break;
            tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
            runFor(1.5);
            hearTheLines(2.0);
        }
        if ((book = dynamic_cast<Almanac*>(village->FindPopup(17)))) {
            tap(book->GetCloseButton());
            runFor(1.0);
        }
        hearTheLines(3.0);
        closeTheOffers(village);
    }

    // What chains on the farm count within a year: pieces collected (of a
    // kind, or any) and resources harvested in all.
    static bool metOnTheFarm(const ChallengeDefinition* challenge)
    {
        return challenge && (challenge->objectiveKind == 0 || challenge->objectiveKind == 2 ||
                             challenge->objectiveKind == 5 || challenge->objectiveKind == 7);
    }

    // The first challenge of the page the farm can meet, the page's skip
    // touched (paid in runes bought in the shop) until it shows one; null
    // when none came.
    ChallengeDefinition* aChallengeForTheFarm(VillageScene* village)
    {
        for (int rerolls = 0; rerolls < 6; ++rerolls) {
            followTheBooksLesson(village);
            GenericChallengesTab* page = openTheChallengesPage(village);
            if (!page)
                return nullptr;
            std::string offered;
            for (ChallengeDefinition* challenge : page->GetChallenges()) {
                if (metOnTheFarm(challenge)) {
                    closeTopPopup(village);
                    return challenge;
                }
                offered += " " + std::to_string(challenge->id) + "/" + std::to_string(challenge->objectiveKind);
            }
            const int price = DefinitionsManager::getInstance()->challenge_reroll_price;
            if (!page->GetSkipButton() || !page->GetSkipButton()->isVisible()) {
                ADD_FAILURE() << "the page offers its skip (offered, id/kind:" << offered << ")";
                return nullptr;
            }
            if (Profile::getInstance()->GetCurrencyAmount(CurrencyRunes) < price) {
                closeTopPopup(village);
                if (!buyRunes(village, price))
                    return nullptr;
                continue;
            }
            tap(page->GetSkipButton());
            runFor(1.0);
            closeTopPopup(village);
        }
        ADD_FAILURE() << "the skip brings a challenge the farm meets";
        return nullptr;
    }

    // The farm played chain after chain for the challenge (of its kind of
    // piece where it names one, else for a harvest where the board offers
    // one) until its notice comes and its reward is touched; the year's end
    // closed by its button. The village the player is back in, or null.
    VillageScene* playTheFarmFor(BoardScene* board, ChallengeDefinition* challenge, ChallengeDefinition*& claimed)
    {
        const bool ofAKind = (challenge->objectiveKind == 0 || challenge->objectiveKind == 2) && challenge->targetItem >= 0;
        for (int chains = 0; chains < 60 && !claimed; ++chains) {
            if ((claimed = claimFromTheNotice(0.5)))
                break;
            // The farm's lessons as the player follows them: a finger that
            // points at a tool, the tool it puts in hand.
            followTheBoardsLessons(board);
            useTheToolInHand(board);
            waitForInput(board->GetBoard());
            if (board->GetBoard()->GetState() != BOARD_STATE_WAITING_FOR_INPUT || board->HasOpenPopups())
                break;
            std::vector<std::pair<int, int>> chain;
            if (ofAKind)
                chain = gametest::findChain(board->GetBoard(),
                                            [&](Puzzle* piece) { return piece->GetPuzzleId() == challenge->targetItem; });
            if (chain.empty())
                chain = gametest::findHarvestChain(board->GetBoard());
            if (chain.empty())
                break;
            playChain(board->GetBoard(), chain);
        }
        if (!claimed)
            claimed = claimFromTheNotice(3.0);
        // The year over: its results' button leads back to the village.
        if (auto* results = dynamic_cast<BoardFinishedPopup*>(board->FindPopup(7))) {
            runFor(1.0);
            tap(results->GetSkipButton());
            auto* village = runUntil<VillageScene>(10.0);
            if (village)
                runFor(2.0);
            return village;
        }
        return leaveTheBoard(board);
    }
};

TEST_P(ChallengesPageFitRoadTest, AClaimedGenericChallengesPageKeepsItsTextsInsideTheirFrames)
{
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageRussian}) {
        language_ = language;
        screensRead_ = 0;
        gametest::forgetTheSaves();
        VillageScene* village = reachTheSecondVillage();
        ASSERT_NE(village, nullptr);
        letNoticesPass();
        hearTheLines();
        // The granary, bought with gold from the shop and put up, opens the
        // village's generic challenges.
        ASSERT_TRUE(buyGold(village, shopEntity(gametest::kGranary)->GetPrice()));
        buyBuilding(village, gametest::kGranary);
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
        MapSlotDefinition* spot = markedSlot(village);
        ASSERT_NE(spot, nullptr);
        placeOn(village, spot);
        ASSERT_EQ(village->GetVillageDefinition()->GetEntityCount(gametest::kGranary), 1);
        letTheRewardPass(village);
        readWhatComesOver(village, nullptr);
        letNoticesPass();

        GenericChallengesTab* page = openTheChallengesPage(village);
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->GetChallenges().empty()) << "the granary opens the generic challenges";
        expectLabelsFit("the challenges page");
        expectTheHintOnItsBand(page, "the challenges page");
        closeTopPopup(village);

        // One of them met in the farm and claimed from its notice.
        ChallengeDefinition* goal = aChallengeForTheFarm(village);
        ASSERT_NE(goal, nullptr);
        ChallengeDefinition* claimed = nullptr;
        BoardScene* board = enterTheFarm(village);
        ASSERT_NE(board, nullptr);
        letNoticesPass();
        closeLessonPopup(board);
        tapAwayDialogLines();
        village = playTheFarmFor(board, goal, claimed);
        ASSERT_NE(village, nullptr);
        if (!claimed)
            claimed = claimFromTheNotice(10.0);
        ASSERT_NE(claimed, nullptr) << "challenge " << goal->id << " (kind " << goal->objectiveKind << ", "
                                    << goal->CurrentCount << " of " << goal->targetCount
                                    << ") met in the farm, and its notice claimed";
        EXPECT_EQ(claimed->State, ChallengeStateClaimed);
        letNoticesPass();
        tapAwayDialogLines();
        closeTheOffers(village);
        claimTheDailyReward(village);
        followTheBooksLesson(village);

        // The page after the claim: the card of what comes next, the skip area.
        page = openTheChallengesPage(village);
        ASSERT_NE(page, nullptr);
        for (ChallengeDefinition* row : page->GetChallenges())
            EXPECT_NE(row, claimed) << "the claimed challenge leaves the page";
        expectLabelsFit("the challenges page after a claim");
        expectTheHintOnItsBand(page, "the challenges page after a claim");
        // A card that waits for the next challenge shows the whole
        // countdown, as hours, minutes and seconds.
        kiln::extension::TableView* table = page->GetTableView();
        for (size_t i = 0; i < page->GetChallenges().size(); ++i) {
            kiln::extension::TableViewCell* row = table->cellAtIndex(static_cast<ssize_t>(i));
            auto* card = row ? dynamic_cast<GenericChallengeCell*>(row->getChildByTag(GenericChallengesTab::kCellTag))
                             : nullptr;
            if (!card || card->GetMode() != 1)
                continue;
            const std::vector<std::string> shown = gametest::ScreenReader::texts(card);
            const std::string title = LocalisationManager::getInstance()->GetText("ch_new_in");
            EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << "the waiting card says \"" << title << "\"";
            bool countdown = false;
            for (const std::string& text : shown)
                countdown = countdown || (text.size() == 8 && text[2] == ':' && text[5] == ':');
            EXPECT_TRUE(countdown) << "the waiting card counts down in hours, minutes and seconds";
        }
        closeTopPopup(village);
        EXPECT_GE(screensRead_, 2);
        quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChallengesPageFitRoadTest,
                         testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)), screenName);

// The intro a new player sees after choosing the hero, each of its
// captions read on its ribbon as it comes.
class IntroCaptionsFitRoadTest : public LabelsReadBack<gametest::GameRoad> {};

TEST_P(IntroCaptionsFitRoadTest, EveryCaptionKeepsToItsRibbonInTheLongestLanguages)
{
    for (int language : languagesRead()) {
        language_ = language;
        screensRead_ = 0;
        gametest::forgetTheSaves();
        MainMenuScene* menu = start();
        ASSERT_NE(menu, nullptr);
        chooseTheLanguage();
        tap(menu->GetStartItem());
        runFor(0.6);
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        ASSERT_NE(choice, nullptr) << "the hero's choice";
        tap(choice->GetMaleFrame());
        // The captions change about every two and a half seconds; each is
        // read a second after it came.
        std::set<std::string> toRead;
        for (int caption = 1; caption <= 7; ++caption) {
            std::string key = "intro_0" + std::to_string(caption);
            toRead.insert(LocalisationManager::getInstance()->GetText(key));
        }
        int captions = 0;
        for (int i = 0; i < 60 * 30 && !toRead.empty(); ++i) {
            frame();
            RibbonLabel* ribbon = menu->GetRibbonLabel();
            kiln::Label* caption = ribbon ? ribbon->GetCurrentLabel() : nullptr;
            if (!caption || !toRead.count(caption->getString()))
                continue;
            toRead.erase(caption->getString());
            runFor(1.0);
            expectLabelsFit("the intro's caption " + std::to_string(++captions));
        }
        EXPECT_EQ(captions, 7) << "the intro's captions";
        quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, IntroCaptionsFitRoadTest,
                         testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)),
                         screenName);

// A new player's first session played through by the bot, one launch per
// language (the bot keeps what it saw for one session): the village named,
// the farm played chain after chain; the pages the first harvest and the
// first badge open are in the book then.
class BookPagesFitRoadTest : public LabelsReadBack<gametest::FirstSessionPlay, std::tuple<kiln::Size, int>> {
protected:
    void onMenuShown() override { chooseTheLanguage(); }
    void nameTheVillage(EnterVillageNamePopup*) override { expectLabelsFit("the village's naming"); }
    void onTheWayOutOfTheFarm(BoardScene*) override { expectLabelsFit("the farm played"); }
};

TEST_P(BookPagesFitRoadTest, TheBooksPagesAfterTheFirstSessionKeepInsideTheirFrames)
{
    const std::vector<int> languages = languagesRead();
    const size_t reading = static_cast<size_t>(std::get<1>(GetParam()));
    if (reading >= languages.size())
        GTEST_SKIP() << "the longest languages are among English, German and Russian";
    language_ = languages[reading];
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(playOn()) << seen();
    village = dynamic_cast<VillageScene*>(runningScene());
    ASSERT_NE(village, nullptr);
    readTheBook(village, " after the first session");
    EXPECT_GE(screensRead_, 8);
    // The haycock the long chains' lesson grows opens the puzzlepedia.
    EXPECT_TRUE(tabsRead_.count(kAlmanacModePuzzlepedia)) << "the puzzlepedia's pages read";
}

using ScreenAndReading = std::tuple<kiln::Size, int>;

std::string screenAndReadingName(const testing::TestParamInfo<ScreenAndReading>& param)
{
    // English, German, Russian, then the longest others, longest first.
    const char* const readings[] = {"English", "German", "Russian", "LongestOther", "NextLongestOther"};
    return screenName(testing::TestParamInfo<kiln::Size>(std::get<0>(param.param), param.index)) +
           readings[std::get<1>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Screens, BookPagesFitRoadTest,
                         testing::Combine(testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)),
                                          testing::Range(0, 5)),
                         screenAndReadingName);

INSTANTIATE_TEST_SUITE_P(Screens, LabelsFitRoadTest, testing::Values(kiln::Size(960, 640), kiln::Size(1024, 768)),
                         screenName);

} // namespace labels_fit_road
