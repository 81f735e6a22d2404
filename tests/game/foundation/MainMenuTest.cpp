// The main menu: the first scene its saved progress names (with the saved ids
// checked), the button scaling, and the story intro with its skip sign,
// sounds and volume.
#include <gtest/gtest.h>

#include <functional>

#include "Audio/AudioData.h"
#include "Audio/AudioManagerImpl.h"
#include "GameSceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "Localisation/LocalisationManager.h"
#include "App/Loading.h"
#include "UI/RibbonLabel.h"
#include "Village/VillageScene.h"
#include "BoardScene/BoardScene.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Host/UrlOpener.h"
#include "OptionsTouch.h"
#include "Social/SocialManager.h"
#include "game/support/InTheLongestLanguages.h"
#include "game/support/SocialSimulations.h"
#include "game/support/Analytics.h"
#include "UI/ConfirmationPopup.h"
#include "UI/ChooseSexPopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/platform/Application.h"

using namespace gametest;
using testsupport::Pixel;

namespace {

// Records the sounds and music asked of the platform.
class MenuRecordingAudio : public AudioManagerImpl {
public:
    std::vector<std::string>* log;
    explicit MenuRecordingAudio(std::vector<std::string>* target)
        : log(target)
    {
    }
    // The sounds are added under the names "s<id>" and "m<id>".
    static std::string Id(const AudioData* entry)
    {
        const std::string& file = entry->file;
        const size_t dot = file.find('.');
        const size_t slash = file.find_last_of('/');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        return file.substr(start + 1, (dot == std::string::npos ? file.size() : dot) - start - 1);
    }
    unsigned PlaySoundFile(AudioData* entry, bool loop, bool, float, float) override
    {
        log->push_back("play " + Id(entry) + (loop ? " loop" : ""));
        return 1;
    }
    void PlayMusic(AudioData* entry, bool, bool, bool) override { log->push_back("music " + Id(entry)); }
    void StopSound(AudioData* entry) override { log->push_back("stop " + Id(entry)); }
    void StopSoundInstance(unsigned) override {}
    void StopAllSounds() override { log->push_back("stop all"); }
    void StopMusic(AudioData*) override {}
    void StopAllMusic() override {}
    void ApplyMusicVolume() override {}
    void ApplySoundVolume() override {}
    void OnSoundAdded(AudioData*) override {}
    void OnMusicAdded(AudioData*) override {}
    bool IsSoundPlaying(AudioData*) override { return false; }
    void ResumeMusic() override {}
    void PauseMusic() override {}
    void PauseLoopingSounds() override {}
    void ResumeLoopingSounds() override {}
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}
};

class MainMenuTest : public GameSceneFixture {
protected:
    MainMenuScene* showMenu()
    {
        // The menu comes after the loading, which loads the shared sheets.
        Loading::LoadGlobalAtlases();
        MainMenuScene* menu = MainMenuScene::create(false);
        showScene(menu);
        return menu;
    }

    // Frames until a game scene runs (at most ten seconds); null if none.
    MWScene* runUntilGameScene()
    {
        for (int i = 0; i < 600; ++i) {
            auto* scene = dynamic_cast<MWScene*>(_director->getRunningScene());
            if (scene && !dynamic_cast<MainMenuScene*>(scene))
                return scene;
            frame();
        }
        return nullptr;
    }

    // A new player's start: the hero is chosen in the popup that the start
    // opens, and the intro begins once that popup has gone.
    void startAndChoose(MainMenuScene* menu)
    {
        menu->onStartClicked();
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        ASSERT_NE(choice, nullptr) << "the start asks for the hero first";
        advance(0.3);
        choice->OnMaleChosen(nullptr);
        for (int i = 0; i < 60 && !menu->IsIntroPlaying(); ++i)
            frame();
        ASSERT_TRUE(menu->IsIntroPlaying());
    }

