// The popup factory: admission by the popups already open, the queue of
// waiting popups, and the ownership of the records handed to it.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "Data/VillageDefinition.h"
#include "Village/VillagePopupData.h"
#include "UI/ChooseSexPopup.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LevelUpPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MessagePopup.h"
#include "kiln/2d/SpriteFrameCache.h"

using namespace gametest;

namespace {

class PopupFactoryTest : public GameSceneFixture {};

// Tests close a popup and advance by this much, then expect it to be gone and the front of the
// queue to have opened in its place. A value shorter than the hide would make them look too early.
constexpr float kPastHide = 0.25f;

// Asks the admission rule alone through CanAddPopup. The popups in a row are pushed by hand, past
// the factory, so a row can set up a stack without depending on the rule it checks.
TEST_F(PopupFactoryTest, AdmissionFollowsThePopupsOnTheStack)
{
    struct Case {
        // Types on the stack from bottom to top, so the last one is the top popup.
        std::vector<int> open;
        int asked;
        bool admitted;
    };
    // Rows come in contrasting groups. Type 17 is admitted on an empty stack and over 1 but
    // refused over 24, while 18 is the reverse of the usual case: refused on an empty stack and
    // admitted over 31. Type 30 may stand over another 30, whereas 20, 10 and 16 are refused over
    // their own type.
    const Case cases[] = {
        {{}, 20, true},        {{20}, 20, false},    {{24}, 20, true},      {{20}, 51, false},
        {{}, 12, true},        {{24}, 12, false},    {{}, 17, true},        {{1}, 17, true},
        {{24}, 17, false},     {{}, 18, false},      {{31}, 18, true},      {{}, 23, true},
        {{17}, 23, true},      {{24}, 23, false},    {{}, 10, true},        {{10}, 10, false},
        {{31}, 31, false},     {{6}, 38, false},     {{24}, 38, true},      {{38}, 39, false},
        {{}, 44, false},       {{}, 0, false},       {{}, 53, false},       {{24}, 30, true},
        {{30}, 30, true},      {{}, 15, false},      {{24}, 16, true},      {{16}, 16, false},
        {{}, 48, true},        {{21}, 48, false},    {{24}, 50, true},      {{}, 40, true},
    };
    for (const Case& c : cases) {
        // A fresh scene for each row, so popups pushed for one row cannot influence the next.
        TestScene* scene = TestScene::create();
        for (int type : c.open) {
            auto* popup = new TestPopup(scene, type);
            scene->addChild(popup);
            scene->PushPopup(popup);
        }
        EXPECT_EQ(scene->CanAddPopup(c.asked, nullptr), c.admitted)
            << "type " << c.asked << " over " << (c.open.empty() ? 0 : c.open.back());
    }
}

// Follows one record through the queue: the second request is refused while the first 20 is open,
// its record stays alive with the queue, and closing the first popup makes the second and frees
// the record.
TEST_F(PopupFactoryTest, ARefusedPopupWaitsInTheQueueAndOpensWhenTheOtherCloses)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(20, new CountedData(), false));
    EXPECT_EQ(CountedData::sAlive, 0) << "the record goes once the popup is made";
    EXPECT_FALSE(scene->TryToAddPopup(20, new CountedData(), true));
    EXPECT_TRUE(scene->IsPopupTypeQueued(20));
    EXPECT_EQ(CountedData::sAlive, 1) << "the queue holds the record";
    EXPECT_EQ(scene->GetPopupCount(), 1);
    advance(0.3);

    scene->ClosePopup(20);
    advance(kPastHide);
    ASSERT_EQ(scene->GetPopupCount(), 1) << "the waiting popup opened";
    // The first popup and the one from the queue. The refused request in between made nothing, or
    // this would be 3.
    EXPECT_EQ(scene->made.size(), 2u);
    EXPECT_EQ(scene->GetTopPopup(), scene->made.back());
    EXPECT_FALSE(scene->HasQueuedPopups());
    EXPECT_EQ(CountedData::sAlive, 0) << "deleted once it was made";
}

