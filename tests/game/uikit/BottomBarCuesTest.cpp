// The bottom bar's attention cues: pulsation and its events, boings when
// the buyable set changes, the almanac rules, markers read back from the
// screen, and the tutorial's finger with the forced almanac tap, driven by
// touches through the GL view.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Challenges/ChallengeManager.h"
#include "game/support/ProgressManagers.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "game/support/ChallengePlay.h"
#include "kiln/math/Vec2.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "game/uikit/ShopFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/EventListenerTouch.h"

namespace {

// Shared ground for the tests below. The scene, profile and second village come from ShopFixture;
// this class adds a layer for the bars, a first village and the switch between bare definitions
// and loaded content. A test that needs the shop calls loadShop before it asks for a village or
// makes a bar, then turns the buildings buyable or not with setRich.
class BottomBarCuesTest : public uikittest::ShopFixture {
protected:
    // The base goes first because _scene, used below, is its member. The remembered buyable sets
    // are static to BottomMenuBar and outlive a bar, so they are dropped here and again in
    // TearDown; otherwise the sets of one test would decide whether a button boings in the next.
    void SetUp() override
    {
        uikittest::ShopFixture::SetUp();
        BottomMenuBar::ForgetRememberedSets();
        _layer = kiln::Layer::create();
        _scene->addChild(_layer, 10);
        // A bare village with id 1, without content behind it. firstVillage() answers with it
        // until loadShop has run.
        _first = std::make_unique<VillageDefinition>(1, 1, "", "", 1, 0, 0, 0, std::vector<int>{}, std::vector<int>{}, 0,
                                                     std::vector<ActionData>{}, std::vector<ActionData>{},
                                                     std::vector<int>{}, 1);
    }

    void TearDown() override
    {
        BottomMenuBar::ForgetRememberedSets();
        uikittest::ShopFixture::TearDown();
    }

    // Makes a bar the way a scene holds it: created, placed in the layer, then refreshed, so its
    // pulsation and markers are already decided when the test gets it. Profile and village state
    // must therefore be set beforehand. The tests pass mode 1 with a village and mode 0 with
    // nullptr. Bars pile up in the layer, and an earlier one stays there until the test removes
    // it. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value.
    BottomMenuBar* makeBar(int mode, VillageDefinition* village)
    {
        BottomMenuBar* bar = BottomMenuBar::create(_scene, village, nullptr, mode);
        EXPECT_NE(bar, nullptr);
        bar->setPosition(0, 0);
        _layer->addChild(bar, 30);
        bar->RefreshButtons();
        return bar;
    }

    // The content's buildings the shop offers now: every one of them when
    // the player is rich, none when poor. The shop reads the content's own
    // first and second villages, with what they build and offer from their start.
    void loadShop()
    {
        loadContent();
        // Level and influence are put high so that gold is left as the thing that decides, which
        // is what setRich changes.
        _profile->Level = 99;
        _profile->MaxInfluence = 1000000;
        for (int id : {1, 2})
            if (VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(id)) {
                // What a village builds itself when it is first entered.
                for (int entity : village->prebuiltEntityIds)
                    village->AddEntity(entity, 1);
                // Unlocking and the two refreshes come after the prebuilt entities are in, so the
                // lists are renewed with the village's starting state in place.
                village->UnlockInitialEntities();
                village->RefreshEntityLists();
                village->RefreshAvailableTools();
            }
        // From here on firstVillage() and secondVillage() answer with the content's objects. A
        // pointer taken earlier still names the bare definition, and gold or entity changes would
        // then be checked on a different village from the bar's.
        _shopLoaded = true;
    }

    // The first and second villages: the content's once the shop is loaded.
    VillageDefinition* firstVillage() { return shopVillage(1, _first.get()); }
    VillageDefinition* secondVillage() { return shopVillage(2, _village.get()); }
    // Falls back to the fixture's own definition when the shop is not loaded or the content lacks
    // the id. Calling loadContent alone does not switch villages, which the research test relies
    // on: it reads the content's puzzles but keeps the bare second village.
    VillageDefinition* shopVillage(int id, VillageDefinition* own)
    {
        VillageDefinition* content = _shopLoaded ? DefinitionsManager::getInstance()->GetVillageDefinition(id) : nullptr;
        return content ? content : own;
    }

