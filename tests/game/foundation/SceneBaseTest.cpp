// The scene base's shared pieces as the running game scenes show them: the
// top and bottom bars of each scene kind, the what's-new note after an
// update, the end of the experience boost, the buy-more event, the rate
// prompt after a level-up, the shop tabs asked for by a missing currency and
// the remote configuration applied when a scene is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "GameSceneFixture.h"
#include "Data/UpdatePopupDefinition.h"
#include "Events/ORVEvents.h"
#include "Host/WallClock.h"
#include "Scenes/InAppPopupData.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "Kingdom/KingdomScene.h"
#include "game/support/Analytics.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Localisation/LocalisationManager.h"
#include "game/support/TutorialState.h"
#include "kiln/base/EventKeyboard.h"
#include "Village/VillagePopupData.h"
#include "Time/TimeManager.h"
#include "Challenges/TimeEventHandler.h"
#include "UI/BottomMenuBar.h"
#include "UI/ParticleCache.h"
#include "UI/TooltipsManager.h"
#include "UI/TopBar.h"
#include "UI/WhatsNewPopup.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteFrameCache.h"

using namespace gametest;

namespace {

// A test scene that notes what each popup request carried.
class RecordingScene : public TestScene {
public:
    static RecordingScene* create(int kind = 1)
    {
        auto* scene = new RecordingScene(kind);
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    bool CanShowPopup(MWPopupType type, PopupData* data) override
    {
        std::string line = std::to_string(type);
        if (auto* shop = dynamic_cast<InAppPopupData*>(data))
            line += " tab " + std::to_string(shop->miTab) + " " + shop->msSource;
        if (auto* offer = dynamic_cast<SpecialOfferPopupData*>(data))
            line += " offer " + std::to_string(offer->mpOffer ? offer->mpOffer->id : 0);
        asked.push_back(line);
        return true;
    }
    std::vector<std::string> asked;

private:
    explicit RecordingScene(int kind)
        : TestScene(kind)
    {
    }
};

// A scene that cannot make any popup type of its own.
class NoOfferScene : public MWScene {
public:
    static NoOfferScene* create()
    {
        auto* scene = new NoOfferScene();
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
    bool CanCreatePopupType(MWPopupType) const override { return false; }

protected:
    MWPopup* CreatePopup(MWPopupType, PopupData*) override { return nullptr; }

private:
    NoOfferScene()
        : MWScene(1)
    {
    }
};

// The first label under the node whose text holds the piece.
kiln::Label* findSceneLabel(kiln::Node* node, const std::string& piece)
{
    if (auto* label = dynamic_cast<kiln::Label*>(node); label && label->getString().find(piece) != std::string::npos)
        return label;
    for (kiln::Node* child : node->getChildren())
        if (kiln::Label* found = findSceneLabel(child, piece))
            return found;
    return nullptr;
}

class SceneBaseTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        Loading::LoadGlobalAtlases();
        DefinitionsManager::create();
        definitions()->LoadStaticDefinitions();
        definitions()->LoadDynamicDefinitions();
        // Every product of the table on offer.
        definitions()->RebuildActiveInApps({0, 1, 2, 3});
        gametest::openAnalytics();
        recorder_ = std::make_unique<EventRecorder>(
            std::vector<int>{kORVEventSceneChangedAfterAchievementCheck, kORVEventXPBonusFinished});
    }

    void TearDown() override
    {
        recorder_.reset();
        TimeManager::destroy();
        gametest::closeAnalytics();
        host::WallClock::clear();
        GameSceneFixture::TearDown();
        TooltipsManager::destroyInstance();
        ParticleCache::destroyInstance();
        kiln::SpriteFrameCache::destroyInstance();
        LocalisationManager::destroyForTests();
    }

    static DefinitionsManager* definitions() { return DefinitionsManager::getInstance(); }
    // The special offer's title and row show the game's own texts (the
    // tests that read keys on labels run without them).
    static void loadTexts() { LocalisationManager::create(); }

