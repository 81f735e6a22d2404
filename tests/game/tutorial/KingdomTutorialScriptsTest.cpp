// The kingdom map's tutorial scripts, driven on the map scene: the land's
// save, the villages' states and the tutorials played written as each case
// needs them (states no player holds at once: every village finished, the
// grass not found), the map entered from the main menu's Continue, the
// scripts started or prompted directly, their lines tapped away and how
// each prompt ends looked at. They claim nothing of the player's road: the
// lessons a player meets on the map after the first village are in
// KingdomTutorialRoadTest.
#include "game/kingdom/KingdomFixture.h"

#include <functional>

#include "Challenges/DailyRewardPopup.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/StartEndGamePopup.h"
#include "Notifications/DialogNotification.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "game/support/TutorialState.h"
#include "kiln/platform/ios/KLEAGLView.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomTutorialScriptsTest : public KingdomFixture {
public:
    static std::vector<FingerPointer*> fingersOn(kiln::Node* node) { return gametest::fingersOn(node); }

    // The dialog lines said while the player taps them away.
    std::vector<std::pair<int, int>> tapLinesAway()
    {
        std::vector<std::pair<int, int>> said;
        for (int i = 0; i < 40; ++i) {
            advance(0.5);
            PNManager* notices = PNManager::getInstance();
            auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
            if (line && !line->IsHidden() && !line->IsBusy()) {
                said.emplace_back(line->GetDialog() ? line->GetDialog()->GetId() : -1, line->GetSectionIndex());
                const kiln::Size size = line->GetBubble()->getContentSize();
                const kiln::Vec2 at = line->GetBubble()->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
                press(at);
                frame();
                lift(at);
                frame();
                continue;
            }
            // Lines come within a moment of the request, or not at all.
            if (!gametest::dialogLineWaiting() && (!said.empty() || i >= 4))
                break;
        }
        return said;
    }

    void setSpotStates(std::initializer_list<std::pair<int, int>> states)
    {
        editLandSave([&](LandSave* save) {
            for (const auto& [spot, state] : states)
                save->SetSpotState(spot, state);
        });
    }

    // The map entered from the menu with the tutorials as given (played
    // ones counted), the rest of a new player's state kept.
    KingdomScene* enterWith(std::initializer_list<int> played)
    {
        gametest::markTutorialsPlayed(played);
        return continueToKingdom();
    }

    // The day's reward, when it shows, claimed as the player claims it.
    void claimDailyReward()
    {
        for (int i = 0; i < 40; ++i) {
            if (auto* reward = dynamic_cast<DailyRewardPopup*>(mScene->FindPopup(DailyRewardPopup::kType))) {
                tapButton(reward->GetClaimButton());
                advance(2.0);
                return;
            }
            advance(0.05);
        }
    }

    void tapOnMap(kiln::Node* node)
    {
        const kiln::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        press(at);
        frame();
        lift(at);
        frame();
    }

    // The map left as the back key leaves it.
    void leaveTheMap()
    {
        mScene->LeaveKingdomAndGoToAnotherScene([] { return kiln::Scene::create(); });
        for (int i = 0; i < 200 && dynamic_cast<KingdomScene*>(kiln::Director::getInstance()->getRunningScene()); ++i)
            frame(1.0 / 20);
        mScene = nullptr;
    }

    static TutorialManager* manager() { return TutorialManager::getInstance(); }
    // The played tutorials every kingdom case starts with: the ones of the
    // map the case is not about.
    static constexpr std::initializer_list<int> kOthers = {15, 16, 35, 58, 62, 65};
};

} // namespace

// The first village finished with its grass found (the game's road leaves
// it unfound: KingdomTutorialRoadTest): the map's first words, the finger
// on the next site, the tap on it; later, the second site settled, the
// naming of the kingdom.
TEST_F(KingdomTutorialScriptsTest, WithTheGrassTheFirstFinishedVillageLeadsToTheNextSiteAndLaterToNamingTheKingdom)
{
    Profile* profile = Profile::getInstance();
    profile->SetVillageStatus(1, 3);
    profile->UnlockedPuzzles.insert(159);
    profile->SaveWithAchievements();
    setSpotStates({{1, LandLayer::kSpotFinished}, {2, LandLayer::kSpotOpen}});
    ASSERT_NE(enterWith({58, 62, 65}), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15);
    // The first village's words, then the teaser of the next village.
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{21, 0}, {21, 1}, {245, 0}}));
    advance(0.5);
    // The finger stands on the next site.
    LandSpot* next = map()->mmSpots.at(2);
    const std::vector<FingerPointer*> fingers = fingersOn(map()->getMapNode());
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers.front()->getPosition(), next->getPosition());
    EXPECT_EQ(fingers.front()->getOpacity(), 255);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15) << "the tap is still to come";
    tapOnMap(next);
    EXPECT_TRUE(fingersOn(map()->getMapNode()).empty());
    EXPECT_TRUE(manager()->wasTutorialPlayed(15));
    EXPECT_EQ(manager()->GetPlayCount(15), 1);

    // Later: the second village is built; the kingdom wants a name.
    restart();
    setSpotStates({{2, LandLayer::kSpotBuilt}});
    ASSERT_NE(continueToKingdom(), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 35);
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{125, 0}}));
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_EQ(fingersOn(banner).size(), 1u);
    const kiln::Size size = banner->getContentSize();
    const kiln::Vec2 centre = banner->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
    press(centre);
    frame();
    lift(centre);
    advance(0.5);
    auto* popup = dynamic_cast<EnterKingdomNamePopup*>(mScene->FindPopup(EnterKingdomNamePopup::kPopupType));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(fingersOn(banner).front()->getOpacity(), 0) << "the finger steps aside for the popup";
    tapButton(popup->GetEditBox());
    for (int i = 0; i < 20; ++i)
        _eaglView->deleteBackward();
    _eaglView->insertText("Thornwald");
    tapButton(popup->GetContinueButton());
    advance(1.0);
    EXPECT_TRUE(fingersOn(banner).empty());
    EXPECT_TRUE(manager()->wasTutorialPlayed(35));
    EXPECT_EQ(manager()->GetCurrentTutorial(), TutorialManager::kNoTutorial);
}