    // Type 1 is the entity type behind the buildings button. The nullptr asks for the number
    // alone; a std::set passed there receives the ids as well, as in the last test.
    int buyableBuildings(VillageDefinition* village)
    {
        return village->CountBuyableEntities(1, nullptr, true);
    }

    // Turns buildings buyable or not through the player's gold.
    void setRich(bool rich) { _profile->Gold = rich ? 1000000 : 0; }

    // Parent of the bars from makeBar. A borrowed pointer: the scene holds the layer, and nothing
    // here deletes it.
    kiln::Layer* _layer = nullptr;
    std::unique_ptr<VillageDefinition> _first;
    // Set at the end of loadShop and read by shopVillage to choose between content and bare
    // definitions.
    bool _shopLoaded = false;
};

} // namespace

TEST_F(BottomBarCuesTest, AButtonPulsatesWhileSomethingIsBuyableAndEachChangeIsAnnouncedOnce)
{
    loadShop();
    setRich(true);
    ASSERT_GE(buyableBuildings(firstVillage()), 1) << "the content offers buildings to a rich player";
    // The recorder has to exist before the bar, because pulsation starts while makeBar runs and
    // its announcement would be missed.
    gametest::EventRecorder events({kORVEventBottomBarButtonStartedPulsating, kORVEventBottomBarButtonStoppedPulsating});
    BottomMenuBar* bar = makeBar(1, firstVillage());
    EXPECT_TRUE(BottomMenuBar::IsPulsating(bar->GetBuildingsButton()));
    EXPECT_TRUE(bar->IsAnyShopButtonPulsating());
    // Other shop buttons may start too, so the number is kept as a baseline rather than expected
    // to be exactly one. The repeated call must leave it where it is.
    const int started = events.count(kORVEventBottomBarButtonStartedPulsating);
    EXPECT_GE(started, 1);
    bar->TryToPulsateButtons();
    EXPECT_EQ(events.count(kORVEventBottomBarButtonStartedPulsating), started) << "only on the change";

    setRich(false);
    bar->TryToPulsateButtons();
    EXPECT_FALSE(BottomMenuBar::IsPulsating(bar->GetBuildingsButton()));
    EXPECT_GE(events.count(kORVEventBottomBarButtonStoppedPulsating), 1);

    // A village other than the first never pulsates its shop buttons.
    BottomMenuBar* other = makeBar(1, secondVillage());
    // The second bar gets the same gold that made the first village's button pulsate, so the
    // village is the difference that keeps this one still.
    setRich(true);
    other->TryToPulsateButtons();
    EXPECT_FALSE(BottomMenuBar::IsPulsating(other->GetBuildingsButton()));
}

TEST_F(BottomBarCuesTest, ABoingFollowsOnlyAChangedBuyableSetAndEndsAtItsLastStep)
{
    loadShop();
    setRich(true);
    BottomMenuBar* bar = makeBar(1, secondVillage());
    kiln::Node* buildings = bar->GetBuildingsButton();
    // The fade is a running action itself and would spoil the count of zero expected below.
    advance(0.3); // the buttons' fade in
    bar->RememberBuyableEntities();
    // The first argument forces a boing whatever the sets say; the second asks for the buildings
    // button. With the first one false, the current set is compared with the one remembered a line
    // earlier.
    bar->BoingAllButtons(false, true, true, true, false, false);
    EXPECT_EQ(buildings->getNumberOfRunningActions(), 0) << "unchanged: nothing boings";

    setRich(false); // the set shrank: a change too
    bar->BoingAllButtons(false, true, true, true, false, false);
    // Partway through the boing the scale must be off its resting value; a later look would find
    // the end value only.
    advance(0.2);
    EXPECT_NE(buildings->getScale(), 1.0f);
    advance(1.0);
    // The boing's last step leaves 1.04, not 1. In the first village the pulsation takes over from
    // there; here nothing does, so the value stays.
    EXPECT_FLOAT_EQ(buildings->getScale(), 1.04f) << "no pulsation follows outside the first village";

    // The gold has not changed since the last boing. The second of waiting clears whatever still
    // runs, so the action counted below can come only from the forced call.
    bar->BoingAllButtons(false, true, true, true, false, false);
    advance(1.0);
    bar->BoingAllButtons(true, true, false, false, false, false);
    EXPECT_GT(buildings->getNumberOfRunningActions(), 0) << "forced";
}