    // The game scene the main menu enters for the saved progress.
    MWScene* enterGame(int village, int board, bool onKingdom)
    {
        Profile* profile = Profile::getInstance();
        profile->IsFreshStart = false;
        profile->CurrentVillage = village;
        profile->CurrentBoard = board;
        profile->PlayerOnKingdom = onKingdom;
        MainMenuScene* menu = MainMenuScene::create(false);
        showScene(menu);
        seen().clear();
        menu->goToGame();
        // The scene counts as entered once its transition has finished.
        for (int i = 0; i < 600; ++i) {
            auto* scene = dynamic_cast<MWScene*>(_director->getRunningScene());
            if (scene && !dynamic_cast<MainMenuScene*>(scene) && count(kORVEventSceneChangedAfterAchievementCheck) > 0)
                return scene;
            frame();
        }
        return nullptr;
    }

    // The back key as the player presses it, until the main menu shows: a
    // village leaves for the kingdom, the kingdom for the menu. Each press
    // waits for the next game scene (its transition played out).
    bool backToTheMenu(MWScene* scene)
    {
        for (int step = 0; step < 3 && scene; ++step) {
            scene->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
            MWScene* next = nullptr;
            for (int i = 0; i < 900 && !(next && next != scene); ++i) {
                frame();
                next = dynamic_cast<MWScene*>(_director->getRunningScene());
            }
            advance(0.5);
            if (dynamic_cast<MainMenuScene*>(_director->getRunningScene()))
                return true;
            scene = next != scene ? next : nullptr;
        }
        ADD_FAILURE() << "stopped in " << (_director->getRunningScene() ? typeid(*_director->getRunningScene()).name() : "nothing");
        return false;
    }

    std::unique_ptr<EventRecorder> recorder_;
    std::vector<int>& seen() { return recorder_->seen; }
    int count(int type) const { return recorder_->count(type); }
};

TEST_F(SceneBaseTest, EachGameSceneCarriesTheBarsOfItsKind)
{
    struct Case {
        int village;
        int board;
        bool onKingdom;
        int kind;
        int topMode;
        int bottomMode;
        bool withVillage;
        const char* what;
    };
    const Case cases[] = {
        {1, -1, true, 1, 0, 0, false, "the kingdom: no village"},
        {1, -1, false, 2, 1, 1, true, "a village: its own"},
        {1, 1, false, 3, 2, 2, true, "a farm board: its village's"},
    };
    for (const Case& c : cases) {
        MWScene* scene = enterGame(c.village, c.board, c.onKingdom);
        ASSERT_NE(scene, nullptr) << c.what;
        ASSERT_EQ(scene->GetSceneKind(), c.kind) << c.what;
        EXPECT_EQ(scene->GetVillageDefinition() != nullptr, c.withVillage) << c.what;

        TopBar* top = scene->GetTopBar();
        ASSERT_NE(top, nullptr) << c.what;
        EXPECT_EQ(top->GetMode(), c.topMode) << c.what;
        EXPECT_EQ(top->getParent(), scene) << c.what;
        EXPECT_EQ(top->getLocalZOrder(), 30) << c.what;
        EXPECT_EQ(top->getTag(), 774) << c.what;
        EXPECT_EQ(top->getPosition(), kiln::Vec2(0, 0)) << c.what;
        EXPECT_EQ(TopBar::GetCurrent(), top) << "the bar of the running scene is the current one: " << c.what;
        EXPECT_EQ(scene->getChildByTag(774), top) << c.what;

        BottomMenuBar* bottom = scene->GetBottomMenuBar();
        ASSERT_NE(bottom, nullptr) << c.what;
        EXPECT_EQ(bottom->getParent(), scene) << c.what;
        EXPECT_EQ(bottom->getLocalZOrder(), 30) << c.what;
        const float width = _director->getWinSize().width;
        EXPECT_FLOAT_EQ(bottom->getPositionX(), width / 2 - bottom->getContentSize().width / 2) << c.what;
        EXPECT_FLOAT_EQ(bottom->getPositionY(), 0) << c.what;

        // Asking again changes nothing.
        const size_t children = scene->getChildrenCount();
        scene->CreateTopBar(c.topMode, scene->GetVillageDefinition());
        scene->CreateBottomMenuBar(c.bottomMode, scene->GetVillageDefinition(), nullptr);
        EXPECT_EQ(scene->GetTopBar(), top) << c.what;
        EXPECT_EQ(scene->GetBottomMenuBar(), bottom) << c.what;
        EXPECT_EQ(scene->getChildrenCount(), children) << c.what;

        // Popups open above both bars.
        ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false)) << c.what;
        EXPECT_GT(scene->GetTopPopup()->getLocalZOrder(), top->getLocalZOrder()) << c.what;
        scene->ClosePopup(24);
        advance(0.3);
        seen().clear();
    }
}

