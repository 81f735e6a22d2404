// The village inventory panel above the board's tools: its counting of pieces
// into resource units, and what it shows as a village farm is played by touch
// and as the board's events arrive (counters, the backpack, cancelling, the
// blocked board, tool hints, the tutorial's hand, the caravan's challenges).
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/MWCounter.h"
#include "Data/ChallengeDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEvents.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "UI/MWPopup.h"
#include "UI/PuzzleToResourceBubble.h"
#include "Village/InventoryActiveChallengesNode.h"
#include "Village/InventoryNextPuzzleCounter.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/InventoryResourceCounter.h"
#include "Village/VillageInventoryInfoNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "BoardSceneFixture.h"
#include "game/support/InTheLongestLanguages.h"
#include "game/support/WorldBox.h"
#include "game/support/ChallengePlay.h"

namespace boardscenetest {
namespace {

using State = VillageInventoryInfoNode::ResourceCounterState;
using View = VillageInventoryInfoNode::View;

// Each row starts from a fresh state, adds delta and checks the result. For every whole `per`
// reached, CommitPieces takes `per` off both pieces and preview and adds one to the quantity. In
// the third row 2 + 2 = 4 pieces of 3 leave 1 piece, the preview drops from 5 to 2 and the
// quantity rises from 4 to 5.
TEST(VillageInventoryCountingTest, PiecesThatArriveBecomeWholeUnits)
{
    // The first five numbers go into the call and the want values are what must come out. `per` is
    // how many pieces make one unit.
    struct Case {
        int pieces, preview, quantity, delta, per;
        int wantPieces, wantPreview, wantQuantity;
        bool wantSound;
    };
    // The sound depends on the running count landing exactly on `per`, not on a remainder of 0: 1
    // + 8 = 9 pieces of 3 also leave nothing over, yet that row expects no sound. The borrowing
    // row shows that a preview of 0 stays 0 when a unit is taken back: pieces go 0 - 1 + 3 = 2 and
    // the quantity 4 - 1 = 3.
    const std::vector<Case> cases = {
        {1, 3, 4, 1, 3, 2, 3, 4, false},  // short of a unit
        {2, 3, 4, 1, 3, 0, 0, 5, true},   // exactly one unit: the sound
        {2, 5, 4, 2, 3, 1, 2, 5, false},  // past a unit in one step: no sound
        {1, 9, 0, 8, 3, 0, 0, 3, false},  // three units at once
        {0, 0, 4, -1, 3, 2, 0, 3, false}, // taken below 0 borrows a unit
        {2, 2, 4, 5, 0, 7, 2, 4, false},  // a unit of no pieces converts nothing
        {2, 2, 4, 5, -1, 7, 2, 4, false}, // nor does a unit of -1
    };
    for (const Case& c : cases) {
        State state;
        state.pieces = c.pieces;
        state.previewPieces = c.preview;
        state.quantity = c.quantity;
        // The return value is the cue for the sound; the state is changed in place, so it has to
        // be read after this call.
        EXPECT_EQ(VillageInventoryInfoNode::CommitPieces(state, c.delta, c.per), c.wantSound)
            << c.pieces << "+" << c.delta << " of " << c.per;
        EXPECT_EQ(state.pieces, c.wantPieces) << c.pieces << "+" << c.delta << " of " << c.per;
        EXPECT_EQ(state.previewPieces, c.wantPreview) << c.pieces << "+" << c.delta << " of " << c.per;
        EXPECT_EQ(state.quantity, c.wantQuantity) << c.pieces << "+" << c.delta << " of " << c.per;
    }
}

// The same conversion as for resources, but on three separate numbers and without a cue for a
// sound. In the third row 3 + 6 = 9 pieces of 4 make two puzzles and leave 1, and the preview of 9
// loses the same 8.
TEST(VillageInventoryCountingTest, NextPuzzlePiecesMakeNextPuzzles)
{
    struct Case {
        int counter, preview, made, delta, per;
        int wantCounter, wantPreview, wantMade;
    };
    // With `per` at 0 or below the pieces are still added, 1 + 3 = 4, but nothing is converted.
    // Taking 0 off repeatedly would never bring the count below the limit, so that case has to be
    // turned away before any conversion.
    const std::vector<Case> cases = {
        {2, 4, 0, 1, 4, 3, 4, 0},   // on the way
        {3, 4, 0, 1, 4, 0, 0, 1},   // one made
        {3, 9, 0, 6, 4, 1, 1, 2},   // two made at once
        {0, 0, 1, -1, 4, 3, 0, 0},  // taken below 0 unmakes one
        {1, 1, 0, 3, -1, 4, 1, 0},  // no next puzzle: only counted
        {1, 1, 0, 3, 0, 4, 1, 0},   // a next puzzle of no pieces never loops
    };
    for (const Case& c : cases) {
        // The call writes its results back into these three arguments, and the row is const, so it
        // works on copies. The row's own values then still serve the failure messages.
        int counter = c.counter, preview = c.preview, made = c.made;
        VillageInventoryInfoNode::CommitNextPuzzlePieces(counter, preview, made, c.delta, c.per);
        EXPECT_EQ(counter, c.wantCounter) << c.counter << "+" << c.delta << " of " << c.per;
        EXPECT_EQ(preview, c.wantPreview) << c.counter << "+" << c.delta << " of " << c.per;
        EXPECT_EQ(made, c.wantMade) << c.counter << "+" << c.delta << " of " << c.per;
    }
}

// A popup of a given type, only to be named by its destroyed event.
class TypedPopup : public MWPopup {
public:
    // The type is the one thing the tests choose; the first argument of the base stays null. The
    // empty override below makes switching touches on or off do nothing for this popup.
    explicit TypedPopup(MWPopupType type) : MWPopup(nullptr, type) {}
    void SetTouchEnabled(bool) override {}
};

class VillageInventoryPanelTest : public BoardSceneFixture {
protected:
    // These ids are the digits used in the board layouts below. Changing one means changing the
    // layouts too, or the pieces the tests pick by column and row will be of another kind.
    static constexpr int kBarley = 4;
    static constexpr int kEwe = 7;
    static constexpr int kTurnip = 8;