TEST_F(BottomBarCuesTest, InTheFirstVillageTheBoingHandsBackToAQuietPulsation)
{
    loadShop();
    setRich(false);
    gametest::EventRecorder events({kORVEventBottomBarButtonStartedPulsating});
    BottomMenuBar* bar = makeBar(1, firstVillage());
    // The poor player's set is the baseline, so the gold that follows makes the set grow and sets
    // off an unforced boing.
    bar->RememberBuyableEntities();
    setRich(true);
    bar->BoingAllButtons(false, true, false, false, false, false);
    // Read after the boing has been started, so an announcement made by that call is not counted;
    // what is measured is the return to pulsation when the boing ends.
    const int before = events.count(kORVEventBottomBarButtonStartedPulsating);
    advance(1.0);
    EXPECT_TRUE(BottomMenuBar::IsPulsating(bar->GetBuildingsButton()));
    EXPECT_EQ(events.count(kORVEventBottomBarButtonStartedPulsating), before) << "restarted without an announcement";
}

TEST_F(BottomBarCuesTest, InTheKingdomOnlyTheAlmanacBoings)
{
    _profile->PlayerOnKingdom = true;
    _profile->UnlockedAlmanacTabs[3] = {true, true, false, false};
    BottomMenuBar* bar = makeBar(0, nullptr);
    ASSERT_TRUE(bar->ShouldAlmanacPulsate());
    // All buttons are asked for and forced, yet the castle must get no action with the pulsate
    // tag. The mode 0 bar has no village, and the almanac qualifies through the tab flags set
    // above.
    bar->BoingAllButtons(true, true, true, true, true, true);
    EXPECT_GT(bar->GetAlmanacButton()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(bar->GetCastleButton()->getActionByTag(BottomMenuBar::kPulsateTag), nullptr);
    advance(1.0);
    EXPECT_TRUE(BottomMenuBar::IsPulsating(bar->GetAlmanacButton())) << "it pulsated before, so it does again";
}

TEST_F(BottomBarCuesTest, TheAlmanacPulsatesByTheKingdomTheTabsAndTheCompletedChallenges)
{
    // One row of the almanac's rules. The tabs map a tab's number to its four flags; story,
    // generic and endless say how many challenges of that kind count as completed; pulsates is the
    // expected answer. Rows are filled by position, so the order of the members matters.
    struct Case {
        const char* what;
        bool kingdom;
        bool village;
        std::map<int, std::array<bool, 4>> tabs;
        int state;
        int story, generic, endless;
        bool pulsates;
    };
    const std::vector<Case> cases{
        {"kingdom: a badge tab is new", true, false, {{1, {true, true, false, false}}}, 0, 0, 0, 0, true},
        {"kingdom: the puzzlepedia does not count", true, false, {{0, {true, true, false, false}}}, 0, 0, 0, 0, false},
        {"no village: any new tab", false, false, {{0, {true, false, true, false}}}, 0, 0, 0, 0, true},
        {"village without the story tab", false, true, {{1, {true, true, false, false}}}, 0, 0, 0, 0, false},
        {"story tab without its mark: any new tab", false, true, {{2, {true, true, false, false}}}, 0, 0, 0, 0, true},
        {"open village with a completed story", false, true, {{2, {true, false, true, false}}}, 1, 1, 0, 0, true},
        {"open village, nothing completed", false, true, {{2, {true, false, true, false}}}, 2, 0, 0, 0, false},
        {"finished village: endless only", false, true, {{2, {true, false, true, false}}}, 3, 1, 1, 0, false},
        {"finished village with an endless one", false, true, {{2, {true, false, true, false}}}, 4, 0, 0, 1, true},
        {"any other state", false, true, {{2, {true, false, true, false}}}, 5, 1, 1, 1, false},
    };
    // The village's challenges in play, as its tiers hand them out: two
    // story and two generic challenges, and one endless challenge.
    gametest::createChallengeManager();
    // The manager has to be created before this lookup. The loop below gives the story and generic
    // challenges the second village's id as their objective, which ties them to the village whose
    // bar is tested.
    ChallengeManager* hub = ChallengeManager::getInstance();
    const int village = secondVillage()->GetId();
    std::vector<ChallengeDefinition*> story, generic;
    for (int i = 0; i < 2; ++i) {
        // The second argument is the kind, the same number GetChallengesCount takes below: 1 for
        // story, 0 for generic, 2 for endless. The third is the tier, 951 here and 952 for the
        // endless one, and the two events further down name these tiers.
        story.push_back(gametest::registerChallenge(95100 + i, 1, 951, 15, -1, 1));
        generic.push_back(gametest::registerChallenge(95110 + i, 0, 951, 15, -1, 1));
        story.back()->objectiveItems = generic.back()->objectiveItems = {village};
    }
    ChallengeDefinition* endless = gametest::registerChallenge(95120, 2, 952, 15, -1, 1);
    _profile->ExtraChallengeSlots = 2;
    hub->SetCurrentVillage(secondVillage());
    // Comes after the registrations and SetCurrentVillage, since the tier hands out challenges
    // already known to the manager, for the village in play.
    dispatchEvent(new ORVEvent("ChangeChallengeTier", kORVEventChangeChallangeTier,
                               new ORVEventData<kiln::Vec2>(kiln::Vec2(951, 1))));
    dispatchEvent(new ORVEvent("EnableEndlessChallengeTier", kORVEventEnableEndlessChallengeTier,
                               new ActionIntIntData(village, 952)));
    // Without challenges in play the rows that expect no pulsation would pass for the wrong
    // reason, so the counts are settled before the table runs.
    ASSERT_EQ(hub->GetChallengesCount(1, -1), 2);
    ASSERT_EQ(hub->GetChallengesCount(0, -1), 2);
    ASSERT_EQ(hub->GetChallengesCount(2, village), 1);
    // Writes the flag and the state together, in both directions. The rows share the same five
    // challenges, so one completed by an earlier row must be opened again.
    auto complete = [](ChallengeDefinition* challenge, bool done) {
        challenge->completed = done;
        challenge->State = done ? 3 : 1;
    };
    for (const Case& c : cases) {
        _profile->PlayerOnKingdom = c.kingdom;
        _profile->UnlockedAlmanacTabs = c.tabs;
        secondVillage()->SetVillageState(c.state);
        // The first challenges up to the wanted number are completed. With story 1, index 0 is
        // done and index 1 stays open; with 0 both stay open.
        for (int i = 0; i < 2; ++i) {
            complete(story[static_cast<size_t>(i)], i < c.story);
            complete(generic[static_cast<size_t>(i)], i < c.generic);
        }
        complete(endless, c.endless > 0);
        // A fresh bar for each row, made after its state is in place, because the button's
        // pulsation is settled while the bar is made. It is removed at the end of the row so that
        // old bars do not gather in the layer.
        BottomMenuBar* bar = makeBar(c.village ? 1 : 0, c.village ? secondVillage() : nullptr);
        EXPECT_EQ(bar->ShouldAlmanacPulsate(), c.pulsates) << c.what;
        EXPECT_EQ(BottomMenuBar::IsPulsating(bar->GetAlmanacButton()), c.pulsates) << c.what;
        bar->removeFromParentAndCleanup(true);
    }
}

TEST_F(BottomBarCuesTest, TheAlmanacBoingsWhenItsAffordableResearchesChange)
{
    loadContent();
    // Researchable puzzles of the content (two at most) the player has unlocked; the
    // village's resources decide which of them it can research.
    std::vector<const PuzzleDefinition*> researchable;
    // Puzzles without costs are left out: they need no resources, so the counts of zero before the
    // grant and after its return could not be relied on.
    for (const auto& [id, puzzle] : DefinitionsManager::getInstance()->GetPuzzles())
        if (puzzle->IsResearchable() && !puzzle->researchCosts.empty() && researchable.size() < 2)
            researchable.push_back(puzzle.get());
    ASSERT_FALSE(researchable.empty()) << "the content has researchable puzzles";
    for (const PuzzleDefinition* puzzle : researchable)
        _profile->UnlockedPuzzles.insert(puzzle->id);
    // Adds a puzzle's costs with sign 1 and takes the same amounts back with -1: a cost of 3
    // becomes +3, then -3. Granting for each puzzle in turn sums shared resources, so there is
    // enough for all of them.
    auto grantCosts = [this](const PuzzleDefinition* puzzle, int sign) {
        for (const auto& [resource, amount] : puzzle->researchCosts)
            secondVillage()->AddResource(resource, sign * amount, false);
    };

    _profile->UnlockedAlmanacTabs[0] = {true, false, false, false};
    BottomMenuBar* bar = makeBar(1, secondVillage());
    EXPECT_FALSE(bar->ShouldBoingAlmanac(false)) << "nothing to research";
    for (const PuzzleDefinition* puzzle : researchable)
        grantCosts(puzzle, 1);
    ASSERT_EQ(secondVillage()->CountAffordableResearches(nullptr), static_cast<int>(researchable.size()));
    // Asking is not free of effects: the call remembers the affordable set and raises flag 3 of
    // tab 0. That is why the same question two lines down gets the opposite answer.
    EXPECT_TRUE(bar->ShouldBoingAlmanac(false));
    EXPECT_TRUE(_profile->GetAlmanacTabFlag(0, 3));
    EXPECT_FALSE(bar->ShouldBoingAlmanac(false)) << "the same set again";
    for (const PuzzleDefinition* puzzle : researchable)
        grantCosts(puzzle, -1);
    ASSERT_EQ(secondVillage()->CountAffordableResearches(nullptr), 0);
    // The set has changed again, but to empty, and that gives no boing, unlike a shrinking shop
    // set. The call also lowers the flag.
    EXPECT_FALSE(bar->ShouldBoingAlmanac(false));
    EXPECT_FALSE(_profile->GetAlmanacTabFlag(0, 3));
}

TEST_F(BottomBarCuesTest, MarkersShowOnTheButtonsAndTheAlmanacMarkerFollowsItsEvent)
{
    // The tab is unlocked without a mark for something new, so the button has no reason to
    // pulsate; the two notifications bring up the attention marker instead.
    _profile->UnlockedAlmanacTabs[3] = {true, false, false, false};
    _profile->AlmanacNotificationCounts[3] = 2;
    BottomMenuBar* bar = makeBar(1, secondVillage());
    for (kiln::Node* button : {static_cast<kiln::Node*>(bar->GetBuildingsButton()), static_cast<kiln::Node*>(bar->GetWorkersButton()),
                               static_cast<kiln::Node*>(bar->GetToolsButton()), static_cast<kiln::Node*>(bar->GetMarketButton())}) {
        kiln::Node* marker = BottomMenuBar::GetMarker(button);
        ASSERT_NE(marker, nullptr);
        EXPECT_FALSE(marker->isVisible()) << "nothing new without entities";
        // Placed by fractions of the button's size: on a button of 100 by 80 the marker sits at
        // (20, 56). The almanac's attention marker uses other fractions and would sit at (30,
        // 54.4).
        EXPECT_EQ(marker->getPosition(), kiln::Vec2(button->getContentSize().width * 0.2f,
                                                    button->getContentSize().height * 0.7f));
    }
    kiln::Node* almanac = bar->GetAlmanacButton();
    kiln::Node* attention = BottomMenuBar::GetMarker(almanac);
    ASSERT_NE(attention, nullptr);
    EXPECT_TRUE(attention->isVisible());
    EXPECT_EQ(attention->getPosition(),
              kiln::Vec2(almanac->getContentSize().width * 0.3f, almanac->getContentSize().height * 0.68f));
    EXPECT_TRUE(BottomMenuBar::IsPulsating(attention)) << "the button itself does not pulsate";
    // The red marker reads back over the almanac's plate, beside its white
    // mark.
    const testsupport::Pixel red = pixelAt(almanac, attention->getPosition() + kiln::Vec2(-8, 0));
    // Wide bounds leave room for shading, while the low green and blue still rule out the white
    // mark, which would pass on red alone.
    EXPECT_GT(red[0], 180);
    EXPECT_LT(red[1], 110);
    EXPECT_LT(red[2], 110);

    dispatchEvent(new ORVEvent("AlmanacButtonStateChanged", kORVEventAlmanacButtonStateChanged,
                               new ORVEventData<bool>(false)));
    // Only the pointers are compared, since the old marker may be destroyed by now. The lookup may
    // give null or another marker; either satisfies the check.
    EXPECT_NE(BottomMenuBar::GetMarker(almanac), attention) << "the attention marker is gone";
    dispatchEvent(new ORVEvent("AlmanacButtonStateChanged", kORVEventAlmanacButtonStateChanged,
                               new ORVEventData<bool>(true)));
    kiln::Node* again = BottomMenuBar::GetMarker(almanac);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getLocalZOrder(), 1) << "a new attention marker";
}