TEST_F(PopupFactoryTest, ARefusedPopupWithoutQueueingIsDroppedWithItsRecord)
{
    TestScene* scene = showTestScene();
    // Opened without a record, so the count below speaks for the refused request's record alone.
    ASSERT_TRUE(scene->TryToAddPopup(20, nullptr, false));
    EXPECT_FALSE(scene->TryToAddPopup(20, new CountedData(), false));
    EXPECT_FALSE(scene->HasQueuedPopups());
    EXPECT_EQ(CountedData::sAlive, 0);
}

TEST_F(PopupFactoryTest, TypesThatMakeNothingAreNeverQueued)
{
    TestScene* scene = showTestScene();
    // Queueing is asked for and the stack is empty, so it is the type itself that keeps these from
    // waiting. A waiting popup that could never be made would stay at the front and block those
    // behind it.
    for (int type : {0, -3, 53, 2, 44}) {
        EXPECT_FALSE(scene->TryToAddPopup(type, new CountedData(), true)) << type;
        EXPECT_FALSE(scene->HasQueuedPopups()) << type;
        EXPECT_EQ(CountedData::sAlive, 0) << type;
    }
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_TRUE(scene->made.empty());
    // Nothing holds up a popup asked for after them.
    EXPECT_TRUE(scene->TryToAddPopup(24, nullptr, true));
}

// A game scene with the game's own factory.
class PlainScene : public MWScene {
public:
    // The scene is autoreleased on construction, so a test must show or retain it to keep it.
    // Event types are not registered here: a test that relies on events calls RegisterEventTypes
    // itself.
    PlainScene()
        : MWScene(1)
    {
        init();
        autorelease();
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
};

TEST_F(PopupFactoryTest, RecordsOfTheWrongKindAndUnbuiltClassesMakeNothingAndNeverWait)
{
    auto* scene = new PlainScene();
    showScene(scene);
    // No popup is open, so nothing on the stack causes the refusals. Types 6, 20, 30, 32 and 45 do
    // open in the tests below when given a record they accept, or none in the case of 32.
    for (int type : {6, 20, 26, 30, 32, 43, 45, 52}) {
        EXPECT_FALSE(scene->TryToAddPopup(type, new CountedData(), true)) << type;
        EXPECT_FALSE(scene->HasQueuedPopups()) << type;
    }
    EXPECT_EQ(CountedData::sAlive, 0);
    EXPECT_FALSE(scene->HasOpenPopups());
}

// The level-up popup takes a village record with its village; the choice
// of hero takes none. Only the right record opens them or waits for them.
TEST_F(PopupFactoryTest, LevelUpAndHeroChoiceOpenOrWaitOnlyForTheirOwnRecords)
{
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // The level-up record carries a pointer to this village while it waits in the queue, so the
    // village must outlive the wait.
    VillageDefinition village(1, 1, "", "", 0, 0, 0, 0, {}, {}, 0, {}, {}, {}, 1);
    auto* scene = new PlainScene();
    scene->RegisterEventTypes();
    showScene(scene);
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false)) << "a popup that holds the stack";

    struct Case {
        int type;
        // A function rather than a record, because TryToAddPopup takes ownership and frees what it
        // refuses. Each call needs a new one, and none is alive before its turn.
        std::function<PopupData*()> record;
        const char* what;
    };
    const Case refused[] = {
        {6, [] { return new CountedData(); }, "level-up with a record of another kind"},
        {6, [] { return new VillagePopupData(0, nullptr, false); }, "level-up without its village"},
        {32, [] { return new CountedData(); }, "hero choice with a record it does not take"},
    };
    for (const Case& c : refused) {
        // Type 24 is still open here, the same state in which a proper level-up record is queued
        // further down. A wrong record is therefore turned away for good and not merely held back.
        EXPECT_FALSE(scene->TryToAddPopup(c.type, c.record(), true)) << c.what;
        EXPECT_FALSE(scene->HasQueuedPopups()) << c.what;
    }
    EXPECT_EQ(scene->GetPopupCount(), 1);

    // The level-up waits for the stack to be free, then opens.
    EXPECT_FALSE(scene->TryToAddPopup(6, new VillagePopupData(0, &village, false), true));
    EXPECT_TRUE(scene->IsPopupTypeQueued(6));
    advance(0.3);
    scene->ClosePopup(24);
    advance(0.5);
    ASSERT_EQ(scene->GetPopupCount(), 1);
    EXPECT_NE(dynamic_cast<LevelUpPopup*>(scene->GetTopPopup()), nullptr);
    EXPECT_FALSE(scene->HasQueuedPopups());

    // The hero choice opens over anything, from no record.
    ASSERT_TRUE(scene->TryToAddPopup(32, nullptr, false));
    EXPECT_NE(dynamic_cast<ChooseSexPopup*>(scene->GetTopPopup()), nullptr);
    EXPECT_EQ(scene->GetPopupCount(), 2);
    EXPECT_EQ(CountedData::sAlive, 0);
}