TEST_F(SceneBaseTest, BarsGoWithTheirScene)
{
    MWScene* scene = enterGame(1, -1, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(TopBar::GetCurrent(), nullptr);
    // Back to the menu (through the kingdom), which has no bars: the old
    // scenes' bars are gone with them.
    ASSERT_TRUE(backToTheMenu(scene));
    EXPECT_EQ(TopBar::GetCurrent(), nullptr);
    EXPECT_EQ(BottomMenuBar::GetCurrent(), nullptr);
}

TEST_F(SceneBaseTest, AfterAnUpdateTheNewestUnseenNoteOpensOnce)
{
    // The table's notes: 1 and 2 take part, 3 does not.
    ASSERT_TRUE(definitions()->GetUpdatePopupDefinition(2)->shown);
    ASSERT_FALSE(definitions()->GetUpdatePopupDefinition(3)->shown);
    struct Case {
        std::vector<int> seenBefore;
        const char* shownPrefix; // null: no note
        std::vector<int> seenAfter;
    };
    const Case cases[] = {
        {{}, "upd_v2_1", {2, 1}},
        {{2}, "upd_v2_0", {2, 1}},
        {{1}, "upd_v2_1", {1, 2}},
        {{1, 2}, nullptr, {1, 2}},
    };
    for (const Case& c : cases) {
        Profile* profile = Profile::getInstance();
        profile->SeenUpdatePopups = c.seenBefore;
        profile->ShowUpdatePopups = true;
        MWScene* scene = enterGame(1, -1, false);
        ASSERT_NE(scene, nullptr);
        MWPopup* note = scene->FindPopup(WhatsNewPopup::kType);
        if (c.shownPrefix) {
            ASSERT_NE(note, nullptr) << c.shownPrefix;
            EXPECT_NE(findSceneLabel(note, c.shownPrefix), nullptr) << "the note shown is " << c.shownPrefix;
            EXPECT_FALSE(profile->ShowUpdatePopups);
        } else {
            EXPECT_EQ(note, nullptr);
        }
        EXPECT_EQ(profile->SeenUpdatePopups, c.seenAfter);
        seen().clear();

        // The next scene shows no note.
        MWScene* next = enterGame(1, -1, true);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->FindPopup(WhatsNewPopup::kType), nullptr);
        EXPECT_FALSE(next->IsPopupTypeQueued(WhatsNewPopup::kType));
        seen().clear();
    }
}

TEST_F(SceneBaseTest, TheMainMenuNeverShowsTheNote)
{
    Profile::getInstance()->ShowUpdatePopups = true;
    MainMenuScene* menu = MainMenuScene::create(false);
    showScene(menu);
    menu->onEnterTransitionDidFinish();
    EXPECT_EQ(menu->FindPopup(WhatsNewPopup::kType), nullptr);
    EXPECT_TRUE(Profile::getInstance()->SeenUpdatePopups.empty());
    EXPECT_TRUE(Profile::getInstance()->ShowUpdatePopups);
}