TEST_F(BottomBarCuesTest, TheFingerFadesAroundPopupsAndRemovingItResetsTheHighlight)
{
    BottomMenuBar* bar = makeBar(1, secondVillage());
    // Set by hand with no finger present, to show that RemoveFinger resets the highlight even when
    // it has nothing to remove.
    bar->miHighlightedEntity = 5;
    bar->RemoveFinger();
    EXPECT_EQ(bar->miHighlightedEntity, -1) << "also without a finger";

    bar->PointFingerAt(bar->GetMarketButton());
    FingerPointer* finger = bar->GetFinger();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getParent(), bar->GetMarketButton());
    EXPECT_EQ(finger->getTag(), BottomMenuBar::kFingerTag);
    // A new finger starts transparent and fades in, so it has to be given time before its full
    // opacity can be expected.
    EXPECT_EQ(finger->getOpacity(), 0);
    advance(0.4);
    EXPECT_EQ(finger->getOpacity(), 255);
    ASSERT_TRUE(_scene->TryToAddPopup(10, nullptr, false));
    advance(0.3);
    EXPECT_EQ(finger->getOpacity(), 0) << "out of the popup's way";
    _scene->HidePopup(_scene->GetTopPopup());
    advance(0.5);
    EXPECT_EQ(finger->getOpacity(), 255) << "back when the last popup is gone";
    bar->Hide();
    EXPECT_FALSE(finger->isVisible());
    bar->Show();
    EXPECT_TRUE(finger->isVisible());
    // Removal drops the bar's and the button's hold on the finger. The extra reference keeps it
    // alive long enough to read its parent, and the release at the end gives it back.
    finger->retain();
    bar->RemoveFinger();
    EXPECT_EQ(bar->GetFinger(), nullptr);
    advance(0.1);
    EXPECT_EQ(finger->getParent(), nullptr);
    finger->release();
}