// The three popups are opened on top of one another, so this also shows that 20 is admitted over
// 30 and 45 over 20.
TEST_F(PopupFactoryTest, TheUIKitsPopupsOpenFromTheirRecords)
{
    auto* scene = new PlainScene();
    showScene(scene);
    ASSERT_TRUE(scene->TryToAddPopup(30, new LoadingPopupData("loading", true, true), false));
    EXPECT_TRUE(scene->GetTopPopup()->mbBackgroundShadow) << "the record's shadow flag";
    ASSERT_TRUE(scene->TryToAddPopup(20, new ConfirmationPopupData("t", "m", {}, {}, "ok", false, ""), false));
    EXPECT_FALSE(scene->GetTopPopup()->mbBackgroundShadow);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 20);
    // One popup was already open, so the confirmation sits one z-order step above the first
    // popup's order.
    EXPECT_EQ(scene->GetTopPopup()->getLocalZOrder(), 43);
    ASSERT_TRUE(scene->TryToAddPopup(45, new MessagePopupData([] {}), false));
    EXPECT_EQ(scene->GetPopupCount(), 3);
}

TEST_F(PopupFactoryTest, AChildIsAskedBeforeTheShopAndADeclinedRecordIsFreed)
{
    auto* scene = new PlainScene();
    showScene(scene);
    Settings::getInstance()->meCoppaMode = 2;
    // The question is itself a popup of type 20, the same type as the one asked for. Closing it
    // below without pressing a button counts as no answer, and the empty stack afterwards shows
    // that the requested popup did not open either.
    scene->ShowConfirmationPopupForShop(20, new CountedData());
    ASSERT_EQ(scene->GetPopupCount(), 1) << "the question";
    EXPECT_EQ(CountedData::sAlive, 1) << "the record waits for the answer";
    advance(0.3);
    scene->ClosePopup(20);
    advance(0.3);
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_EQ(CountedData::sAlive, 0) << "no answer, no record";
}

TEST_F(PopupFactoryTest, EventsAskTheRunningSceneForTheirPopups)
{
    auto* scene = new PlainScene();
    // Without this the dispatched events would not reach the scene, since PlainScene does not
    // register for them.
    scene->RegisterEventTypes();
    showScene(scene);
    dispatchEvent(new ORVEvent("currency", kORVEventShowPopupForCurrency, new ActionIntStringData(3, "test")));
    ASSERT_EQ(scene->GetPopupCount(), 1);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 20) << "the influence notice";
    EXPECT_TRUE(scene->GetTopPopup()->mbBackgroundShadow);
    bool confirmed = false;
    dispatchEvent(new ORVEvent("in-app", kORVEventShowInAppConfirmation,
                               new InAppConfirmationData(true, false, "title", "message", "ok",
                                                         [&] { confirmed = true; }, nullptr)));
    ASSERT_EQ(scene->GetPopupCount(), 2);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 21);
    advance(0.3);
    // The return value tells that the key was handled. The handler sets the local flag through a
    // reference, so it has to run before the test ends.
    EXPECT_TRUE(scene->OnBackButton(nullptr));
    EXPECT_TRUE(confirmed) << "the back key answers a purchase result with its button";
}