    // Village 1 with its kinds in play, as its screen leaves it.
    VillageDefinition* village()
    {
        // Every call yields the same definition, so a quantity written through village() before
        // the farm is entered is what the panel starts from, and later reads see what play has
        // changed. A missing village comes back as null for the caller to check.
        VillageDefinition* definition = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (definition)
            definition->ActivateBoardPuzzles();
        return definition;
    }
    PuzzleDefinition* puzzle(int id) { return DefinitionsManager::getInstance()->GetPuzzleDefinition(id); }

    // Village 1's farm (7 x 7), laid out with a column of three barleys at
    // the left and ewes and turnips beside them.
    // Touch tests let the board settle; tests that post the board's events
    // need only the scene's first frames.
    BoardScene* enterVillageFarm(double settle = 0.5)
    {
        // A scene that cannot be made gives null, which the tests check before they go on. The
        // village is fetched first, so its kinds are active before any piece is laid.
        if (!makeVillageScene(1, village()))
            return nullptr;
        // The strings run from the top row down, so the last one is row 0: pieceAt(0, 0) is a
        // barley (4) and pieceAt(3, 0) is a 1. Above the three columns the 1s and 2s alternate, so
        // equal pieces there touch only diagonally.
        EXPECT_TRUE(layOut({
            "1 2 1 2 1 2 1", "2 1 2 1 2 1 2", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2",
            "4 7 8 1 2 1 2", "4 7 8 2 1 2 1", "4 7 8 1 2 1 2",
        }));
        // The pieces are laid before the scene runs, so its first frames already see the finished
        // board.
        kiln::Director::getInstance()->runWithScene(_scene);
        advance(settle);
        return _scene;
    }

    // Gives null while there is no scene or no inventory, so a test can stop at its own check
    // instead of crashing.
    VillageInventoryInfoNode* panel() const
    {
        return _scene && _scene->GetInventory() ? _scene->GetInventory()->GetInfoPanel() : nullptr;
    }

    // Columns count from the left and rows from the bottom. The scene is used unchecked, so the
    // farm must have been entered first.
    Puzzle* pieceAt(int column, int row) const { return _scene->GetBoard()->GetPuzzle(column, row); }

    // Tells the listeners directly that a piece joined (`added` true) or left the chain, without a
    // touch. The tests pass `continues` as false for the first piece of a chain and true for what
    // follows.
    static void chain(Puzzle* piece, bool added, bool continues)
    {
        dispatchEvent(new ORVEvent("Puzzle chained", kORVEventPuzzleChained, new PuzzleChainedData(piece, added, continues)));
    }
    // For events that are a plain signal: the data is null, so this does not suit an event whose
    // listeners read a payload.
    static void post(int type) { dispatchEvent(new ORVEvent("test", type, nullptr)); }
};

TEST_F(VillageInventoryPanelTest, AChainPlayedByTouchPreviewsThenCommitsItsResource)
{
    ASSERT_NE(village(), nullptr);
    // Set before the scene is built, since the panel takes its starting values from the village.
    // With 1 barley left over and 3 per unit, a chain of three gives 1 + 3 = 4: one unit more (5
    // to 6) and 1 piece left, which are the values checked at the end.
    village()->collectibleQuantities[kBarley] = 1;
    village()->resourceQuantities[1] = 5;
    BoardScene* scene = enterVillageFarm(2.0);
    ASSERT_NE(scene, nullptr);
    letTheTutorialPass(scene);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr) << "a village board's inventory holds the panel";
    EXPECT_FALSE(info->IsChallengesMode());
    ASSERT_NE(info->GetBackpack(), nullptr);
    EXPECT_EQ(info->GetShownView(), View::Backpack) << "the inventory opens on the village's stock";
    PuzzleDefinition* barley = puzzle(kBarley);
    ASSERT_EQ(barley->resourceId, 1);
    const int per = barley->GetPiecesPerResource();
    ASSERT_EQ(per, 3);
    // The stock shows whole units, the village's resourceQuantities; the single leftover barley
    // does not appear in it.
    EXPECT_EQ(info->GetBackpack()->GetSlotCount(barley), 5);