TEST_F(BottomBarCuesTest, AForcedAlmanacTapLetsOnlyTheAlmanacButtonWork)
{
    BottomMenuBar* bar = makeBar(1, secondVillage());
    bar->ForceClickingOnAlmanac();
    ASSERT_NE(bar->GetForcingListener(), nullptr);
    EXPECT_NE(bar->GetFinger(), nullptr);
    // A shop button ignores the tap.
    tapAt(bar->GetBuildingsButton());
    // Popup 1 is what the buildings button opens, as the last line of this test shows; 17 is the
    // almanac.
    EXPECT_EQ(_scene->FindPopup(1), nullptr);
    // The almanac opens; while it is open the forcing listener stands aside.
    tapAt(bar->GetAlmanacButton());
    ASSERT_NE(_scene->FindPopup(17), nullptr);
    // Disabled, not removed: were it still active, it would keep touches from the popup as it does
    // from the shop buttons. Closing the popup enables it again.
    EXPECT_FALSE(bar->GetForcingListener()->isEnabled());
    _scene->HidePopup(_scene->FindPopup(17));
    advance(0.5);
    EXPECT_TRUE(bar->GetForcingListener()->isEnabled());
    bar->RemoveFinger();
    // RemoveFinger ends the forcing as well as the finger, so the shop button that was blocked
    // before opens its popup now.
    EXPECT_EQ(bar->GetForcingListener(), nullptr);
    tapAt(bar->GetBuildingsButton());
    EXPECT_NE(_scene->FindPopup(1), nullptr) << "touches reach the bar again";
}

