// The popups of the shop and the enter-sea screen as the scene base treats
// them, and the rate prompt after a level-up, driven by touches through the
// GL view: a shop asked for over an open shop switches its tab, the popup a
// companion serves stays usable beneath it (and only beneath a companion),
// the ship-loading popup opens just below its enter-sea popup and goes with
// it, and the rate prompt follows the level-up when the profile wants it.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopupData.h"
#include "OptionsTouch.h"
#include "Data/InAppDefinition.h"
#include "Scenes/InAppPopupData.h"
#include "Shop/VillageShopPopupData.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "InAppShop/RateGamePopup.h"
#include "InAppShop/InAppsPopup.h"
#include "Profile/Profile.h"
#include "Shop/ShopPopup.h"
#include "Village/VillagePopupData.h"
#include "UI/LevelUpPopup.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/SpriteFrameCache.h"

using namespace gametest;

namespace {

// A game scene with the game's own factory that notes its input switches.
class FactoryScene : public MWScene {
public:
    static FactoryScene* create()
    {
        auto* scene = new FactoryScene();
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override { interactiveCalls.push_back(interactive); }
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
    std::vector<bool> interactiveCalls;

private:
    FactoryScene()
        : MWScene(2)
    {
    }
};

// A popup of any type with a button of its own and no touch listener, as
// the shop's companions are: touches outside its button reach the popups
// beneath.
class SidePopup : public MWPopup {
public:
    SidePopup(MWScene* scene, MWPopupType type)
        : MWPopup(scene, type)
    {
        init();
        setContentSize(kiln::Size(160, 60));
        mpMenu = kiln::Menu::create();
        mpMenu->setPosition(kiln::Vec2(0, 0));
        addChild(mpMenu);
        autorelease();
    }
    void SetTouchEnabled(bool enable) override
    {
        mbTouchEnabled = enable;
        mpMenu->setEnabled(enable);
    }
    kiln::Menu* mpMenu;
};

class PopupCompanionsTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        Loading::LoadGlobalAtlases();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        InApp::getInstance()->Reset();
        scene_ = FactoryScene::create();
        showScene(scene_);
    }
    void TearDown() override
    {
        InApp::destroy();
        IAPHelper::destroy();
        GameSceneFixture::TearDown();
        kiln::SpriteFrameCache::destroyInstance();
    }
    // Adds the popup the way the factory does (z-order, tag, stack, show).
    void addOnTop(MWPopup* popup, kiln::Vec2 at)
    {
        popup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        popup->setPosition(at);
        scene_->addChild(popup, MWScene::kFirstPopupZOrder + MWScene::kPopupZOrderStep * scene_->GetPopupCount(),
                         MWScene::kPopupTag);
        scene_->PushPopup(popup);
        popup->Show(0.2f);
        advance(0.3);
    }
    ShopPopup* openShop(int category)
    {
        // The shop sells in the player's current village.
        Profile::getInstance()->CurrentVillageDefinition = village();
        EXPECT_TRUE(scene_->TryToAddPopup(1, new VillageShopPopupData(category, -1), false));
        advance(0.3);
        return dynamic_cast<ShopPopup*>(scene_->FindPopup(1));
    }
    VillageDefinition* village() { return DefinitionsManager::getInstance()->GetVillageDefinition(1); }

    FactoryScene* scene_ = nullptr;
};

TEST_F(PopupCompanionsTest, AShopAskedForOverAnOpenShopSwitchesItsCategory)
{
    ShopPopup* shop = openShop(1);
    ASSERT_NE(shop, nullptr);
    const kiln::Size win = _director->getWinSize();
    EXPECT_EQ(shop->getPosition(), kiln::Vec2(win.width / 2, 0.52f * win.height));
    EXPECT_FALSE(shop->mbBackgroundShadow);

    EventRecorder modes({kORVEventChangedShopMode});
    EXPECT_TRUE(scene_->TryToAddPopup(1, new VillageShopPopupData(3, -1), false));
    EXPECT_EQ(shop->GetMode(), 3);
    EXPECT_EQ(modes.count(kORVEventChangedShopMode), 1);
    EXPECT_EQ(scene_->GetPopupCount(), 1) << "no second shop";
    // The category it already shows, or one it does not sell in: refused,
    // nothing changes, nothing waits.
    EXPECT_FALSE(scene_->TryToAddPopup(1, new VillageShopPopupData(3, -1), false));
    EXPECT_FALSE(scene_->TryToAddPopup(1, new VillageShopPopupData(9, -1), false));
    EXPECT_FALSE(scene_->TryToAddPopup(1, nullptr, true)) << "a shop request without its record";
    EXPECT_EQ(shop->GetMode(), 3);
    EXPECT_EQ(modes.count(kORVEventChangedShopMode), 1);
    EXPECT_FALSE(scene_->HasQueuedPopups());
    EXPECT_EQ(CountedData::sAlive, 0);

    // Its close button closes it, telling the bottom bar.
    EventRecorder closed({kORVEventShopPopupClosed});
    tap(shop->GetCloseButton());
    EXPECT_EQ(scene_->FindPopup(1), nullptr);
    EXPECT_EQ(closed.count(kORVEventShopPopupClosed), 1);
}