    // Whether a label lies on a plate of the given colour: the pixels just
    // left and right of its text, on its middle line, are the plate's.
    void expectOnPlate(kiln::Node* label, bool (*isPlate)(const Pixel&), const char* what)
    {
        ASSERT_TRUE(label->isVisible()) << what;
        const kiln::Size size = label->getContentSize();
        const kiln::Vec2 left = label->convertToWorldSpace(kiln::Vec2(-6, size.height / 2));
        const kiln::Vec2 right = label->convertToWorldSpace(kiln::Vec2(size.width + 6, size.height / 2));
        const std::vector<Pixel> pixels = pixelsOfNextFrame(
            {{int(left.x), int(left.y)}, {int(right.x), int(right.y)}});
        ASSERT_EQ(pixels.size(), 2u);
        for (const Pixel& pixel : pixels)
            EXPECT_TRUE(isPlate(pixel)) << what << ": " << int(pixel[0]) << "," << int(pixel[1]) << ","
                                        << int(pixel[2]) << " at (" << left.x << ".." << right.x << ", "
                                        << left.y << ")";
    }

    void useRecordingAudio()
    {
        AudioManager::createWithImplementation(new MenuRecordingAudio(&sounds_));
        for (int id : {1, 4, 20, 72, 80, 81, 82, 83, 86, 138, 148, 149, 173})
            AudioManager::getInstance()->AddSound(id, "s" + std::to_string(id), 100);
        for (int id : {7, 9})
            AudioManager::getInstance()->AddMusic(id, "m" + std::to_string(id), 100);
    }

    std::vector<std::string> sounds_;
};

TEST_F(MainMenuTest, TheSavedProgressPicksTheFirstScene)
{
    struct Case {
        bool fresh;
        bool onCaravan;
        bool onKingdom;
        int village;
        int board;
        int kind;
        const char* what;
    };
    const Case cases[] = {
        {true, false, false, -1, -1, 2, "a new player starts in the first village"},
        {false, true, false, 3, 2, 4, "a caravan board comes first: caravan 1's mine"},
        {false, false, true, 3, -1, 1, "on the kingdom map"},
        {false, false, false, -1, 2, 1, "no village: the kingdom, even with a board"},
        {false, false, false, 3, -1, 2, "in a village"},
        {false, false, false, 3, 2, 4, "on a mine board of a village"},
        {false, false, false, 0, -1, 1, "a village id that cannot be: the kingdom"},
        {false, false, false, 3, 9, 2, "a board kind that cannot be: the village"},
    };
    DefinitionsManager::create();
    testing::internal::CaptureStdout();
    DefinitionsManager::getInstance()->LoadStaticDefinitions();
    DefinitionsManager::getInstance()->LoadDynamicDefinitions();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        Profile::destroy();
        Profile::create();
        Profile* profile = Profile::getInstance();
        profile->IsFreshStart = c.fresh;
        profile->PlayerOnCaravan = c.onCaravan;
        profile->ActiveCaravan = c.onCaravan ? 1 : -1;
        profile->PlayerOnKingdom = c.onKingdom;
        profile->CurrentVillage = c.village;
        profile->CurrentBoard = c.board;
        MainMenuScene* menu = showMenu();
        menu->goToGame();
        MWScene* scene = runUntilGameScene();
        ASSERT_NE(scene, nullptr) << c.what;
        EXPECT_EQ(scene->GetSceneKind(), c.kind) << c.what;
        // The kingdom is its map; a board left unfinished is entered
        // again, else the village shows.
        if (c.kind == 1)
            EXPECT_NE(dynamic_cast<KingdomScene*>(scene), nullptr) << c.what;
        else if (c.kind == 2)
            EXPECT_NE(dynamic_cast<VillageScene*>(scene), nullptr) << c.what;
        else
            EXPECT_NE(dynamic_cast<BoardScene*>(scene), nullptr) << c.what;
        if (c.fresh) {
            ASSERT_NE(scene->GetVillageDefinition(), nullptr) << c.what;
            EXPECT_EQ(scene->GetVillageDefinition()->GetId(), 1) << c.what;
        }
        EXPECT_TRUE(Loading::mbAdditionalAtlasesLoaded) << "the scene's factory loads the remaining sheets";
    }
}

TEST_F(MainMenuTest, BothButtonsShareOneScaleThatFitsTheLonger)
{
    EXPECT_FLOAT_EQ(MainMenuScene::ButtonScaleFor(200, 100), 0.76f);
    EXPECT_FLOAT_EQ(MainMenuScene::ButtonScaleFor(100, 200), 0.76f);
    EXPECT_FLOAT_EQ(MainMenuScene::ButtonScaleFor(151, 100), 1.0f);
    EXPECT_FLOAT_EQ(MainMenuScene::ButtonScaleFor(0, 0), 1.0f);
}