// The forced tap holds only while the book's button shows: slid away (a
// build or swap mode), the bar takes its lock along, and a popup that
// closes meanwhile does not bring it back; slid in again, the lock holds.
// Forced while the bar is away, it waits for the bar.
TEST_F(BottomBarCuesTest, AForcedAlmanacTapHoldsOnlyWhileTheBarShowsItsButton)
{
    BottomMenuBar* bar = makeBar(1, secondVillage());
    bar->ForceClickingOnAlmanac();
    ASSERT_NE(bar->GetForcingListener(), nullptr);
    ASSERT_TRUE(bar->GetForcingListener()->isEnabled());
    bar->Hide();
    // Gives the bar time to slide away before the listener is checked; the waits after Show do the
    // same for the way back.
    advance(1.0);
    EXPECT_FALSE(bar->GetForcingListener()->isEnabled()) << "hidden";
    _scene->TryToAddPopup(20, new ConfirmationPopupData("", "", nullptr, nullptr, "", false, ""), false);
    advance(0.5);
    ASSERT_NE(_scene->FindPopup(20), nullptr);
    // Closing the last popup is what enabled the listener in the test before. With the bar hidden
    // the same step must leave it disabled.
    _scene->HidePopup(_scene->FindPopup(20));
    advance(0.5);
    EXPECT_FALSE(bar->GetForcingListener()->isEnabled()) << "the last popup gone, the bar still away";
    bar->Show();
    advance(1.0);
    EXPECT_TRUE(bar->GetForcingListener()->isEnabled()) << "shown again";

    // Takes the first listener away, so the one examined next is made while the bar is hidden and
    // must start disabled.
    bar->RemoveFinger();
    bar->Hide();
    advance(1.0);
    bar->ForceClickingOnAlmanac();
    ASSERT_NE(bar->GetForcingListener(), nullptr);
    EXPECT_FALSE(bar->GetForcingListener()->isEnabled()) << "forced while the bar is away";
    bar->Show();
    advance(1.0);
    EXPECT_TRUE(bar->GetForcingListener()->isEnabled());
}

