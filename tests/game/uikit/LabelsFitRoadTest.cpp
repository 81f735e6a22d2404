// Every text a player meets keeps inside its frame in English, German and
// Russian and in the languages whose texts run longest, on both screens the
// game is played on: the main menu
// and its options, the second village with its building menu and its shop,
// every page of the book (the puzzlepedia's after the first session), and
// the farm's board. Each screen is read back
// from the window: ink past a label's frame is a fault (buttons narrower than
// their Russian words, the badges' counters cut by the spine, the options'
// dotted rules across the whole screen, the intro's lines past the ribbon).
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
#include "BoardScene/EnterSeaPopup.h"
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

class LabelsFitRoadTest : public LabelsReadBack<gametest::ShopRoad> {
protected:
    static constexpr int kMuseum = 75;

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
        // The player has had gold and runes and may buy by now, so that the
        // shop opens from the top bar.
        Profile* profile = Profile::getInstance();
        profile->InAppsUnlocked = true;
        profile->RunesUnlocked = true;
        profile->Runes = 3;
        profile->AddCurrency(CurrencyGold, 500, "test");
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

        // The farm's board.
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
        // A returning player who finished the villages before the third has
        // the gold of the hut.
        VillageScene* village =
            reachALaterVillage(kThirdVillage, [](Profile* profile) { profile->AddGold(1000, "test"); });
        ASSERT_NE(village, nullptr);
        letNoticesPass();
        hearTheLines();
        putUpTheHarbourMastersHut(village);
        ASSERT_FALSE(HasFatalFailure());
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