TEST_F(MainMenuTest, AMenuEnteredAgainShowsAtOnceWithoutLoading)
{
    MainMenuScene* menu = showMenu();
    EXPECT_TRUE(menu->IsMenuShown());
    EXPECT_TRUE(Loading::Journal().empty());
    EXPECT_EQ(menu->GetStartItem()->getLabel()->getContentSize().width > 0, true);
}

// The buttons' plates are brown wood, the level plate green; the sky
// behind them is blue and the clouds white.
bool IsButtonPlate(const Pixel& p)
{
    return int(p[0]) > int(p[2]) + 50;
}

bool IsLevelPlate(const Pixel& p)
{
    return int(p[1]) > int(p[2]) + 30;
}

TEST_F(MainMenuTest, TheLabelsLieOnTheirPlates)
{
    for (bool fresh : {true, false}) {
        Profile::destroy();
        Profile::create();
        Profile::getInstance()->IsFreshStart = fresh;
        Profile::getInstance()->Level = 12;
        MainMenuScene* menu = showMenu();
        advance(1.5); // past the entrance, into the idle loop
        SCOPED_TRACE(fresh ? "a new player" : "a returning player");
        expectOnPlate(menu->GetStartItem(), IsButtonPlate, "start");
        expectOnPlate(menu->GetOptionsItem(), IsButtonPlate, "options");
        if (fresh)
            EXPECT_FALSE(menu->GetLevelLabel()->isVisible()) << "a new player has no level plate";
        else
            expectOnPlate(menu->GetLevelLabel(), IsLevelPlate, "level");
    }
}

TEST_F(MainMenuTest, ANewPlayersStartAsksForTheHeroBeforeTheIntro)
{
    MainMenuScene* menu = showMenu();
    auto* buttons = static_cast<kiln::Menu*>(menu->GetStartItem()->getParent());
    menu->onStartClicked();
    ASSERT_NE(menu->GetTopPopup(), nullptr);
    EXPECT_EQ(menu->GetTopPopup()->GetPopupType(), ChooseSexPopup::kType);
    EXPECT_FALSE(menu->IsIntroPlaying());
    advance(0.3);

    // Closed without a choice: the menu comes back, no intro.
    static_cast<ChooseSexPopup*>(menu->GetTopPopup())->OnCloseClicked(nullptr);
    advance(0.5);
    EXPECT_FALSE(menu->HasOpenPopups());
    EXPECT_FALSE(menu->IsIntroPlaying());
    EXPECT_TRUE(buttons->isEnabled());
    EXPECT_TRUE(Profile::getInstance()->IsFreshStart);

    startAndChoose(menu);
    EXPECT_TRUE(Profile::getInstance()->PlayerSex) << "the choice is the profile's";
}

TEST_F(MainMenuTest, ASkipIsTakenOnlyWhileTheSignIsShown)
{
    useRecordingAudio();
    AudioManager::getInstance()->SetSoundVolume(0.3f);
    MainMenuScene* menu = showMenu();
    startAndChoose(menu);
    ASSERT_TRUE(menu->IsIntroPlaying()) << "a new player gets the intro";
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 1.0f);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::kSkipSlidingIn);
    menu->onSkipClicked();
    EXPECT_TRUE(menu->IsIntroPlaying()) << "ignored while sliding in";
    advance(0.5);
    ASSERT_EQ(menu->GetSkipState(), MainMenuScene::kSkipShown);

    menu->onSkipClicked();
    EXPECT_NE(std::find(sounds_.begin(), sounds_.end(), "stop all"), sounds_.end());
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 0.3f) << "the player's level is back";
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::kSkipSlidingOut);
    MWScene* scene = runUntilGameScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(Profile::getInstance()->IsFreshStart);
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "play 20"), 0) << "the pending intro sounds were cancelled";
}