TEST_F(PopupFactoryTest, AnInvitationsResultOpensOverAnyPopup)
{
    auto* scene = new PlainScene();
    showScene(scene);
    // In the admission table an open 24 refuses types such as 12, 17 and 23. The invitation's
    // result, type 49, is not held back by it.
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    scene->OnAppInviteFinished(true);
    ASSERT_EQ(scene->GetPopupCount(), 2);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 49);
    EXPECT_TRUE(scene->GetTopPopup()->mbBackgroundShadow);
}

TEST_F(PopupFactoryTest, QueuedRecordsAreFreedWithTheScene)
{
    {
        TestScene* scene = TestScene::create();
        // The test holds its own reference while it fills the queue. The scene is never shown, so
        // after the release below and the frame that follows nothing keeps it alive, and its
        // destruction must free both waiting records.
        scene->retain();
        auto* open = new TestPopup(scene, 20);
        scene->addChild(open);
        scene->PushPopup(open);
        EXPECT_FALSE(scene->TryToAddPopup(20, new CountedData(), true));
        EXPECT_FALSE(scene->TryToAddPopup(51, new CountedData(), true));
        EXPECT_EQ(scene->GetQueuedPopupCount(), 2);
        EXPECT_EQ(CountedData::sAlive, 2);
        scene->release();
    }
    frame();
    EXPECT_EQ(CountedData::sAlive, 0);
}

// The queue starts as 20, 51. Closing the open 20 lets the waiting 20 in, which leaves 51 refused
// and one record alive. Closing that one lets 51 in and brings the count to zero.
TEST_F(PopupFactoryTest, OnlyTheFrontOfTheQueueIsTriedAndOneAtATime)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(20, nullptr, false));
    // Both wait: a second confirmation, then a special offer behind it.
    EXPECT_FALSE(scene->TryToAddPopup(20, new CountedData(), true));
    EXPECT_FALSE(scene->TryToAddPopup(51, new CountedData(), true));
    // Nothing has closed yet, so the call must leave both entries in their places.
    EXPECT_FALSE(scene->ShowNextQueuedPopup()) << "the front is still refused";
    EXPECT_EQ(scene->GetQueuedPopupCount(), 2);
    advance(0.3);
    scene->ClosePopup(20);
    advance(kPastHide);
    // The second confirmation opened; the popup behind it is refused by it.
    EXPECT_EQ(scene->GetPopupCount(), 1);
    EXPECT_EQ(scene->GetQueuedPopupCount(), 1);
    EXPECT_EQ(CountedData::sAlive, 1);
    scene->ClosePopup(20);
    advance(kPastHide);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 51);
    EXPECT_EQ(CountedData::sAlive, 0);
}

TEST_F(PopupFactoryTest, PopupsArePlacedByType)
{
    TestScene* scene = showTestScene();
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    struct Case {
        int type;
        kiln::Vec2 at;
    };
    // The popups stay open, so the order matters: 47 must be admitted over 24, and 21 over 47.
    // Type 47 sits 31 below the centre, for example at y 289 in a window 640 high.
    const Case cases[] = {{24, {win.width / 2, win.height / 2}},
                          {47, {win.width / 2, win.height / 2 - 31}},
                          {21, {win.width / 2, win.height / 2}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(scene->TryToAddPopup(c.type, nullptr, false)) << c.type;
        EXPECT_EQ(scene->GetTopPopup()->getPosition(), c.at) << c.type;
        // With the anchor in the middle, the positions above are those of the popup's centre, not
        // of its corner.
        EXPECT_EQ(scene->GetTopPopup()->getAnchorPoint(), kiln::Vec2(0.5f, 0.5f));
    }
    EXPECT_FALSE(scene->interactive_) << "the scene's own input is off under popups";
}

} // namespace