    // The chain is drawn: the counter previews it piece by piece.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(0, 0));
    frame();
    EXPECT_EQ(info->GetShownView(), View::Counters);
    ASSERT_EQ(info->GetCounters().size(), 1u);
    const State* state = info->GetCounterState(barley);
    ASSERT_NE(state, nullptr);
    // basePieces is what the village held before the chain and does not move while it is drawn;
    // the preview is that plus the chained pieces, here 1 + 1 = 2.
    EXPECT_EQ(state->basePieces, 1);
    EXPECT_EQ(state->previewPieces, 2);
    // The finger moves one cell at a time with a frame after each move, so every piece joins in
    // turn.
    touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(0, 1));
    frame();
    touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(0, 2));
    frame();
    EXPECT_EQ(info->GetCounterState(barley)->previewPieces, 4);
    // A preview is not converted while the chain is still held: it reads 4/3 rather than one unit
    // and 1/3. The conversion waits for the commit.
    EXPECT_EQ(info->GetCounters().front().second->GetLabel()->getString(), "4/3");
    // Pending pieces are those of the chain alone, so the leftover the village already had is not
    // among them.
    EXPECT_EQ(info->GetPendingPieces(), 3);
    // Meanwhile a barley's resource lands on its counter's icon.
    VillageInventoryInfoNode::ResourceCounter* counter = info->GetCounters().front().second;
    // The place a resource flies to follows the view shown. The icon's position is relative to its
    // counter, so the counter has to convert it to world space; once the stock is back, the same
    // question is answered with the slot's position.
    EXPECT_EQ(scene->GetInventory()->GetResourceSlotPosition(1),
              counter->convertToWorldSpace(counter->GetIcon()->getPosition()));

    // Let go: the pieces fly off and are committed as they land; the village
    // and the panel agree, and the panel goes back to the stock.
    EventLog events({kORVEventAllFlyingPuzzlesDestroyed, kORVEventUpdateTopBar, kORVEventResourceCountChanged});
    // The profile is shared and may already hold a count, so the test compares against the value
    // just before release instead of a fixed number.
    const int countedBefore = Profile::getInstance()->ResourcesCountInCurrentVillage;
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(0, 2));
    // Long enough for the flight, the landing and the panel's return to the stock; checked sooner,
    // the pieces could still be pending.
    advance(4.0);
    // The resource made goes through the village: told, and counted by the profile.
    EXPECT_EQ(events.count(kORVEventResourceCountChanged), 1);
    EXPECT_EQ(Profile::getInstance()->ResourcesCountInCurrentVillage, countedBefore + 1);
    EXPECT_EQ(events.count(kORVEventAllFlyingPuzzlesDestroyed), 1);
    EXPECT_GE(events.count(kORVEventUpdateTopBar), 1) << "barley carries coins: the top bar's coins are told";
    EXPECT_EQ(village()->resourceQuantities[1], 6);
    EXPECT_EQ(village()->collectibleQuantities[kBarley], 1);
    EXPECT_EQ(info->GetShownView(), View::Backpack);
    EXPECT_EQ(info->GetBackpack()->GetSlotCount(barley), 6);
    EXPECT_EQ(scene->GetInventory()->GetResourceSlotPosition(1), info->GetBackpack()->GetSlotWorldPosition(1));
    EXPECT_EQ(info->GetPendingPieces(), 0);
}