TEST_F(SceneBaseTest, TheEndOfTheBoostOffersItAgainThenForgetsIt)
{
    // The table: product 11 is a boost (category 11) on sale, 12 a bundle
    // (category 12), 5 another product.
    InAppDefinition* boost = definitions()->GetInAppDefinition(11);
    InAppDefinition* other = definitions()->GetInAppDefinition(5);
    ASSERT_EQ(boost->category, 11);
    ASSERT_GT(boost->sale, 0);
    ASSERT_EQ(definitions()->GetInAppDefinition(12)->category, 12);
    struct Case {
        int boostId;
        bool boostOnSale;
        bool otherIsItsSale;
        const char* expected;
        const char* what;
    };
    const Case cases[] = {
        {11, true, false, "38 offer 11", "a boost on sale is offered itself"},
        {12, true, false, "38 offer 11", "a bundle's boost: the first boost on sale"},
        {11, false, true, "38 offer 5", "a boost not on sale: the sale that names it"},
        {11, false, false, nullptr, "no sale anywhere: no offer"},
        {99, true, false, nullptr, "a boost not offered: no offer"},
        {-1, true, false, nullptr, "no boost"},
    };
    for (const Case& c : cases) {
        boost->sale = c.boostOnSale ? 30 : 0;
        other->category = c.otherIsItsSale ? 11 : 5;
        other->original_price = c.otherIsItsSale ? 11 : 4;
        RecordingScene* scene = RecordingScene::create();
        showScene(scene);
        Profile::getInstance()->CurrentXPBonusBoost = c.boostId;
        seen().clear();
        scene->OnXPBonusFinished();
        EXPECT_EQ(scene->asked, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(Profile::getInstance()->CurrentXPBonusBoost, -1) << c.what;
        EXPECT_EQ(count(kORVEventXPBonusFinished), 1) << c.what;
    }
}

TEST_F(SceneBaseTest, ARunningSceneHearsTheBoostRunOut)
{
    host::WallClock::set(1'700'000'000);
    TimeManager::create();
    loadTexts();
    MWScene* scene = enterGame(1, -1, false);
    ASSERT_NE(scene, nullptr);
    Profile::getInstance()->CurrentXPBonusBoost = 11;
    TimeManager* time = TimeManager::getInstance();
    // A kind no village or kingdom timer uses.
    const uint64_t otherTag = 99;
    time->StartEvent(60, 8, false);
    time->StartEvent(60, otherTag, false);
    seen().clear();
    host::WallClock::set(1'700'000'000 + 61);
    advance(0.2);
    EXPECT_EQ(count(kORVEventXPBonusFinished), 1);
    EXPECT_EQ(Profile::getInstance()->CurrentXPBonusBoost, -1);
    EXPECT_FALSE(time->HasEvent(8)) << "the scene took the boost's event away";
    EXPECT_TRUE(time->IsEventFinished(otherTag)) << "other events are not the scene's";
    ASSERT_NE(scene->FindPopup(38), nullptr) << "the boost on sale is offered again";
    // The back key closes the offer, then leaves; the scene leaves no
    // callback behind.
    scene->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    advance(0.3);
    EXPECT_EQ(scene->FindPopup(38), nullptr);
    ASSERT_TRUE(backToTheMenu(scene));
    // The challenge timers' relay, made as the menu entered the game, keeps
    // listening for the rest of the process: once it goes, nothing may.
    TimeEventHandler::destroyInstance();
    EXPECT_EQ(time->CallbackCount(), 0u);
}

TEST_F(SceneBaseTest, BuyMoreOpensTheOfferOfAProductOnSaleAndLogsWhereFrom)
{
    loadTexts();
    struct Case {
        int product;
        const char* expected;
    };
    const Case cases[] = {{5, "38 offer 5"}, {99, nullptr}};
    for (const Case& c : cases) {
        RecordingScene* scene = RecordingScene::create();
        showScene(scene);
        gametest::adsService().forgetCalls();
        dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(c.product, "tool shop")));
        const std::vector<std::string> logged = gametest::analyticsLines("Log Buy more button clicked");
        if (c.expected) {
            EXPECT_EQ(scene->asked, std::vector<std::string>{c.expected});
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0], "Log Buy more button clicked Target area=tool shop");
            ASSERT_NE(scene->GetTopPopup(), nullptr);
            EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 38);
        } else {
            EXPECT_TRUE(scene->asked.empty()) << "a product not on offer opens nothing";
            EXPECT_TRUE(logged.empty());
        }
    }
    // A game scene opens the offer itself.
    MWScene* game = enterGame(1, -1, false);
    ASSERT_NE(game, nullptr);
    gametest::adsService().forgetCalls();
    dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(5, "paint popup")));
    ASSERT_NE(game->FindPopup(38), nullptr);
    EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "Popup promo");
    EXPECT_EQ(gametest::analyticsLines("Log Buy more button clicked").size(), 1u);
    // A scene that cannot make the offer popup frees the record (the
    // sanitizer sees a leak otherwise) and still logs.
    NoOfferScene* plain = NoOfferScene::create();
    showScene(plain);
    gametest::adsService().forgetCalls();
    dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(5, "paint popup")));
    EXPECT_EQ(plain->FindPopup(38), nullptr);
    EXPECT_FALSE(plain->IsPopupTypeQueued(38));
    EXPECT_EQ(gametest::analyticsLines("Log Buy more button clicked").size(), 1u);
}