TEST_F(MainMenuTest, TheIntroRunsItsTimedSoundsAndEntersTheGame)
{
    useRecordingAudio();
    AudioManager::getInstance()->SetSoundVolume(0.3f);
    MainMenuScene* menu = showMenu();
    frame(); // the menu's own music has started
    startAndChoose(menu);
    EXPECT_EQ(sounds_.back(), "music 9") << "the intro's music";
    sounds_.clear();
    advance(21.9);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::kSkipShown);
    advance(0.5);
    EXPECT_EQ(menu->GetSkipState(), MainMenuScene::kSkipHidden) << "no skip after 22 s";
    // Frame 540: sound 83 starts, then 81 stops, in the table's order.
    auto at83 = std::find(sounds_.begin(), sounds_.end(), "play 83");
    auto stop81 = std::find(sounds_.begin(), sounds_.end(), "stop 81");
    ASSERT_NE(at83, sounds_.end());
    ASSERT_NE(stop81, sounds_.end());
    EXPECT_LT(at83 - sounds_.begin(), stop81 - sounds_.begin());
    EXPECT_EQ(sounds_.front(), "play 80") << "the first timed sound at frame 19";
    MWScene* scene = runUntilGameScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(AudioManager::getInstance()->GetSoundVolume(), 0.3f);
    EXPECT_FALSE(Profile::getInstance()->IsFreshStart);
}

// The cross promotion sends the player only to web addresses, whatever the
// remote configuration says.
TEST_F(MainMenuTest, TheCrossPromotionOpensWebAddressesOnly)
{
    struct QuietApplication : kiln::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } application;
    host::UrlOpener opener;
    opener.setRecording(true);
    kiln::Application::setUrlOpener(&opener);
    gametest::openAnalytics();
    struct Case {
        const char* scheme;
        const char* link;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"https://other.example/app", "https://other.example/web", {"https://other.example/app"}},
        {"othergame://open", "https://other.example/web", {"https://other.example/web"}},
        {"file:///etc/passwd", "javascript:alert(1)", {}},
        {"", "http://other.example/web", {"http://other.example/web"}},
    };
    MainMenuScene* menu = showMenu();
    for (const Case& c : cases) {
        gametest::adsService().setConfigurationValue("cross_promo_app_scheme", c.scheme);
        gametest::adsService().setConfigurationValue("cross_promo_link", c.link);
        const size_t before = opener.recorded().size();
        menu->onCrossPromoClicked();
        const std::vector<std::string> opened(opener.recorded().begin() + static_cast<long>(before), opener.recorded().end());
        EXPECT_EQ(opened, c.opened) << c.scheme << " / " << c.link;
    }
    gametest::closeAnalytics();
    kiln::Application::setUrlOpener(nullptr);
}