TEST_F(VillageInventoryPanelTest, TheStockIsDrawnWhereItsSlotsAre)
{
    // Resource 1 is unlocked before the scene is built, so the stock is made with it already
    // unlocked.
    Profile::getInstance()->UnlockedResources.insert(1);
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    // Slots are looked up by puzzle but their positions by resource id, so the puzzle is reached
    // from the resource. That keeps both lookups on the same slot.
    PuzzleDefinition* source = DefinitionsManager::getInstance()->GetPuzzleDefinition(
        DefinitionsManager::getInstance()->GetResourceDefinition(1)->GetSourcePuzzleId());
    kiln::Node* slot = info->GetBackpack()->GetSlot(source);
    ASSERT_NE(slot, nullptr);
    // Nine sample points, 8 apart, in a square around the slot's centre. A single point could fall
    // on a spot where icon and background have the same colour.
    const kiln::Vec2 centre = info->GetBackpack()->GetSlotWorldPosition(1);
    std::vector<std::array<int, 2>> points;
    for (int dx : {-8, 0, 8})
        for (int dy : {-8, 0, 8})
            points.push_back({static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy});
    const std::vector<testsupport::Pixel> shown = pixelsOfNextFrame(points);
    // Hiding the slot is the one change the test makes between the two frames, so a pixel that
    // differs is taken as drawn by the slot. One differing pixel is enough.
    slot->setVisible(false);
    const std::vector<testsupport::Pixel> hidden = pixelsOfNextFrame(points);
    ASSERT_EQ(shown.size(), points.size());
    ASSERT_EQ(hidden.size(), points.size());
    int differing = 0;
    for (size_t i = 0; i < points.size(); ++i)
        differing += shown[i] != hidden[i] ? 1 : 0;
    EXPECT_GT(differing, 0) << "the barley's slot draws its icon";
}

TEST_F(VillageInventoryPanelTest, CountersComeAndGoWithTheChainAndTheThirdTurnsToTheStock)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    Puzzle* barley = pieceAt(0, 0);
    Puzzle* ewe = pieceAt(1, 0);
    Puzzle* turnip = pieceAt(2, 0);
    ASSERT_EQ(barley->GetPuzzleId(), kBarley);
    ASSERT_EQ(ewe->GetPuzzleId(), kEwe);
    ASSERT_EQ(turnip->GetPuzzleId(), kTurnip);

    // Two resources in the chain give two counters side by side, in the order they joined.
    chain(barley, true, false);
    chain(ewe, true, true);
    ASSERT_EQ(info->GetCounters().size(), 2u);
    EXPECT_EQ(info->GetShownView(), View::Counters);
    // As the second of two, the ewe's counter starts at 13. A lone counter belongs at 0, which is
    // why the remaining ones must be placed again whenever one goes.
    EXPECT_FLOAT_EQ(info->GetCounters()[1].second->getPositionX(), 13.0f);
    // The ewe leaves the chain: nothing changed against the village, so its
    // counter goes and the barley's is laid out again at the left edge.
    chain(ewe, false, true);
    ASSERT_EQ(info->GetCounters().size(), 1u);
    EXPECT_EQ(info->GetCounters()[0].first, puzzle(kBarley));
    EXPECT_FLOAT_EQ(info->GetCounters()[0].second->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(info->GetCounters()[0].second->getContentSize().height, info->getContentSize().height);

    // Three resources at once are too many: the stock is shown instead.
    chain(ewe, true, true);
    // Two is the limit. The third resource removes the counters altogether, not just from view, so
    // the list is empty once the stock is shown.
    EXPECT_EQ(info->GetShownView(), View::Counters);
    chain(turnip, true, true);
    EXPECT_EQ(info->GetShownView(), View::Backpack);
    EXPECT_TRUE(info->GetCounters().empty());
}

TEST_F(VillageInventoryPanelTest, ACancelledChainRestoresTheVillagesValuesAndTheStockButNotOnABlockedBoard)
{
    village()->collectibleQuantities[kBarley] = 2;
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    chain(pieceAt(0, 0), true, false);
    chain(pieceAt(0, 1), true, true);
    // The village's 2 pieces plus the two chained ones. Cancelling must bring this back to 2, not
    // to 0.
    EXPECT_EQ(info->GetCounterState(puzzle(kBarley))->previewPieces, 4);

    // Cancelling acts in two steps: the numbers are restored at once, while the change of view
    // waits. The checks around it place that change between 0.3 and 0.6 seconds.
    post(kORVEventCollectCancelled);
    EXPECT_EQ(info->GetCounterState(puzzle(kBarley))->previewPieces, 2);
    EXPECT_EQ(info->GetShownView(), View::Counters) << "the stock comes back only after a moment";
    advance(0.3);
    EXPECT_EQ(info->GetShownView(), View::Counters);
    advance(0.3);
    EXPECT_EQ(info->GetShownView(), View::Backpack);

    post(kORVEventBoardBlocked);
    EXPECT_TRUE(info->IsBoardBlocked());
    EXPECT_EQ(info->GetShownView(), View::Description);
    post(kORVEventCollectCancelled);
    // Longer than the wait measured above, so a return to the stock, had the cancel started one,
    // would have happened by now.
    advance(1.0);
    EXPECT_EQ(info->GetShownView(), View::Description) << "the blocked board's note stays";
    post(kORVEventBoardBlockResolved);
    EXPECT_FALSE(info->IsBoardBlocked());
}