TEST_F(PopupCompanionsTest, TheShopStaysUsableOnlyUnderItsCompanion)
{
    struct Case {
        int over;
        bool usable;
    };
    for (const Case& c : {Case{2, true}, Case{12, false}}) {
        ShopPopup* shop = openShop(1);
        ASSERT_NE(shop, nullptr);
        const kiln::Size win = _director->getWinSize();
        auto* companion = new SidePopup(scene_, c.over);
        addOnTop(companion, kiln::Vec2(win.width / 2, win.height - 40));
        ASSERT_EQ(scene_->GetTopPopup(), companion);
        EXPECT_EQ(shop->GetMenu()->isEnabled(), c.usable) << c.over;

        tap(shop->GetCloseButton());
        EXPECT_EQ(scene_->FindPopup(1) == nullptr, c.usable) << "a tap on the shop under a popup of type " << c.over;
        if (c.usable) {
            EXPECT_EQ(scene_->FindPopup(c.over), nullptr) << "the shop takes its companion with it";
        } else {
            scene_->ClosePopup(c.over);
            advance(0.3);
            scene_->ClosePopup(1);
            advance(0.3);
        }
        EXPECT_FALSE(scene_->HasOpenPopups()) << c.over;
    }
    // All hidden at once: the shop does not hide its companion a second time.
    ASSERT_NE(openShop(2), nullptr);
    addOnTop(new SidePopup(scene_, 2), kiln::Vec2(100, 100));
    EventRecorder hides({kORVEventPopupWillHide});
    scene_->HideAllPopups();
    advance(0.3);
    EXPECT_EQ(hides.count(kORVEventPopupWillHide), 2);
    EXPECT_FALSE(scene_->HasOpenPopups());
}

TEST_F(PopupCompanionsTest, TheInAppShopOpensAsABookOnItsTab)
{
    const kiln::Size win = _director->getWinSize();
    Profile::getInstance()->InAppPopupSource = "earlier";
    ASSERT_TRUE(scene_->TryToAddPopup(10, nullptr, false));
    auto* store = dynamic_cast<InAppsPopup*>(scene_->GetTopPopup());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetTab(), 0);
    EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "earlier") << "no record keeps the source";
    const float g = store->GetTabOffset();
    EXPECT_GT(g, 0.0f);
    EXPECT_EQ(store->getPosition(), kiln::Vec2(win.width / 2 + g / 2, win.height / 2 - g / 2));
    EXPECT_TRUE(store->mbBackgroundShadow);
    EXPECT_FALSE(scene_->TryToAddPopup(10, new InAppPopupData(2, "again"), true)) << "never over itself";
    advance(0.3);
    scene_->ClosePopup(10);
    advance(0.6);
    ASSERT_NE(scene_->FindPopup(10), nullptr) << "the waiting request opens once the store has gone";
    EXPECT_EQ(static_cast<InAppsPopup*>(scene_->FindPopup(10))->GetTab(), 2);
    EXPECT_EQ(Profile::getInstance()->InAppPopupSource, "again");
}

TEST_F(PopupCompanionsTest, MissingRunesTurnTheOpenStoreToItsRunesTab)
{
    ASSERT_TRUE(scene_->TryToAddPopup(10, new InAppPopupData(3, "village"), false));
    advance(0.3);
    auto* store = dynamic_cast<InAppsPopup*>(scene_->GetTopPopup());
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetTab(), 3);
    scene_->ShowPopupForMoreCurrency(2, "top bar");
    advance(0.1);
    EXPECT_EQ(store->GetTab(), 1) << "the runes tab";
    EXPECT_EQ(scene_->GetPopupCount(), 1);
    EventRecorder closed({kORVEventShopPopupClosed});
    tap(store->GetCloseButton());
    EXPECT_EQ(closed.count(kORVEventShopPopupClosed), 0) << "only the village shop's close is the bar's business";
    advance(0.3);
    EXPECT_FALSE(scene_->HasOpenPopups()) << "closed for good";
}