// The tutorial points at a shop button by the entity's type, at the castle
// and at a visible market; each keeps the entity the shop will open on.
TEST_F(BottomBarCuesTest, TheFingerFindsTheButtonOfTheEntityTheTutorialNames)
{
    loadShop();
    std::map<int, int> anyOfType;
    // emplace keeps the first id met for a type and ignores later ones, so each type ends up with
    // one representative.
    for (const auto& [id, entity] : DefinitionsManager::getInstance()->GetEntities())
        anyOfType.emplace(entity->entityType, id);
    // Checked before the map is indexed: operator[] on a missing type would insert id 0 and the
    // finger would be sent to an entity that was not found.
    ASSERT_TRUE(anyOfType.count(1) && anyOfType.count(2) && anyOfType.count(3));
    BottomMenuBar* bar = makeBar(1, secondVillage());
    struct Case {
        int type;
        kiln::Node* button;
    };
    for (const Case& c : {Case{1, bar->GetBuildingsButton()}, Case{2, bar->GetWorkersButton()},
                          Case{3, bar->GetToolsButton()}}) {
        bar->PointFingerAtEntityButton(anyOfType[c.type]);
        ASSERT_NE(bar->GetFinger(), nullptr) << c.type;
        EXPECT_EQ(bar->GetFinger()->getParent(), c.button) << c.type;
        EXPECT_EQ(bar->miHighlightedEntity, anyOfType[c.type]);
    }
    // The finger was left on the tools button by the loop's last round, so the check for its
    // absence there shows that it moved and was not added a second time.
    bar->PointFingerAtMarket();
    EXPECT_EQ(bar->GetFinger()->getParent(), bar->GetMarketButton());
    EXPECT_EQ(bar->GetMarketButton()->getChildByTag(BottomMenuBar::kFingerTag), bar->GetFinger());
    EXPECT_EQ(bar->GetToolsButton()->getChildByTag(BottomMenuBar::kFingerTag), nullptr) << "one finger at a time";

    BottomMenuBar* kingdom = makeBar(0, nullptr);
    // The id is only carried along for the shop, so an arbitrary number is enough to see it kept.
    kingdom->PointFingerAtCastle(77);
    EXPECT_EQ(kingdom->GetFinger()->getParent(), kingdom->GetCastleButton());
    EXPECT_EQ(kingdom->miHighlightedEntity, 77);
}

// A resource count that drops re-bases the buyable sets quietly, so the
// next boing reports only what became buyable since; the challenge
// notice's almanac boing bursts particles.
TEST_F(BottomBarCuesTest, ADroppingResourceCountRebasesTheSetsAndTheAlmanacBoingBursts)
{
    loadShop();
    setRich(false);
    BottomMenuBar* bar = makeBar(1, secondVillage());
    advance(0.3);
    bar->RememberBuyableEntities();
    setRich(true);
    // Only the announcement is sent; no resource really changes. The remembered set is still the
    // poor player's at this point, so without the re-basing the next call would boing for all that
    // the gold has made buyable.
    dispatchEvent(new ORVEvent("ResourceCountChanged", kORVEventResourceCountChanged,
                               new ResourceCountChangedData(7, 3, 5)));
    bar->BoingAllButtons(false, true, true, true, false, false);
    EXPECT_EQ(bar->GetBuildingsButton()->getNumberOfRunningActions(), 0) << "re-based: nothing new";

    const ssize_t before = bar->GetAlmanacButton()->getChildrenCount();
    bar->BoingAlmanacWithParticles();
    EXPECT_EQ(bar->GetAlmanacButton()->getChildrenCount(), before + 1) << "the burst";
    EXPECT_GT(bar->GetAlmanacButton()->getNumberOfRunningActions(), 0) << "the boing";
    // This boing returns to exactly 1, where the shop buttons' boing stops at 1.04.
    advance(1.2);
    EXPECT_FLOAT_EQ(bar->GetAlmanacButton()->getScale(), 1.0f);
}