TEST_F(SceneBaseTest, TheRatePromptFollowsTheLevelUpWhenDue)
{
    struct Case {
        bool prompt;
        bool due;
        bool expected;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        RecordingScene* scene = RecordingScene::create();
        showScene(scene);
        Profile* profile = Profile::getInstance();
        profile->ShowRateGamePopup = c.prompt;
        profile->RateGamePopupDue = c.due;
        ASSERT_TRUE(scene->TryToAddPopup(6, new VillagePopupData(0, definitions()->GetVillageDefinition(1), false),
                                         false));
        advance(0.3);
        EXPECT_EQ(scene->FindPopup(39), nullptr) << "not while the level-up is open";
        scene->ClosePopup(6);
        EXPECT_EQ(scene->FindPopup(39) != nullptr, c.expected) << "as the level-up starts to hide";
        advance(0.3);
        EXPECT_EQ(scene->FindPopup(6), nullptr);
    }
}

TEST_F(SceneBaseTest, AMissingCurrencyAsksForItsShopTab)
{
    struct Case {
        int currency;
        const char* expected;
    };
    const Case cases[] = {
        {1, "10 tab 2 top bar"}, {2, "10 tab 1 top bar"}, {4, "10 tab 4 top bar"}, {7, "10 tab 1 top bar"},
    };
    for (const Case& c : cases) {
        RecordingScene* scene = RecordingScene::create();
        showScene(scene);
        Profile::getInstance()->InAppPopupSource.clear();
        dispatchEvent(new ORVEventShowPopupForCurrency(new ActionIntStringData(c.currency, "top bar")));
        EXPECT_EQ(scene->asked, std::vector<std::string>{c.expected}) << c.currency;
        ASSERT_NE(scene->GetTopPopup(), nullptr);
        EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 10);
        EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "top bar") << "written before the shop is made";
    }

    // Runes with the shop already open: the shop turns to the runes tab
    // once the frame is over; the request without a tab is asked and refused,
    // and does not wait to bring a second shop up after this one.
    RecordingScene* scene = RecordingScene::create();
    showScene(scene);
    ASSERT_TRUE(scene->TryToAddPopup(10, new InAppPopupData(3, "village"), false));
    EventRecorder tabs({kORVEventChangeInAppTab});
    scene->asked.clear();
    dispatchEvent(new ORVEventShowPopupForCurrency(new ActionIntStringData(2, "top bar")));
    EXPECT_EQ(tabs.count(kORVEventChangeInAppTab), 0);
    frame();
    frame();
    EXPECT_EQ(tabs.count(kORVEventChangeInAppTab), 1);
    EXPECT_EQ(scene->asked, std::vector<std::string>{"10"});
    EXPECT_EQ(scene->GetPopupCount(), 1);
    EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "village");
    EXPECT_FALSE(scene->HasQueuedPopups());
    scene->ClosePopup(10);
    advance(0.5);
    EXPECT_FALSE(scene->HasOpenPopups()) << "no second shop once the player closed it";
}

TEST_F(SceneBaseTest, ARemoteConfigurationAppliesWhenTheNextSceneIsMade)
{
    Fuseboxx* fuseboxx = Fuseboxx::getInstance();
    fuseboxx->ClearGameConfigurationReceived();
    definitions()->winter_holidays_mode = false;
    gametest::adsService().setConfigurationValue("var_data-winter_holidays_mode", "1");
    gametest::adsService().reportConfiguration();
    EXPECT_TRUE(fuseboxx->IsGameConfigurationReceived());
    EXPECT_FALSE(definitions()->winter_holidays_mode) << "nothing changes before a scene is made";
    showTestScene();
    EXPECT_TRUE(definitions()->winter_holidays_mode);
    EXPECT_FALSE(fuseboxx->IsGameConfigurationReceived()) << "applied once";
}

} // namespace