// The game-services button comes when the player signs out of Play Games,
// bottom right; Play Games is not offered here, so a tap does nothing. It
// follows the extras (faded out under popups, in again after them) and is
// remade by the sign-in popup's answers.
TEST_F(MainMenuTest, SigningOutOfPlayGamesBringsItsButton)
{
    Loading::LoadGlobalAtlases();
    forgetSocialServices();
    MainMenuScene* menu = showMenu();
    advance(0.5);
    EXPECT_EQ(menu->GetPlayGamesButton(), nullptr) << "none before a sign-out";

    SocialManager::logOutPlayGames();
    kiln::MenuItemSprite* button = menu->GetPlayGamesButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), menu->GetExtrasMenu());
    const kiln::Size size = button->getContentSize();
    EXPECT_EQ(size, kiln::Size(56, 56)) << "the drawn frame";
    const kiln::Size win = _director->getWinSize();
    EXPECT_EQ(button->getPosition(), kiln::Vec2(win.width - 35 - size.width / 2, 35 + size.height / 2));
    EXPECT_EQ(button->getOpacity(), 0);

    const kiln::Vec2 at = centreOf(button);
    touchAt(_glView, static_cast<float>(_windowHeight), at, false);
    frame();
    touchAt(_glView, static_cast<float>(_windowHeight), at, true);
    advance(0.3);
    EXPECT_FALSE(menu->HasOpenPopups()) << "no Play Games here: the tap does nothing";
    EXPECT_EQ(_director->getRunningScene(), menu);

    // A second sign-out replaces the button; one stays. The old button is held
    // so that the new one cannot be given its address.
    button->retain();
    SocialManager::logOutPlayGames();
    EXPECT_EQ(button->getParent(), nullptr) << "the old button left the menu";
    EXPECT_NE(menu->GetPlayGamesButton(), button);
    button->release();
    EXPECT_EQ(std::count_if(menu->GetExtrasMenu()->getChildren().begin(), menu->GetExtrasMenu()->getChildren().end(),
                            [menu](kiln::Node* child) { return child == menu->GetPlayGamesButton(); }),
              1);
    EXPECT_EQ(menu->GetExtrasMenu()->getChildrenCount(), 1u + (menu->GetCrossPromoBanner() ? 1u : 0u));

    // With a social framework about (Game Center always is), the extras
    // bring it in after a popup.
    menu->onOptionsClicked();
    advance(0.5);
    EXPECT_EQ(menu->GetPlayGamesButton()->getOpacity(), 0);
    menu->ClosePopup(24);
    advance(0.6);
    EXPECT_EQ(menu->GetPlayGamesButton()->getOpacity(), 255);

    // A failed sign-in warns, and its confirmation remakes the button.
    menu->OnPlayGamesLoginFinished(false);
    auto* warning = dynamic_cast<ConfirmationPopup*>(menu->GetTopPopup());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetPopupType(), 20);
    advance(0.3);
    kiln::MenuItemSprite* before = menu->GetPlayGamesButton();
    // Held, so that the new button cannot take the old one's address.
    before->retain();
    touchAt(_glView, static_cast<float>(_windowHeight), centreOf(warning->GetConfirmButton()), false);
    frame();
    touchAt(_glView, static_cast<float>(_windowHeight), centreOf(warning->GetConfirmButton()), true);
    advance(0.3);
    EXPECT_FALSE(menu->HasOpenPopups());
    EXPECT_NE(menu->GetPlayGamesButton(), before);
    before->release();
    // A cancelled sign-in remakes it too, keeping its opacity.
    before = menu->GetPlayGamesButton();
    before->retain();
    const auto opacity = before->getOpacity();
    menu->OnPlayGamesLoginCancelled();
    EXPECT_NE(menu->GetPlayGamesButton(), before);
    before->release();
    EXPECT_EQ(menu->GetPlayGamesButton()->getOpacity(), opacity);
    forgetSocialServices();
}

} // namespace

// The menu as the game's static start-up step leaves it: the real texts.
class MainMenuTextsTest : public MainMenuTest {
protected:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        testing::internal::CaptureStdout();
        Loading::InitializeStaticConfig();
        testing::internal::GetCapturedStdout();
    }
};

// A new player's greeting is the chosen hero's, and no "welcome back";
// before the choice it names neither (it said "my lady" to everyone).
TEST_F(MainMenuTextsTest, TheNewPlayersGreetingFollowsTheChosenHero)
{
    struct Case {
        bool male;
        const char* greeting;
    };
    for (const Case& c : {Case{true, "Welcome, my lord!"}, Case{false, "Welcome, my lady!"}}) {
        Profile::destroy();
        Profile::create();
        MainMenuScene* menu = showMenu();
        ASSERT_NE(menu->GetRibbonLabel()->GetCurrentLabel(), nullptr);
        EXPECT_EQ(menu->GetRibbonLabel()->GetCurrentLabel()->getString(), "Welcome to Marlwick!");
        menu->onStartClicked();
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetTopPopup());
        ASSERT_NE(choice, nullptr);
        advance(0.3);
        if (c.male)
            choice->OnMaleChosen(nullptr);
        else
            choice->OnFemaleChosen(nullptr);
        for (int i = 0; i < 60 && !menu->IsIntroPlaying(); ++i)
            frame();
        ASSERT_TRUE(menu->IsIntroPlaying());
        // The intro fades out the greeting the player was shown last.
        kiln::Label* shown = menu->GetRibbonLabel()->GetPreviousLabel();
        ASSERT_NE(shown, nullptr) << c.greeting;
        EXPECT_EQ(shown->getString(), c.greeting);
    }
}