// Each script starts when its conditions hold and declines when one fails.
TEST_F(KingdomTutorialScriptsTest, EachScriptStartsOnlyWhenItsConditionsHold)
{
    struct Case {
        const char* what;
        int type;
        std::function<void(KingdomTutorialScriptsTest&)> arrange;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"first village finished", 15, [](KingdomTutorialScriptsTest& t) { t.setSpotStates({{1, 7}}); }, true},
        {"first village only built", 15, [](KingdomTutorialScriptsTest& t) { t.setSpotStates({{1, 6}}); }, false},
        {"no castle yet", 16, [](KingdomTutorialScriptsTest&) {}, true},
        {"castle keep built", 16, [](KingdomTutorialScriptsTest& t) { t.editLandSave([](LandSave* s) { s->PlaceDecor(1, 1); }); }, false},
        {"second site built", 35, [](KingdomTutorialScriptsTest& t) { t.setSpotStates({{2, 6}}); }, true},
        {"second site left", 35, [](KingdomTutorialScriptsTest& t) { t.setSpotStates({{2, 8}}); }, true},
        {"second site only open", 35, [](KingdomTutorialScriptsTest& t) { t.setSpotStates({{2, 2}}); }, false},
        {"every village completed", 58,
         [](KingdomTutorialScriptsTest&) {
             for (auto& [id, status] : Profile::getInstance()->Villages)
                 status = 3;
         },
         true},
        {"a village unfinished", 58, [](KingdomTutorialScriptsTest&) { Profile::getInstance()->SetVillageStatus(1, 1); }, false},
        {"spoiler bubble hidden", 65, [](KingdomTutorialScriptsTest&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(true);
        Profile::getInstance()->SetVillageStatus(1, 1);
        c.arrange(*this);
        Profile::getInstance()->SaveWithAchievements();
        ASSERT_NE(enterWith(kOthers), nullptr);
        gametest::resetTutorials();
        EXPECT_EQ(manager()->playTutorial(mScene, c.type), c.starts);
        EXPECT_EQ(manager()->GetCurrentTutorial(), c.starts ? c.type : TutorialManager::kNoTutorial);
        if (c.starts)
            tapLinesAway();
    }
}

// The way back to the first village: shown with the spoiler bubble of the
// next site while the grass is not found; done at once, the finger stays.
TEST_F(KingdomTutorialScriptsTest, TheSpoilerBubblePointsBackToTheFirstVillageUntilTheGrassIsFound)
{
    for (bool grassFound : {false, true}) {
        SCOPED_TRACE(grassFound ? "grass found" : "grass not found");
        restart(true);
        if (grassFound)
            Profile::getInstance()->UnlockedPuzzles.insert(159);
        setSpotStates({{1, LandLayer::kSpotFinished}, {2, LandLayer::kSpotOpen}});
        ASSERT_NE(enterWith({15, 16, 35, 58, 62}), nullptr);
        gametest::resetTutorials({15, 16, 35, 58, 62});
        map()->showVillageSpoilerBubble(2);
        advance(0.5);
        ASSERT_TRUE(mScene->IsSpoilerBubbleVisible());
        EXPECT_EQ(manager()->wasTutorialPlayed(65), !grassFound);
        if (grassFound) {
            EXPECT_TRUE(fingersOn(map()->getMapNode()).empty());
            continue;
        }
        // The teaser of the next village comes first.
        EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{245, 0}, {248, 0}}));
        const std::vector<FingerPointer*> fingers = fingersOn(map()->getMapNode());
        ASSERT_EQ(fingers.size(), 1u);
        EXPECT_EQ(fingers.front()->getPosition(), map()->mmSpots.at(1)->getPosition());
        leaveTheMap();
    }
}