namespace {

TEST_F(SceneBaseTest, AdsThatCanFollowASceneAreQueuedWhenItIsMade)
{
    // A village may be left for the kingdom or any board: each zone once,
    // preloaded one after the other.
    showTestScene(2);
    EXPECT_EQ(gametest::analyticsLines("Preload "),
              (std::vector<std::string>{"Preload 7e5203e6", "Preload 6dd6ace4", "Preload 2a5d3b68", "Preload 721b71ec"}));
    gametest::adsService().forgetCalls();
    showTestScene(3);
    EXPECT_EQ(gametest::analyticsLines("Preload "), std::vector<std::string>{"Preload 1e78ad5f"}) << "a farm";

    // The way into the game queues the village's rewarded ad besides the
    // menu's own zone.
    gametest::adsService().forgetCalls();
    MWScene* scene = enterGame(1, -1, false);
    ASSERT_NE(scene, nullptr);
    const std::vector<std::string> preloads = gametest::analyticsLines("Preload ");
    EXPECT_NE(std::find(preloads.begin(), preloads.end(), std::string("Preload ") + MainMenuScene::kGameEntryAdZone),
              preloads.end());
}

TEST_F(SceneBaseTest, AnInvitationsEndIsReportedThenShown)
{
    for (const bool success : {true, false}) {
        gametest::adsService().forgetCalls();
        KingdomScene* scene = KingdomScene::create();
        showScene(scene);
        scene->OnAppInviteFinished(success);
        EXPECT_EQ(gametest::analyticsLines("Custom 2"),
                  std::vector<std::string>{std::string("Custom 2 ") + (success ? "1" : "0")});
        ASSERT_NE(scene->GetTopPopup(), nullptr);
        EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 49);
    }
}

} // namespace