TEST_F(VillageInventoryPanelTest, ToolHintsFollowWhatThePlayerOwnsAndCanDo)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    // Looks the text up as the panel is expected to, falling back on the key when there is no
    // manager, so the comparison holds in whatever language is loaded.
    const auto hint = [](const char* key) {
        std::string copy = key;
        LocalisationManager* texts = LocalisationManager::getInstance();
        return texts ? texts->GetText(copy) : copy;
    };
    // Neither tool is owned yet, so the price currency decides the hint: with 1 it can be bought,
    // with -1 it is a unique one that cannot. The panel is compared by address, so both must stay
    // alive while they are shown.
    EntityDefinition priced, unique;
    priced.id = 990001;
    priced.priceCurrency = 1;
    unique.id = 990002;
    unique.priceCurrency = -1;
    EventLog events({kORVEventInventoryInfoNodeChangedIntoToolDescription});

    info->ShowToolDescription(&priced);
    EXPECT_EQ(info->GetShownView(), View::Description);
    EXPECT_EQ(info->GetShownTool(), &priced);
    EXPECT_EQ(info->GetHintText(), hint("TOUCH_TO_BUY"));
    info->ShowToolDescription(&unique);
    EXPECT_EQ(info->GetHintText(), hint("touch_blocked_unique"));
    // Owning the tool takes buying out of the question. The refresh that follows renews the
    // description of the tool on show, the unique one, and does not switch to the one just added.
    Profile::getInstance()->AddTools(priced.id, 1);
    info->RefreshToolDescription();
    EXPECT_EQ(info->GetShownTool(), &unique);
    info->ShowToolDescription(&priced);
    // Whether an owned tool can be used depends on the scene, so the scene is asked and the hint
    // must match either answer.
    const bool usable = scene->CanUseTool(&priced, false);
    EXPECT_EQ(info->GetHintText(), hint(usable ? "TOUCH_TO_USE" : "TOUCH_BLOCKED"));
    // Three calls of ShowToolDescription and one refresh: refreshing announces the description
    // again even though the tool has not changed.
    EXPECT_EQ(events.count(kORVEventInventoryInfoNodeChangedIntoToolDescription), 4);

    // Asked for by the inventory, it comes after the event's delay.
    info->ShowBackpack();
    // The stock is put up first so that the delay can be seen. With a delay of 0.2 seconds the
    // view is unchanged right after the event and has turned by 0.3.
    dispatchEvent(new ORVEvent("ChangeInventoryNodeToToolDescription", kORVEventChangeInventoryNodeToToolDescription,
                               new ChangeToolDescriptionData(&unique, 0.2f)));
    EXPECT_EQ(info->GetShownView(), View::Backpack);
    advance(0.3);
    EXPECT_EQ(info->GetShownView(), View::Description);
    EXPECT_EQ(info->GetShownTool(), &unique);
}

TEST_F(VillageInventoryPanelTest, TheTutorialsHandComesBackWithTheStock)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    BoardInventoryNode* inventory = scene->GetInventory();
    // The hand's picture is on the interface sheet the game loads at start.
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // The argument is a resource id, the same one that gives the slot's position below.
    info->PointAtBackpackSlot(1);
    ASSERT_NE(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag), nullptr);
    // The hand hangs on the inventory, not on the panel, so the slot's world position is converted
    // into the inventory's space before comparing. Zero is ruled out first, so that the match is
    // made against a real place.
    const kiln::Vec2 slot = info->GetBackpack()->GetSlotWorldPosition(1);
    ASSERT_NE(slot, kiln::Vec2::ZERO);
    EXPECT_EQ(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag)->getPosition(),
              inventory->convertToNodeSpace(slot));

    // The counters replace the stock and the hand goes with it, but the request to point is kept:
    // showing the stock again brings the hand back without another PointAtBackpackSlot.
    chain(pieceAt(0, 0), true, false);
    EXPECT_EQ(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag), nullptr);
    dispatchEvent(new ORVEvent("ChangeInventoryNodeToBackpack", kORVEventChangeInventoryNodeToBackpack, nullptr));
    EXPECT_NE(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag), nullptr);

    // This drops the request as well as the hand, so showing the stock afterwards must not bring
    // it back.
    info->StopPointingAtBackpackSlot();
    EXPECT_EQ(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag), nullptr);
    info->ShowBackpack();
    EXPECT_EQ(inventory->getChildByTag(VillageInventoryInfoNode::kTutorialHandTag), nullptr);
}