// The store's offer marker: added at the start when an offer is unseen; a
// later offer finds the store's hidden new-entity marker and adds nothing
// until a refresh without offers has taken that one away.
TEST_F(BottomBarCuesTest, TheStoreMarksAnUnseenOfferOnce)
{
    loadShop();
    for (int village = 0; village <= 10; ++village)
        DefinitionsManager::getInstance()->AddActiveInAppsForVillage(village);
    _profile->InAppsUnlocked = true;
    // With no offer in the content the marker could not appear, and the checks below would say
    // nothing about it.
    ASSERT_TRUE(_profile->HasUnseenSpecialOffers()) << "the content holds special offers";
    std::vector<int> offers;
    for (InAppDefinition* offer : _profile->GetUnseenSpecialOffers())
        offers.push_back(offer->id);
    auto refresh = [] { dispatchEvent(new ORVEvent("RefreshInAppButton", kORVEventRefreshInAppButton)); };
    // True only for the offer's own marker: present, visible and at z-order 1. A hidden marker or
    // none at all gives false, so the two are told apart by asking GetMarker directly.
    auto visibleMarker = [](BottomMenuBar* bar) {
        kiln::Node* marker = BottomMenuBar::GetMarker(bar->GetStoreButton());
        return marker && marker->isVisible() && marker->getLocalZOrder() == 1;
    };

    BottomMenuBar* marked = makeBar(1, secondVillage());
    EXPECT_TRUE(visibleMarker(marked)) << "an unseen offer at the start";
    // Leaves one bar to answer the refresh events that follow.
    marked->removeFromParentAndCleanup(true);

    // Marks all offers as seen before the bar is made, since the bar looks for unseen ones at its
    // start. The local list is kept, so the profile's can be cleared and filled again to make
    // offers come and go.
    _profile->AlreadySeenSpecialOffers = offers;
    BottomMenuBar* bar = makeBar(1, secondVillage());
    EXPECT_FALSE(visibleMarker(bar));
    _profile->AlreadySeenSpecialOffers.clear();
    refresh();
    EXPECT_FALSE(visibleMarker(bar)) << "the hidden marker answers the lookup";
    _profile->AlreadySeenSpecialOffers = offers;
    refresh();
    EXPECT_EQ(BottomMenuBar::GetMarker(bar->GetStoreButton()), nullptr) << "no offer: the marker goes";
    _profile->AlreadySeenSpecialOffers.clear();
    refresh();
    EXPECT_TRUE(visibleMarker(bar)) << "the next offer is marked";
}

// The shop counts the buildings the village really has: building one up to
// its limit takes it off the buyable set and the button's count badge.
TEST_F(BottomBarCuesTest, TheShopCountsTheVillagesBuiltBuildings)
{
    loadShop();
    setRich(true);
    std::set<int> before;
    const int n = firstVillage()->CountBuyableEntities(1, &before, true);
    ASSERT_GE(n, 1) << "the content offers buildings to a rich player";
    // The count above being at least 1 makes the first element valid; a std::set is ordered, so
    // this is the lowest buyable id.
    const int id = *before.begin();
    const int limit = firstVillage()->GetEntityLimit(id);
    ASSERT_GE(limit, 1);
    // AddEntity adds to the present count, so the equality below also needs the building to start
    // at none. With a limit of 2 and 5 buyable buildings, the count goes from 0 to 2 and 4 remain
    // buyable; adding -2 later brings back 0 and 5.
    firstVillage()->AddEntity(id, limit);
    EXPECT_EQ(firstVillage()->GetEntityCount(id), limit);
    std::set<int> after;
    EXPECT_EQ(firstVillage()->CountBuyableEntities(1, &after, true), n - 1);
    EXPECT_EQ(after.count(id), 0u) << "a building at its limit is no longer buyable";
    firstVillage()->AddEntity(id, -limit);
    EXPECT_EQ(firstVillage()->CountBuyableEntities(1, nullptr, true), n) << "pulled down, it is buyable again";
}