// Without the grass the first finished village's words end the tutorial.
TEST_F(KingdomTutorialScriptsTest, WithoutTheGrassTheFirstVillageWordsEndTheTutorial)
{
    setSpotStates({{1, LandLayer::kSpotFinished}});
    ASSERT_NE(enterWith({58, 62, 65}), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 15);
    // The first village's words, then the teaser of the next village.
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{21, 0}, {21, 1}, {245, 0}}));
    EXPECT_TRUE(manager()->wasTutorialPlayed(15));
    EXPECT_TRUE(fingersOn(map()->getMapNode()).empty());
}

// The spot prompt: a missing spot is done at once; a touch that leaves the
// spot is no tap; leaving the map is done once and takes the touches away.
TEST_F(KingdomTutorialScriptsTest, TheSpotPromptEndsOnceByATapOnTheSpotOrByLeaving)
{
    ASSERT_NE(enterWith(kOthers), nullptr);
    int done = 0;
    mScene->TutorialSuggestClickingOnSpot(999, [&done] { ++done; });
    EXPECT_EQ(done, 1) << "no spot 999: done at once";
    EXPECT_TRUE(fingersOn(map()->getMapNode()).empty());

    // The next site: a tap on it would only tell of it.
    mScene->TutorialSuggestClickingOnSpot(2, [&done] { ++done; });
    LandSpot* spot = map()->mmSpots.at(2);
    const kiln::Vec2 at = spot->getParent()->convertToWorldSpace(spot->getPosition());
    press(at);
    frame();
    lift(at + kiln::Vec2(400, 300));
    frame();
    EXPECT_EQ(done, 1) << "the touch ended away from the spot";
    EXPECT_EQ(fingersOn(map()->getMapNode()).size(), 1u);
    leaveTheMap();
    EXPECT_EQ(done, 2) << "leaving is done once";
    frame();
    EXPECT_EQ(done, 2);
}

// The castle prompt: the shop opening is not the end; the rate-the-game
// popup is; leaving first ends it without done.
TEST_F(KingdomTutorialScriptsTest, TheCastlePromptEndsWithTheRatePopupAndNotWithTheShop)
{
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leaving the map" : "staying");
        restart(true);
        // The second village started: the castle's keep is for sale.
        Profile::getInstance()->SetVillageStatus(1, 3);
        Profile::getInstance()->SetVillageStatus(2, 1);
        Profile::getInstance()->SaveWithAchievements();
        setSpotStates({{1, LandLayer::kSpotFinished}, {2, LandLayer::kSpotBuilt}});
        ASSERT_NE(enterWith(kOthers), nullptr);
        claimDailyReward();
        int done = 0;
        mScene->PrepareCastleSuggestion();
        mScene->TutorialSuggestBuyingCastle(1, [&done] { ++done; });
        BottomMenuBar* bar = mScene->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetForcedButton(), 1);
        ASSERT_EQ(fingersOn(bar->GetCastleButton()).size(), 1u);
        EXPECT_TRUE(bar->GetCastleButton()->isEnabled())
            << "the castle button is allowed; top popup "
            << (mScene->GetTopPopup() ? mScene->GetTopPopup()->GetPopupType() : -1);
        tapButton(bar->GetCastleButton());
        advance(0.5);
        ASSERT_NE(mScene->FindPopup(1), nullptr) << "the shop is open";
        EXPECT_EQ(done, 0);
        mScene->HideAllPopups();
        advance(0.5);
        if (leave) {
            leaveTheMap();
            EXPECT_EQ(done, 0);
            continue;
        }
        mScene->TryToAddPopup(39, nullptr, true);
        advance(0.5);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(bar->GetFinger(), nullptr);
        EXPECT_EQ(bar->GetForcedButton(), -1);
        mScene->HideAllPopups();
        advance(0.5);
    }
}

// The end game: its popup, and the farewell each time the popup closes.
TEST_F(KingdomTutorialScriptsTest, TheEndGameSaysItsFarewellEachTimeItsPopupCloses)
{
    for (auto& [id, status] : Profile::getInstance()->Villages)
        status = 3;
    Profile::getInstance()->SaveWithAchievements();
    ASSERT_NE(enterWith({15, 16, 35, 62, 65}), nullptr);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 58);
    claimDailyReward();
    EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{223, 0}, {223, 1}}));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            mScene->TryToAddPopup(StartEndGamePopup::kPopupType, nullptr, true);
        advance(0.5);
        ASSERT_NE(mScene->FindPopup(StartEndGamePopup::kPopupType), nullptr);
        mScene->ClosePopup(StartEndGamePopup::kPopupType);
        advance(0.5);
        EXPECT_EQ(tapLinesAway(), (std::vector<std::pair<int, int>>{{224, 0}}));
        EXPECT_TRUE(manager()->wasTutorialPlayed(58));
    }
}