TEST_F(VillageInventoryPanelTest, HoldingAnUnlockedSlotShowsItsBubbleUntilTheTouchEnds)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    PuzzleDefinition* barley = puzzle(kBarley);
    kiln::Node* slot = info->GetBackpack()->GetSlot(barley);
    ASSERT_NE(slot, nullptr);
    const kiln::Vec2 at = info->GetBackpack()->GetSlotWorldPosition(1);
    EventLog events({kORVEventPuzzleToResourceBubbleAppeared});
    // The unlocking is looked at when the touch begins: the same panel, not rebuilt, answers
    // differently once the puzzle is put back into the profile.
    Profile::getInstance()->UnlockedPuzzles.erase(barley->id);

    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    frame();
    EXPECT_EQ(info->GetResourceBubble(), nullptr) << "a puzzle the player has not unlocked shows nothing";
    // The first touch is ended before the next begins, so the second hold counts as a new one.
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    frame();

    Profile::getInstance()->UnlockedPuzzles.insert(barley->id);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    frame();
    ASSERT_NE(info->GetResourceBubble(), nullptr);
    // The bubble belongs to the scene rather than the panel. The single event counted next also
    // shows that the hold on the locked puzzle announced nothing.
    EXPECT_EQ(info->GetResourceBubble()->getParent(), scene);
    EXPECT_EQ(events.count(kORVEventPuzzleToResourceBubbleAppeared), 1);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    frame();
    EXPECT_EQ(info->GetResourceBubble(), nullptr);
}

TEST_F(VillageInventoryPanelTest, PiecesTakenByAToolArePreviewedThoseOfTheChainAreNot)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    // Both events carry the same two pieces and differ only in the flag that marks them as a
    // chain's. Counting them in both cases would count a chain's pieces twice.
    const std::vector<Puzzle*> barleys = {pieceAt(0, 0), pieceAt(0, 1)};
    dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData(barleys, true, false)));
    EXPECT_TRUE(info->GetCounters().empty()) << "a chain's pieces were counted as they joined it";
    // The scene has counted those into the village; the panel starts from there.
    const int base = village()->collectibleQuantities[kBarley];
    dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                               new PuzzlesCollectedData(barleys, false, false)));
    ASSERT_EQ(info->GetCounters().size(), 1u);
    EXPECT_EQ(info->GetShownView(), View::Counters);
    // The village's count read after the first event, plus the two pieces taken by the tool. Only
    // those two are pending; the chain's event added none.
    EXPECT_EQ(info->GetCounterState(puzzle(kBarley))->previewPieces, base + 2);
    EXPECT_EQ(info->GetPendingPieces(), 2);
}

TEST_F(VillageInventoryPanelTest, APuzzleWithoutAResourceShowsItsDescription)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    // In the bottom row the fourth piece is a 1, a kind without a resource, so there is nothing to
    // count and the panel explains it instead.
    Puzzle* clover = pieceAt(3, 0);
    ASSERT_EQ(clover->GetPuzzleId(), 1);
    chain(clover, true, false);
    EXPECT_EQ(info->GetShownView(), View::Description);
    EXPECT_EQ(info->GetShownPuzzle(), puzzle(1));
    EXPECT_TRUE(info->GetCounters().empty());
    // The hint's text key is the puzzle's own name key with "_collect" added; without a manager
    // the key itself is expected.
    std::string key = puzzle(1)->nameKey + "_collect";
    LocalisationManager* texts = LocalisationManager::getInstance();
    EXPECT_EQ(info->GetHintText(), texts ? texts->GetText(key) : key);
    EXPECT_GT(info->GetDescriptionView()->getChildrenCount(), 0);
}