// The story lines are written on the ribbon, and the ribbon is on screen
// while they are.
TEST_F(MainMenuTextsTest, TheIntroShowsItsStoryLinesOnTheRibbon)
{
    MainMenuScene* menu = showMenu();
    startAndChoose(menu);
    const kiln::Size win = _director->getWinSize();
    const double times[] = {3.3, 2.73, 2.77, 2.63, 1.5, 2.67, 2.67};
    for (int line = 1; line <= 7; ++line) {
        advance(times[line - 1] + (line == 1 ? 0.6 : 0.0));
        RibbonLabel* ribbon = menu->GetRibbonLabel();
        const std::string key = "intro_0" + std::to_string(line);
        ASSERT_NE(ribbon->GetCurrentLabel(), nullptr) << key;
        EXPECT_EQ(ribbon->GetCurrentLabel()->getString(), LocalisationManager::getInstance()->GetText(key.c_str()));
        EXPECT_TRUE(ribbon->isVisible() && ribbon->getParent()->isVisible()) << key;
        for (const kiln::V3F_C4B_T2F_Quad& quad : {ribbon->GetLeftQuad(), ribbon->GetRightQuad()})
            for (const kiln::V3F_C4B_T2F& corner : {quad.tl, quad.bl, quad.tr, quad.br}) {
                const kiln::Vec2 at = ribbon->convertToWorldSpace(kiln::Vec2(corner.vertices.x, corner.vertices.y));
                EXPECT_TRUE(at.x >= 0 && at.x <= win.width && at.y >= 0 && at.y <= win.height)
                    << key << ": a ribbon corner at (" << at.x << ", " << at.y << ")";
            }
    }
}

// The intro's skip word keeps inside its sign in every offered language
// ("Überspringen" ran past both ends of the board).
TEST_F(MainMenuTextsTest, TheSkipWordKeepsInsideItsSignInEveryLanguage)
{
    gametest::inEveryOfferedLanguage([&](LocalisationManager*) {
        MainMenuScene* menu = showMenu();
        kiln::Sprite* sign = menu->GetSkipBackground();
        kiln::Node* word = menu->GetSkipItem()->getLabel();
        ASSERT_NE(sign, nullptr);
        ASSERT_NE(word, nullptr);
        const kiln::Size size = word->getContentSize();
        // The word's ends in the sign's own space (the sign rocks).
        const kiln::Vec2 left = sign->convertToNodeSpace(word->convertToWorldSpace(kiln::Vec2(0, size.height / 2)));
        const kiln::Vec2 right =
            sign->convertToNodeSpace(word->convertToWorldSpace(kiln::Vec2(size.width, size.height / 2)));
        EXPECT_GE(std::min(left.x, right.x), 0.0f);
        EXPECT_LE(std::max(left.x, right.x), sign->getContentSize().width);
    });
}

// The intro's story lines stay large enough to read on the ribbon in every
// offered language: a long line takes two lines rather than shrink to a
// third of its size (the Russian lines were about 9 points high), and the
// two keep inside the ribbon's painted band.
TEST_F(MainMenuTextsTest, TheIntroLinesStayReadableOnTheRibbonInEveryLanguage)
{
    RibbonLabel* ribbon = RibbonLabel::create(619, 103);
    ASSERT_NE(ribbon, nullptr);
    ribbon->retain();
    gametest::inEveryOfferedLanguage([&](LocalisationManager* texts) {
        for (int line = 1; line <= 7; ++line) {
            const std::string key = "intro_0" + std::to_string(line);
            SCOPED_TRACE(key);
            const std::string text = texts->GetText(key.c_str());
            // The height of one line of the font, from the line's first word.
            ribbon->setTextWithFade(text.substr(0, text.find(' ')), kFontConfig30Bold);
            ASSERT_NE(ribbon->GetCurrentLabel(), nullptr);
            const float oneLine = ribbon->GetCurrentLabel()->getContentSize().height;
            ribbon->setTextWithFade(text, kFontConfig30Bold);
            kiln::Label* shown = ribbon->GetCurrentLabel();
            ASSERT_NE(shown, nullptr);
            const kiln::Size size = shown->getContentSize();
            EXPECT_GE(shown->getScale(), 0.55f) << "\"" << text << "\"";
            EXPECT_LE(size.width * shown->getScale(), RibbonLabel::kMaxTextWidth + 0.5f);
            EXPECT_LT(size.height, 2.5f * oneLine) << "at most two lines: \"" << text << "\"";
            if (size.height > 1.5f * oneLine) {
                EXPECT_LE(size.height * shown->getScale(), RibbonLabel::kBandHeight + 0.5f);
            }
        }
    });
    ribbon->release();
}