namespace {

class SpecialOfferTest : public SceneBaseTest {
protected:
    void SetUp() override
    {
        SceneBaseTest::SetUp();
        loadTexts();
        // As the loading's dynamic step makes it, beside this fixture's profile.
        TutorialManager::create();
        gametest::resetTutorials();
    }
    void TearDown() override
    {
        TutorialManager::destroy();
        SceneBaseTest::TearDown();
    }
    // The back key as the window delivers it: released.
    void pressBack()
    {
        kiln::EventKeyboard key(kiln::EventKeyboard::KeyCode::KEY_BACK, false);
        _director->getEventDispatcher()->dispatchEvent(&key);
        advance(0.3);
    }
    SpecialOfferPopup* offer(MWScene* scene, int product)
    {
        scene->TryToAddPopup(38, new SpecialOfferPopupData(definitions()->GetInAppDefinition(product), false), false);
        advance(0.3);
        return dynamic_cast<SpecialOfferPopup*>(scene->FindPopup(38));
    }
};

TEST_F(SpecialOfferTest, TheBackKeyNeverClosesABundlesOffer)
{
    struct Case {
        int product;
        bool closes;
    };
    ASSERT_EQ(definitions()->GetInAppDefinition(12)->category, 12);
    ASSERT_EQ(definitions()->GetInAppDefinition(11)->category, 11);
    for (const Case& c : {Case{12, false}, Case{11, true}}) {
        MWScene* game = enterGame(1, -1, false);
        ASSERT_NE(game, nullptr);
        SpecialOfferPopup* popup = offer(game, c.product);
        ASSERT_NE(popup, nullptr) << c.product;
        EXPECT_EQ(popup->GetOffer(), definitions()->GetInAppDefinition(c.product));
        pressBack();
        EXPECT_EQ(game->FindPopup(38) == nullptr, c.closes) << c.product;
        EXPECT_EQ(_director->getRunningScene(), game) << "the key went to the offer, not to the scene";
        // The offer's own close button still closes it.
        if (MWPopup* left = game->FindPopup(38)) {
            static_cast<SpecialOfferPopup*>(left)->CloseCallback(nullptr);
            advance(0.3);
            EXPECT_EQ(game->FindPopup(38), nullptr);
        }
    }
}

TEST_F(SpecialOfferTest, TheFirstBoostOnSaleLeadsToItsTutorialOnce)
{
    // The offer's own lesson among what was asked for: the bottom bar asks
    // for the fields' hand (4) whenever its buttons stop calling, popups or no.
    auto offerLessonRequests = [] {
        std::vector<int> asked = gametest::tutorialRequests();
        asked.erase(std::remove(asked.begin(), asked.end(), 4), asked.end());
        return asked;
    };
    InAppDefinition* first = MWScene::FirstBoostOnSale();
    ASSERT_NE(first, nullptr) << "the content has a boost on sale";
    ASSERT_EQ(first->category, 11);
    // A later boost on sale is not the first one.
    InAppDefinition* later = nullptr;
    for (const auto& [id, product] : definitions()->GetInApps())
        if (product.get() != first && product->id > first->id && product->category == 11)
            later = product.get();
    struct Case {
        InAppDefinition* product;
        bool playedBefore;
        std::vector<int> requests;
        const char* what;
    };
    std::vector<Case> cases = {
        {first, false, {60}, "the first boost on sale: its tutorial"},
        {first, true, {}, "seen before: nothing"},
        {definitions()->GetInAppDefinition(12), false, {}, "a bundle: nothing"},
    };
    if (later) {
        later->sale = 20;
        cases.push_back({later, false, {}, "another boost on sale: nothing"});
    }
    for (const Case& c : cases) {
        // The influence counter's lesson, which the top bar asks for after
        // every popup until it is played, is behind this player.
        gametest::resetTutorials();
        gametest::markTutorialsPlayed({46});
        if (c.playedBefore)
            gametest::markTutorialsPlayed({60});
        MWScene* game = enterGame(1, -1, false);
        ASSERT_NE(game, nullptr);
        // What the village's entry asked for (its own lessons) is not the offer's.
        advance(0.3);
        gametest::tutorials()->ClearRequestLog();
        game->TryToAddPopup(38, new SpecialOfferPopupData(c.product, false), false);
        advance(0.3);
        ASSERT_NE(game->FindPopup(38), nullptr) << c.what;
        EXPECT_TRUE(gametest::tutorialRequests().empty()) << "not while it shows: " << c.what;
        game->ClosePopup(38);
        advance(0.3);
        EXPECT_EQ(offerLessonRequests(), c.requests) << c.what;
    }
    // Once its line has been said, a second sight of the offer asks for
    // nothing more. (This fixture has no notice queue to say the line, so the
    // line is counted said as the tutorial's document would count it.)
    MWScene* game = enterGame(1, -1, false);
    ASSERT_NE(game, nullptr);
    gametest::resetTutorials();
    gametest::markTutorialsPlayed({46});
    for (int i = 0; i < 2; ++i) {
        game->TryToAddPopup(38, new SpecialOfferPopupData(first, false), false);
        advance(0.3);
        game->ClosePopup(38);
        advance(0.3);
        if (i == 0)
            gametest::markTutorialsPlayed({60});
    }
    EXPECT_EQ(offerLessonRequests(), std::vector<int>{60});
}

TEST_F(SpecialOfferTest, ALaterVillageShowsTheOffersNotYetSeenOnEntering)
{
    Profile* profile = Profile::getInstance();
    struct Case {
        int village;
        bool offers;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        // New offers have arrived.
        profile->HasNewSpecialOffers = true;
        ASSERT_TRUE(profile->HasUnseenSpecialOffers()) << "the content has special offers";
        MWScene* village = enterGame(c.village, -1, false);
        ASSERT_NE(village, nullptr) << c.village;
        advance(0.5);
        const bool shown = village->FindPopup(38) != nullptr || village->IsPopupTypeQueued(38);
        EXPECT_EQ(shown, c.offers) << "village " << c.village;
    }
}

TEST_F(SpecialOfferTest, AnOfferWithoutAProductOrRecordOpensNothing)
{
    MWScene* game = enterGame(1, -1, false);
    ASSERT_NE(game, nullptr);
    Profile::getInstance()->InAppPopupSource = "shop";
    EXPECT_FALSE(game->TryToAddPopup(38, new SpecialOfferPopupData(nullptr, false), true));
    EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "Popup promo") << "set before the record is read";
    EXPECT_FALSE(game->TryToAddPopup(38, new CountedData(), true));
    EXPECT_FALSE(game->TryToAddPopup(38, nullptr, true));
    EXPECT_EQ(game->FindPopup(38), nullptr);
    EXPECT_EQ(CountedData::sAlive, 0) << "the record of the wrong kind is freed";
    EXPECT_FALSE(game->IsPopupTypeQueued(38));
}

} // namespace