TEST_F(VillageInventoryPanelTest, AMapShuffleChainCountsTowardTheNextPuzzle)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    PuzzleDefinition* barley = puzzle(kBarley);
    // The number of pieces that make one next puzzle is taken from the definition, so the expected
    // label and bar follow it. It must be above 1 for a partly filled bar to exist.
    const int total = barley->GetChainLengthPerResult();
    ASSERT_GT(total, 1);
    // The mode is switched before any piece joins, because it decides which view the chain's
    // pieces are shown in.
    post(kORVEventSeaBoardMapShuffleChainStarted);
    EXPECT_TRUE(info->IsNextPuzzleMode());
    chain(pieceAt(0, 0), true, false);
    chain(pieceAt(0, 1), true, true);
    EXPECT_EQ(info->GetShownView(), View::NextPuzzle);
    EXPECT_TRUE(info->GetCounters().empty());
    VillageInventoryInfoNode::NextPuzzleCounter* next = info->GetNextPuzzleCounter();
    ASSERT_NE(next, nullptr) << "barley turns into a kind of this board";
    EXPECT_EQ(next->GetLabel()->getString(), "2/" + std::to_string(total));
    // Joining the chain moves the preview and a piece's destruction moves the committed bar. With
    // a total of 4, two chained pieces would read 2/4 while one destroyed piece fills 25 percent.
    dispatchEvent(new ORVEventPuzzleDestroyed(new ORVEventData<Puzzle*>(pieceAt(0, 0))));
    EXPECT_FLOAT_EQ(next->GetCommittedBar()->getPercentage(), 100.0f / static_cast<float>(total));

    // A kind that turns into nothing on this board, joining the chain, leaves
    // the view empty (not the barley's counter).
    PuzzleDefinition* clover = puzzle(1);
    // The definition is shared beyond this test, so its group is saved here and put back below.
    // The checks in between are EXPECTs, which carry on after a failure; an ASSERT would leave the
    // test before the value is restored.
    const int resultGroup = clover->resultGroupId;
    clover->resultGroupId = 987654;
    chain(pieceAt(3, 0), true, true);
    EXPECT_EQ(info->GetShownView(), View::NextPuzzle);
    EXPECT_EQ(info->GetNextPuzzleCounter(), nullptr);
    EXPECT_EQ(info->GetNextPuzzleView()->getChildrenCount(), 0);
    EXPECT_EQ(info->GetShownPuzzle(), nullptr);
    clover->resultGroupId = resultGroup;

    // A ship movement chain ends the counting toward the next puzzle; the mode does not last
    // beyond the shuffle.
    post(kORVEventSeaBoardShipMovementChainStarted);
    EXPECT_FALSE(info->IsNextPuzzleMode());
}

TEST_F(VillageInventoryPanelTest, ResourcesFromAChestReachTheStockWhenItsPopupCloses)
{
    village()->resourceQuantities[1] = 5;
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    // Kept to tell later whether the stock was touched: the same pointer after the other popup
    // closes means it was not rebuilt. After the chest closes it is asked for anew, as it may be
    // another object by then.
    VillageInventoryInfoNode::PseudoBackpack* before = info->GetBackpack();
    ASSERT_NE(before, nullptr);
    PuzzleDefinition* source = DefinitionsManager::getInstance()->GetPuzzleDefinition(
        DefinitionsManager::getInstance()->GetResourceDefinition(1)->GetSourcePuzzleId());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(before->GetSlotCount(source), 5);

    EventLog counts({kORVEventResourceCountChanged});
    // The village takes both finds at once, 5 + 3 + 9 = 17, while the panel holds back what it
    // shows until the popup is gone.
    dispatchEvent(new ORVEvent("resource found", kORVEventResourceFound, new ResourceFoundData(1, 3)));
    dispatchEvent(new ORVEvent("resource found", kORVEventResourceFound, new ResourceFoundData(1, 9)));
    EXPECT_EQ(before->GetSlotCount(source), 5) << "nothing shows while the chest's popup is open";
    EXPECT_EQ(village()->resourceQuantities[1], 5 + 3 + 9) << "the scene adds what was found to the village";
    EXPECT_EQ(counts.count(kORVEventResourceCountChanged), 2) << "through the village, which tells of each change";
    // Another popup closing changes nothing; the chest's own closing shows
    // the first announcement (the second of the same resource is ignored).
    auto* other = new TypedPopup(18);
    dispatchEvent(new ORVEvent("destroyed", kORVEventPopupDestroyed, new ORVEventData<MWPopup*>(other)));
    EXPECT_EQ(info->GetBackpack(), before);
    // Brings the village from 17 down to 5 + 3 = 8, the amount with the first find alone, which
    // the slot must then show.
    village()->resourceQuantities[1] = 8; // what the chest's popup granted
    auto* chest = new TypedPopup(19);
    dispatchEvent(new ORVEvent("destroyed", kORVEventPopupDestroyed, new ORVEventData<MWPopup*>(chest)));
    ASSERT_NE(info->GetBackpack(), nullptr);
    EXPECT_EQ(info->GetBackpack()->GetSlotCount(source), 8);
    // Both were made with new, so the test gives up its hold on them, and only after the last
    // event that names them.
    other->release();
    chest->release();
}