// Window sizes the game runs at: the design size and two other screens
// (what --device-screen gives).
class MainMenuScreenTest : public MainMenuTest, public testing::WithParamInterface<std::array<int, 2>> {
protected:
    MainMenuScreenTest()
    {
        _windowWidth = GetParam()[0];
        _windowHeight = GetParam()[1];
    }
};

// The skip sign stands wholly inside the window while it is shown, however
// it rocks.
TEST_P(MainMenuScreenTest, TheSkipSignIsWhollyOnScreen)
{
    MainMenuScene* menu = showMenu();
    startAndChoose(menu);
    advance(0.5);
    ASSERT_EQ(menu->GetSkipState(), MainMenuScene::kSkipShown);
    const kiln::Size win = _director->getWinSize();
    for (int step = 0; step < 12; ++step) {
        const kiln::Rect box = menu->GetSkipBackground()->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0) << "at step " << step;
        EXPECT_GE(box.getMinY(), 0) << "at step " << step;
        EXPECT_LE(box.getMaxX(), win.width) << "at step " << step;
        EXPECT_LE(box.getMaxY(), win.height) << "at step " << step;
        advance(0.25);
    }
}

// The drifting sky covers every edge of the window at every point of its
// drift: no black strip.
TEST_P(MainMenuScreenTest, TheSkyCoversTheWindowWhereverItDrifts)
{
    showMenu();
    const int w = _windowWidth, h = _windowHeight;
    // The window's four edges, each at its middle and near its ends.
    const std::vector<std::array<int, 2>> points = {
        {w - 1, h / 2}, {w - 1, 10}, {w - 1, h - 10}, {0, h / 2}, {0, 10}, {0, h - 10},
        {w / 2, 0},     {10, 0},     {w - 10, 0},     {w / 2, h - 1}, {10, h - 1}, {w - 10, h - 1}};
    // The drift is a 28 s round; look every 1.75 s.
    for (int step = 0; step < 16; ++step) {
        const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
        ASSERT_EQ(pixels.size(), points.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_FALSE(pixels[i][0] < 8 && pixels[i][1] < 8 && pixels[i][2] < 8)
                << "black at (" << points[i][0] << ", " << points[i][1] << ") after " << step * 1.75 << " s";
        advance(1.75, 1.0 / 20);
    }
}

// The intro's stage fills the window once its curtain has opened: the
// valance along the top edge, the curtains down both sides to the bottom, the
// ground under the hills across the bottom edge, with no sky showing at an
// edge where the stage should be.
TEST_P(MainMenuScreenTest, TheIntroStageFillsTheWindowToItsEdges)
{
    MainMenuScene* menu = showMenu();
    startAndChoose(menu);
    advance(3.0, 1.0 / 20);
    const int w = _windowWidth, h = _windowHeight;
    struct Edge {
        std::array<int, 2> at;
        const char* what;
        bool red; // the curtain's cloth, else the ground's green
    };
    const std::vector<Edge> edges = {
        {{10, h - 1}, "the valance at the top left", true},     {{w / 2, h - 1}, "the valance at the top", true},
        {{w - 10, h - 1}, "the valance at the top right", true}, {{5, 2}, "the left curtain at the bottom", true},
        {{w - 5, 2}, "the right curtain at the bottom", true},   {{w * 3 / 10, 0}, "the ground, bottom left", false},
        {{w / 2, 0}, "the ground, bottom middle", false},        {{w * 7 / 10, 0}, "the ground, bottom right", false},
    };
    std::vector<std::array<int, 2>> points;
    for (const Edge& edge : edges)
        points.push_back(edge.at);
    const std::vector<Pixel> pixels = pixelsOfNextFrame(points);
    ASSERT_EQ(pixels.size(), edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        const int r = pixels[i][0], g = pixels[i][1], b = pixels[i][2];
        const bool ok = edges[i].red ? (r > g + 50 && r > b + 50) : (g > r + 20 && g > b + 20);
        EXPECT_TRUE(ok) << edges[i].what << " at (" << edges[i].at[0] << ", " << edges[i].at[1] << ") is " << r << ","
                        << g << "," << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainMenuScreenTest,
                         testing::Values(std::array<int, 2>{960, 640}, std::array<int, 2>{1024, 768},
                                         std::array<int, 2>{1136, 640}));