TEST_F(PopupCompanionsTest, TheEnterSeaPopupStaysUsableUnderItsShipLoading)
{
    ASSERT_TRUE(scene_->TryToAddPopup(8, new VillagePopupData(0, village(), true), false));
    advance(0.3);
    auto* sea = dynamic_cast<EnterSeaPopup*>(scene_->GetTopPopup());
    ASSERT_NE(sea, nullptr);
    EXPECT_TRUE(sea->mbBackgroundShadow);
    scene_->interactiveCalls.clear();

    // A cargo slot opens the ship-loading popup just below the sea popup.
    ASSERT_FALSE(sea->GetSlotItems(1).empty());
    ASSERT_FALSE(sea->GetSlotItems(2).empty());
    tap(sea->GetSlotItems(2).front());
    auto* loading = dynamic_cast<EnterSeaResourceLoadPopup*>(scene_->GetTopPopup());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetOpener(), sea);
    EXPECT_EQ(loading->GetGroup(), 2);
    EXPECT_EQ(loading->getPosition(), sea->getPosition() + kiln::Vec2(0, -20));
    EXPECT_TRUE(loading->mbBackgroundShadow);
    EXPECT_EQ(loading->getLocalZOrder(), 43);
    EXPECT_TRUE(scene_->interactiveCalls.empty()) << "the ship-loading popup leaves the scene's input alone";
    EXPECT_TRUE(sea->IsMenuEnabled());

    // The boxes wait under the loading popup; a second one is refused.
    EXPECT_FALSE(static_cast<kiln::Menu*>(sea->GetSlotItems(1).front()->getParent())->isEnabled());
    sea->SlotCallback(sea->GetSlotItems(1).front());
    EXPECT_EQ(scene_->GetPopupCount(), 2);
    EXPECT_EQ(scene_->GetTopPopup(), loading);

    // Closing the loading popup gives the sea popup back its input.
    tap(loading->GetCloseButton());
    EXPECT_EQ(scene_->GetTopPopup(), sea);
    EXPECT_TRUE(sea->IsMenuEnabled());

    // With a loading popup open, the sea popup's close takes both down.
    tap(sea->GetSlotItems(1).front());
    ASSERT_EQ(scene_->GetPopupCount(), 2);
    tap(sea->GetCloseButton());
    advance(0.3);
    EXPECT_FALSE(scene_->HasOpenPopups());
    EXPECT_EQ(CountedData::sAlive, 0);

    // All popups hidden at once: each tells the scene once, so the overlay
    // under a shadowed popup opened afterwards is counted right.
    ASSERT_TRUE(scene_->TryToAddPopup(8, new VillagePopupData(0, village(), true), false));
    advance(0.3);
    sea = dynamic_cast<EnterSeaPopup*>(scene_->GetTopPopup());
    ASSERT_NE(sea, nullptr);
    tap(sea->GetSlotItems(1).front());
    ASSERT_EQ(scene_->GetPopupCount(), 2);
    EXPECT_EQ(scene_->GetShadowedPopupCount(), 2);
    EventRecorder hides({kORVEventPopupWillHide});
    scene_->HideAllPopups();
    advance(0.3);
    EXPECT_EQ(hides.count(kORVEventPopupWillHide), 2) << "one leave per popup";
    EXPECT_FALSE(scene_->HasOpenPopups());
    EXPECT_EQ(scene_->GetShadowedPopupCount(), 0);
    ASSERT_TRUE(scene_->TryToAddPopup(8, new VillagePopupData(0, village(), true), false));
    advance(0.3);
    EXPECT_TRUE(scene_->IsShadowOverlayVisible());
    EXPECT_EQ(scene_->GetShadowedPopupCount(), 1);
}

TEST_F(PopupCompanionsTest, AShipLoadingPopupNeedsItsSeaPopupAndItsVillage)
{
    // The enter-sea popup asks for its loading popup without waiting; a
    // record without its village could never open and is never queued.
    struct Case {
        bool seaOpen;
        VillageDefinition* village;
        bool queue;
        const char* what;
    };
    for (const Case& c : {Case{false, village(), false, "no enter-sea popup under it"},
                          Case{true, nullptr, true, "a record without its village"}}) {
        if (c.seaOpen) {
            ASSERT_TRUE(scene_->TryToAddPopup(8, new VillagePopupData(0, village(), true), false));
            advance(0.3);
        }
        EXPECT_FALSE(scene_->TryToAddPopup(9, new EnterSeaResourceLoadPopupData(nullptr, c.village, 1, nullptr, 0, false),
                                           c.queue))
            << c.what;
        EXPECT_FALSE(scene_->TryToAddPopup(9, new CountedData(), true)) << c.what;
        EXPECT_EQ(scene_->FindPopup(9), nullptr) << c.what;
        EXPECT_FALSE(scene_->HasQueuedPopups()) << "never waits: " << c.what;
        EXPECT_EQ(CountedData::sAlive, 0) << c.what;
    }
    EXPECT_FALSE(scene_->TryToAddPopup(8, new VillagePopupData(0, nullptr, false), true)) << "the sea needs its village";
    EXPECT_FALSE(scene_->HasQueuedPopups());
}