TEST_F(VillageInventoryPanelTest, ACaravanBoardShowsItsChallengesNeverCounters)
{
    // The two challenges differ in their puzzle: the first is about kind 1 and the second about
    // barley. That makes the index below show which one the panel has chosen.
    for (int id : {900001, 900002})
        ASSERT_NE(gametest::registerChallenge(id, 3, 977, 0, id == 900001 ? 1 : kBarley, 10), nullptr);
    // The challenges are registered for this stop, 977, before it is reached and before the scene
    // is built, so they are there when the panel looks for them.
    ASSERT_NE(gametest::reachCaravanStop(977), nullptr);
    VillageRules* rules = farmRules({5, 0, 0, 0});
    // With this board mode the panel comes up with challenges and has no stock at all, so
    // GetBackpack gives null.
    rules->BoardMode = 3;
    BoardScene* scene = enter(rules, 1, {
        "1 2 1 2 1 2", "2 1 2 1 2 1", "1 2 1 2 1 2", "4 7 8 1 2 1", "4 7 8 2 1 2", "4 7 8 1 2 1",
    });
    ASSERT_NE(scene, nullptr);
    VillageInventoryInfoNode* info = panel();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->IsChallengesMode());
    EXPECT_EQ(info->GetBackpack(), nullptr);
    VillageInventoryInfoNode::ActiveChallengesNode* challenges = info->GetChallengesNode();
    ASSERT_NE(challenges, nullptr);
    EXPECT_EQ(info->GetShownView(), View::Challenges);
    ASSERT_EQ(challenges->GetChallenges().size(), 2u);
    EXPECT_EQ(challenges->GetShownIndex(), 0);

    // A barley joins the chain: the challenge about barley comes forward.
    chain(pieceAt(0, 0), true, false);
    EXPECT_TRUE(info->GetCounters().empty());
    EXPECT_EQ(info->GetShownView(), View::Challenges);
    EXPECT_EQ(challenges->GetShownIndex(), 1);
    // With neither counter nor slot to fly to, barley's resource is sent to the icon of the
    // challenge in front.
    EXPECT_EQ(info->GetResourceSlotPosition(puzzle(kBarley)->resourceId),
              challenges->GetCurrentRepresentation()->GetIconWorldCenter());

    // A tap on the panel slides the other one in; taps during the slide do nothing.
    const kiln::Vec2 centre = centreOf(challenges);
    // The index changes as the slide starts, not when it ends. From the last challenge, 1, it
    // wraps round to 0.
    tap(centre);
    frame();
    EXPECT_TRUE(challenges->IsBusy());
    EXPECT_EQ(challenges->GetShownIndex(), 0);
    // Were this tap heard, the index would be back at 1; it stays 0 because the slide is still
    // running.
    tap(centre);
    EXPECT_EQ(challenges->GetShownIndex(), 0);
    advance(0.4);
    EXPECT_FALSE(challenges->IsBusy());
    // The label counts from 1, so index 0 reads 1/2 and index 1 reads 2/2.
    EXPECT_EQ(challenges->GetCounterLabel()->getString(), "1/2");
    tap(centre);
    advance(0.4);
    EXPECT_EQ(challenges->GetShownIndex(), 1);
    EXPECT_EQ(challenges->GetCounterLabel()->getString(), "2/2");

    // The panel hears every touch on such a board but takes none from it.
    EventLog events({kORVEventPuzzlesCollected});
    // Three 1s joined diagonally through rows 3, 4 and 5, above the columns of barley, ewe and
    // turnip. The touch has to reach the board through the panel's listening for the chain to be
    // collected.
    drag({{0, 3}, {1, 4}, {0, 5}});
    advance(2.0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1) << "a chain of clovers drawn by touch";
    EXPECT_TRUE(info->GetCounters().empty());
    EXPECT_EQ(info->GetShownView(), View::Challenges);
}

// The hint under a description ("Join them in a chain to collect them.")
// stays inside the panel instead of running out over the board.
TEST_F(VillageInventoryPanelTest, TheHintUnderADescriptionStaysInsideThePanel)
{
    // The game's own texts, as the player reads them, in the languages the
    // hint runs longest in ("Соедините их в цепочку, чтобы собрать" ran out
    // of the sea's panel). Every board's panel is the same.
    gametest::inTheLongestLanguages([&](LocalisationManager*) {
        // The farm is entered anew for each language, so the panel builds its texts in that
        // language. An ASSERT in here leaves only this call of the lambda, not the whole test.
        BoardScene* scene = enterVillageFarm();
        ASSERT_NE(scene, nullptr);
        VillageInventoryInfoNode* info = panel();
        ASSERT_NE(info, nullptr);
        chain(pieceAt(3, 0), true, false);
        ASSERT_EQ(info->GetShownView(), View::Description);
        kiln::Label* hint = nullptr;
        // The description holds other children too, so the hint is found by its text. Children
        // that are not labels give null from the cast and are passed over.
        for (kiln::Node* child : info->GetDescriptionView()->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString() == info->GetHintText())
                hint = label;
        ASSERT_NE(hint, nullptr);
        // The label and the panel have different parents, so both boxes are taken in world space
        // before their edges are compared.
        const kiln::Rect said = gametest::worldBox(hint);
        const kiln::Rect box = gametest::worldBox(info);
        EXPECT_GE(said.getMinX(), box.getMinX());
        EXPECT_LE(said.getMaxX(), box.getMaxX()) << "the hint runs out of the panel: " << hint->getString();
        EXPECT_GE(said.getMinY(), box.getMinY());
    });
}

} // namespace
} // namespace boardscenetest