class RatePromptTest : public PopupCompanionsTest {
protected:
    // Opens the level-up popup and answers it as the player does.
    void levelUpAndContinue()
    {
        ASSERT_TRUE(scene_->TryToAddPopup(6, new VillagePopupData(0, village(), false), false));
        advance(1.0);
        auto* levelUp = dynamic_cast<LevelUpPopup*>(scene_->GetTopPopup());
        ASSERT_NE(levelUp, nullptr);
        if (!levelUp->GetContinueButton()->isEnabled() && !levelUp->GetTilesContainer()->getChildren().empty())
            tap(levelUp->GetTilesContainer()->getChildren().front());
        ASSERT_TRUE(levelUp->GetContinueButton()->isEnabled());
        tap(levelUp->GetContinueButton());
        advance(0.3);
        EXPECT_EQ(scene_->FindPopup(6), nullptr);
    }
    RateGamePopup* prompt() { return dynamic_cast<RateGamePopup*>(scene_->FindPopup(39)); }
};

TEST_F(RatePromptTest, ThePromptFollowsTheLevelUpAndItsAnswerIsKept)
{
    struct Case {
        bool rate;
        bool showAfter;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        Profile* profile = Profile::getInstance();
        profile->ShowRateGamePopup = true;
        profile->RateGamePopupDue = true;
        profile->RateGameReminderCount = 0;
        profile->InAppPopupSource = "shop";
        profile->InAppOneTimeOffers[2] = false;
        levelUpAndContinue();
        RateGamePopup* rate = prompt();
        ASSERT_NE(rate, nullptr) << "the prompt follows the level-up";
        const InAppDefinition* product = rate->GetRateDefinition();
        EXPECT_EQ(product->category, 7);
        EXPECT_EQ(rate->getPosition(), kiln::Vec2(_director->getWinSize().width / 2, _director->getWinSize().height / 2));
        EXPECT_TRUE(rate->mbBackgroundShadow);
        EXPECT_EQ(profile->InAppPopupSource, "Popup promo");
        EXPECT_EQ(profile->RateGameReminderCount, 1) << "the showing is recorded";
        EXPECT_FALSE(profile->RateGamePopupDue);

        tap(c.rate ? rate->GetRateButton() : rate->GetCloseButton());
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_EQ(profile->ShowRateGamePopup, c.showAfter);
        // The in-app layer grants the rate product: its one-time offer is used.
        EXPECT_EQ(profile->InAppOneTimeOffers[2], c.rate);

        // Not again in the same run: the due flag has gone.
        levelUpAndContinue();
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_FALSE(scene_->HasQueuedPopups());
    }
}

TEST_F(RatePromptTest, WithoutARateProductNothingIsShownOrRecorded)
{
    for (const auto& [id, product] : DefinitionsManager::getInstance()->GetInApps())
        if (product->category == RateGamePopup::kRateCategory)
            product->category = 0;
    Profile* profile = Profile::getInstance();
    profile->ShowRateGamePopup = true;
    profile->RateGamePopupDue = true;
    profile->RateGameReminderCount = 0;
    levelUpAndContinue();
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(profile->RateGameReminderCount, 0);
    EXPECT_TRUE(profile->ShouldShowRateGamePopup());
    EXPECT_FALSE(scene_->HasQueuedPopups()) << "a prompt that cannot be made does not wait";
}

TEST_F(RatePromptTest, TheThirdShowingStopsTheRemindersUntilThePlayerClosesIt)
{
    Profile* profile = Profile::getInstance();
    profile->ShowRateGamePopup = true;
    profile->RateGamePopupDue = true;
    profile->RateGameReminderCount = 2;
    levelUpAndContinue();
    RateGamePopup* rate = prompt();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(profile->RateGameReminderCount, 3);
    EXPECT_FALSE(profile->ShowRateGamePopup) << "cleared before any button";
    // The message's height grows the popup.
    EXPECT_GT(rate->getContentSize().height, 360.0f);
    EXPECT_FLOAT_EQ(rate->getContentSize().width, 370.0f);
    tap(rate->GetCloseButton());
    EXPECT_TRUE(profile->ShowRateGamePopup) << "closing asks again";
}

} // namespace
