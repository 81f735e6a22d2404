/*
 * Shows the player one of several views in the board's side panel (a description, resource
 * counters, a next-piece counter, the backpack or the challenges) and switches between them as
 * board events arrive. HandleEvent is the main entry: it turns an event into a Show call and a
 * counter update, and showView makes one view visible and drops any delayed switch. A counted
 * piece passes through two stages: a preview when it joins a chain or is collected, and a commit
 * when its flying piece is destroyed. The two recorded definitions, mpShownPuzzle and mpShownTool,
 * tell later calls what is on show, so code that empties a view has to keep them in step. With
 * board mode 3 or 4 the panel holds challenges and no backpack, so both pointers are checked
 * before use.
 */
#include "Village/VillageInventoryInfoNode.h"

#include <algorithm>
#include <cstdio>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Almanac/PuzzleDescriptionTextField.h"
#include "Data/ChestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "Village/EntityDescriptionTextField.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GenericDescriptionTextField.h"
#include "UI/GuiHelpers.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWPopup.h"
#include "UI/PuzzleToResourceBubble.h"
#include "Village/InventoryActiveChallengesNode.h"
#include "Village/InventoryNextPuzzleCounter.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/InventoryResourceCounter.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {
// The description field (90 tall, from 4 above the panel's top) reaches this
// far down; the hint line has the room below it.
constexpr float kDescriptionHeight = 86.0f;

// Compared with the type of a destroyed popup: only this type writes the found resources into the
// backpack's slots.
constexpr int kChestOpenedPopup = 19;
constexpr int kTopBarCoins = 1;
constexpr int kTopBarRunes = 32;
const kiln::Color3B kHintColour(183, 167, 152);
const kiln::Color4B kHintShadow(130, 96, 70, 255);

DefinitionsManager* infoNodeDefinitions()
{
    return DefinitionsManager::getInstance();
}

// Null covers a null piece, a missing definitions manager and a failed lookup alike, so callers
// can use the result as the test for whether a piece yields a resource.
ResourceDefinition* resourceOf(const PuzzleDefinition* puzzle)
{
    return puzzle && infoNodeDefinitions() ? infoNodeDefinitions()->GetResourceDefinition(puzzle->resourceId) : nullptr;
}

// Without a localisation manager the key itself is returned, so a label still has something to
// show.
std::string text(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

PuzzleDefinition* definitionOf(const Puzzle* piece)
{
    return piece ? piece->GetDefinition() : nullptr;
}

// The pieces of a collection event, whichever record carries them, and
// whether the player's chain collected them.
bool collectedPieces(const ORVEvent* event, std::vector<Puzzle*>& pieces, bool& fromChain)
{
    // When the event carries no such record, pieces and fromChain keep the values the caller gave
    // them.
    if (auto* data = event->GetDataAs<PuzzlesCollectedData>()) {
        pieces = data->mPuzzles;
        fromChain = data->mFlag1;
        return true;
    }
    return false;
}

} // namespace

// Returns an autoreleased panel, so the caller has to add it to a parent or retain it. Null means
// that the node or its background could not be made.
VillageInventoryInfoNode* VillageInventoryInfoNode::create(BoardInventoryNode* inventory, VillageDefinition* village,
                                                           VillageRules* rules, const kiln::Size& size)
{
    auto* panel = new VillageInventoryInfoNode();
    if (!panel->initPanel(inventory, village, rules, size)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

VillageInventoryInfoNode::~VillageInventoryInfoNode()
{
    // The bubble is a child of the running scene, not of the panel, so it would outlive the panel
    // if it were not taken down here.
    removeResourceBubble();
    // The touch callbacks capture this panel, so they are switched off before it goes.
    SetTouchEnabled(false);
    if (mpPendingAction)
        mpPendingAction->release();
}

bool VillageInventoryInfoNode::initPanel(BoardInventoryNode* inventory, VillageDefinition* village,
                                         VillageRules* rules, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    mpVillage = village;
    mpRules = rules;
    mpInventory = inventory;
    // Without an inventory or a scene the board type stays 0.
    BoardScene* scene = inventory ? inventory->GetScene() : nullptr;
    miBoardType = scene ? scene->GetBoardType() : 0;
    setContentSize(size);
    mpBackground = MWGUIBackground::create(size, false);
    if (!mpBackground)
        return false;
    addChild(mpBackground);
    mpDescriptionView = kiln::Node::create();
    mpCountersView = kiln::Node::create();
    mpNextPuzzleView = kiln::Node::create();
    addChild(mpDescriptionView, 1);
    addChild(mpCountersView, 1);
    addChild(mpNextPuzzleView, 1);
    const kiln::Size inner(size.width - 12, size.height - 12);
    // Without rules the mode counts as 1, which leads to the backpack.
    const int mode = rules ? rules->BoardMode : 1;
    if (mode == 3 || mode == 4) {
        mpChallenges = ActiveChallengesNode::create(mode, inner, -1);
        // Set even when the challenges node could not be made, which is why later code tests this
        // flag and mpChallenges together.
        mbChallengesMode = true;
        if (mpChallenges) {
            mpChallenges->setPosition(4, size.height - mpChallenges->getContentSize().height - 4);
            mpBackground->addChild(mpChallenges, 1);
        }
    } else {
        addBackpack();
    }
    // Registered last, when the views that HandleEvent switches between already exist.
    RegisterEventTypes();
    return true;
}

// Runs at set-up and again when found resources call for a new backpack. It adds to mpBackground
// and replaces mpBackpack without removing an old one, so the caller must have taken that down
// first.
void VillageInventoryInfoNode::addBackpack()
{
    mpBackpack = PseudoBackpack::create(mpVillage, miBoardType);
    if (!mpBackpack)
        return;
    mpBackpack->setAnchorPoint(0.5f, 0.5f);
    mpBackpack->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    mpBackground->addChild(mpBackpack, 1);
}

// ---- pure counting ----

bool VillageInventoryInfoNode::CommitPieces(ResourceCounterState& state, int delta, int piecesPerUnit)
{
    // With 10 pieces to a unit and 8 held, a delta of 3 gives 11: one unit is carried, 1 piece is
    // left, quantity grows by 1 and the result is false. A delta of 2 gives exactly 10, leaves 0
    // and returns true, which the caller answers with a sound.
    state.pieces += delta;
    // A unit of no pieces would never end the loop below.
    if (piecesPerUnit <= 0)
        return false;
    // Going below zero borrows a unit: from 0 pieces, a delta of -1 at 10 to a unit leaves 9
    // pieces and one unit less.
    if (state.pieces < 0) {
        state.pieces = piecesPerUnit - 1;
        state.quantity -= 1;
    }
    if (state.pieces < piecesPerUnit)
        return false;
    const bool exactly = state.pieces == piecesPerUnit;
    do {
        state.pieces -= piecesPerUnit;
        state.quantity += 1;
        // The preview was counted from the same starting point, so it gives up the same pieces.
        // Otherwise it would run a whole unit ahead of the committed count.
        state.previewPieces -= piecesPerUnit;
    } while (state.pieces >= piecesPerUnit);
    return exactly;
}

void VillageInventoryInfoNode::CommitNextPuzzlePieces(int& counter, int& preview, int& made, int delta,
                                                      int piecesPerNext)
{
    // With 4 pieces to a result, a counter at 6 and a delta of 3 give 9: the loop runs twice,
    // leaving 1, with made up by 2 and preview down by 8. When piecesPerNext is zero or less the
    // delta is still added, but nothing is carried.
    counter += delta;
    if (piecesPerNext <= 0)
        return;
    if (counter < 0) {
        counter = piecesPerNext - 1;
        made -= 1;
    }
    while (counter >= piecesPerNext) {
        counter -= piecesPerNext;
        preview -= piecesPerNext;
        made += 1;
    }
}

// ---- village values ----

int VillageInventoryInfoNode::collectibleQuantity(int puzzleId) const
{
    if (!mpVillage)
        return 0;
    // Looked up with find, since a piece the village has never held has no entry and counts as 0.
    const auto it = mpVillage->collectibleQuantities.find(puzzleId);
    return it == mpVillage->collectibleQuantities.end() ? 0 : it->second;
}

int VillageInventoryInfoNode::resourceQuantity(int resourceId) const
{
    if (!mpVillage)
        return 0;
    const auto it = mpVillage->resourceQuantities.find(resourceId);
    return it == mpVillage->resourceQuantities.end() ? 0 : it->second;
}

namespace {
// Every kind that yields a resource counts as the resource's source kind
// counts (iron ore towards the copper of copper ore), as the board scene
// hands the village its resources.
const PuzzleDefinition* countingKindOf(const PuzzleDefinition* puzzle)
{
    // A piece without a resource, or whose resource names no source, counts as itself. A null
    // piece gives null, which both callers below check for.
    const ResourceDefinition* resource = resourceOf(puzzle);
    const PuzzleDefinition* source = resource ? resource->GetSourcePuzzle() : nullptr;
    return source ? source : puzzle;
}
} // namespace

int VillageInventoryInfoNode::piecesCountOf(const PuzzleDefinition* puzzle) const
{
    // The profile's multiplier applies to every piece, and a kind that counts twice doubles it: a
    // multiplier of 3 gives 6 for such a piece and 3 for another. Without a profile the multiplier
    // is 1.
    const Profile* profile = Profile::getInstance();
    const int multiplier = profile ? profile->ResourceYieldMultiplier : 1;
    const PuzzleDefinition* counting = countingKindOf(puzzle);
    return counting && counting->HasProperty(PuzzleDefinition::CountsTwiceForResource) ? 2 * multiplier : multiplier;
}

int VillageInventoryInfoNode::piecesPerResourceOf(const PuzzleDefinition* puzzle) const
{
    // The result is 0 when there is no piece, and CommitPieces takes that as a unit that is never
    // completed.
    const PuzzleDefinition* counting = countingKindOf(puzzle);
    return counting ? counting->GetPiecesPerResource() : 0;
}

// ---- views ----

void VillageInventoryInfoNode::showView(View view)
{
    // The tutorial hand hangs on the inventory, not on a view, so hiding the backpack would leave
    // it pointing at nothing. ShowBackpack puts it back when a slot is still hinted.
    if (mpInventory)
        mpInventory->removeChildByTag(kTutorialHandTag, true);
    // A delayed switch still waiting is dropped, or it would later replace the view that is asked
    // for now.
    if (mpPendingAction) {
        stopAction(mpPendingAction);
        mpPendingAction->release();
        mpPendingAction = nullptr;
    }
    // Only visibility changes here; each view keeps its content. Asking for the backpack or the
    // challenges when that node does not exist leaves no view visible.
    mpDescriptionView->setVisible(view == View::Description);
    mpCountersView->setVisible(view == View::Counters);
    mpNextPuzzleView->setVisible(view == View::NextPuzzle);
    if (mpBackpack)
        mpBackpack->setVisible(view == View::Backpack);
    if (mpChallenges)
        mpChallenges->setVisible(view == View::Challenges);
}

VillageInventoryInfoNode::View VillageInventoryInfoNode::GetShownView() const
{
    // No field records the current view: it is read from the nodes, and the first visible one in
    // this order wins.
    if (mpDescriptionView->isVisible())
        return View::Description;
    if (mpCountersView->isVisible())
        return View::Counters;
    if (mpNextPuzzleView->isVisible())
        return View::NextPuzzle;
    if (mpBackpack && mpBackpack->isVisible())
        return View::Backpack;
    if (mpChallenges && mpChallenges->isVisible())
        return View::Challenges;
    return View::None;
}

void VillageInventoryInfoNode::RunAfterDelay(const std::function<void()>& function, float delay)
{
    // One delayed call can wait at a time, so a new one replaces the old one and its delay starts
    // from now.
    if (mpPendingAction) {
        stopAction(mpPendingAction);
        mpPendingAction->release();
        mpPendingAction = nullptr;
    }
    // The function is captured by value, because the caller's object may be gone by the time the
    // delay ends.
    kiln::Action* action = kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([this, function] {
        // The action is over once it calls: a view shown now must not stop it
        // under its own feet.
        if (mpPendingAction) {
            mpPendingAction->release();
            mpPendingAction = nullptr;
        }
        function();
    }), nullptr);
    if (!action)
        return;
    // The panel holds its own reference so that mpPendingAction stays valid for stopAction. It is
    // given back in the callback, in showView, by a newer delayed call or in the destructor.
    action->retain();
    mpPendingAction = action;
    runAction(action);
}

void VillageInventoryInfoNode::delayedBackpack()
{
    // While the board is blocked its explanation has to stay. If the block comes during the delay
    // instead, ShowBlockedInfo goes through showView, which cancels the waiting switch.
    if (mbBoardBlocked)
        return;
    RunAfterDelay([this] { ShowBackpack(); }, kDelayedViewSeconds);
}

void VillageInventoryInfoNode::delayedChallenges()
{
    RunAfterDelay([this] { ShowActiveChallenges(); }, kDelayedViewSeconds);
}

// ---- counters ----

const VillageInventoryInfoNode::ResourceCounterState* VillageInventoryInfoNode::GetCounterState(
    PuzzleDefinition* puzzle) const
{
    // Null means that the piece has no counter at present.
    const auto it = mCounterStates.find(puzzle);
    return it == mCounterStates.end() ? nullptr : &it->second;
}

// Sets the committed, preview and base figures all to what the village holds now, so any preview
// is lost and HasCounterChanged turns false. It changes numbers only: refreshCounter must follow
// for the row to show them.
void VillageInventoryInfoNode::takeSnapshot(PuzzleDefinition* puzzle)
{
    const auto it = mCounterStates.find(puzzle);
    if (it == mCounterStates.end())
        return;
    ResourceCounterState& state = it->second;
    state.pieces = collectibleQuantity(puzzle->id);
    state.quantity = resourceQuantity(puzzle->resourceId);
    state.basePieces = state.previewPieces = state.pieces;
    state.baseQuantity = state.previewQuantity = state.quantity;
}

void VillageInventoryInfoNode::refreshCounter(PuzzleDefinition* puzzle)
{
    const auto state = mCounterStates.find(puzzle);
    if (state == mCounterStates.end())
        return;
    for (auto& [shown, counter] : mCounters)
        if (shown == puzzle && counter)
            counter->Refresh(state->second, piecesPerResourceOf(puzzle));
}

void VillageInventoryInfoNode::layOutCounters(float x)
{
    // Guards the division by the number of counters below.
    if (mCounters.empty())
        return;
    const kiln::Size size = getContentSize();
    // The rows share the panel's height: with a height of 120 and two counters each row is 60
    // tall, and they stand at 3 and 63. The first counter made is the lowest.
    const float rowHeight = size.height / static_cast<float>(mCounters.size());
    for (size_t i = 0; i < mCounters.size(); ++i) {
        ResourceCounter* counter = mCounters[i].second;
        counter->SetSize(kiln::Size(size.width, rowHeight));
        counter->setPosition(x, static_cast<float>(i) * rowHeight + 3);
    }
}

void VillageInventoryInfoNode::ShowResourceCounter(PuzzleDefinition* puzzle, bool clearToolSelection)
{
    // Further steps of a chain with the same piece stop here, so the row and its preview are kept.
    if (!puzzle || puzzle == mpShownPuzzle)
        return;
    mpShownPuzzle = puzzle;
    mpShownTool = nullptr;
    // Chaining clears the tool selection, while pieces collected outside the player's chain leave
    // it alone.
    if (clearToolSelection && mpInventory)
        mpInventory->ClearSelection();
    bool created = false;
    if (!mCounterStates.count(puzzle)) {
        if (ResourceDefinition* resource = resourceOf(puzzle)) {
            if (ResourceCounter* counter = ResourceCounter::create(resource->IconFrameName())) {
                // The state is made only once its row exists, so mCounterStates and mCounters list
                // the same pieces.
                ResourceCounterState& state = mCounterStates[puzzle];
                state.pieces = collectibleQuantity(puzzle->id);
                state.quantity = resourceQuantity(puzzle->resourceId);
                mpCountersView->addChild(counter);
                mCounters.emplace_back(puzzle, counter);
                created = true;
            }
        }
    }
    // Runs for old rows too, since a new one leaves less height for each.
    layOutCounters(13);
    if (created) {
        // A row that already existed is not reset, as that would lose the pieces counted so far.
        takeSnapshot(puzzle);
        refreshCounter(puzzle);
    }
    // Two rows are the most this view shows. A third kind leads to ShowBackpack, which clears all
    // the counters, and the UpdateCounter call that follows finds no state for the piece and does
    // nothing.
    if (mpChallenges)
        ShowActiveChallenges();
    else if (mCounters.size() >= 3)
        ShowBackpack();
    else
        showView(View::Counters);
}

void VillageInventoryInfoNode::RemoveResourceCounter(PuzzleDefinition* puzzle)
{
    if (!mCounterStates.count(puzzle))
        return;
    // Forgotten so that the same piece, chained again, gets past the early return in
    // ShowResourceCounter.
    mpShownPuzzle = nullptr;
    mCounterStates.erase(puzzle);
    const auto listed = std::find_if(mCounters.begin(), mCounters.end(),
                                     [puzzle](const auto& entry) { return entry.first == puzzle; });
    // The row is taken off its parent before its pointer leaves the list, since the list is how
    // the row is found.
    if (listed != mCounters.end()) {
        listed->second->removeFromParentAndCleanup(true);
        mCounters.erase(listed);
    }
    if (!mCounters.empty()) {
        layOutCounters(0);
        return;
    }
    mpCountersView->setVisible(false);
    // The description view comes up with whatever it last held, as nothing is rebuilt here.
    showView(View::Description);
}

void VillageInventoryInfoNode::ClearCounters()
{
    // The states, the row pointers and the row nodes go together, or mCounters would point at
    // removed nodes. Forgetting mpShownPuzzle lets the same piece be shown again at once.
    mCounterStates.clear();
    mCounters.clear();
    mpShownPuzzle = nullptr;
    mpCountersView->removeAllChildrenWithCleanup(true);
    miPendingPieces = 0;
}

bool VillageInventoryInfoNode::HasCounterChanged(PuzzleDefinition* puzzle) const
{
    // Tells whether the piece count has moved from where the snapshot put it. With a base of 4, a
    // step forward gives a preview of 5 and a step back gives 4 again, so the answer is false and
    // the chain handler removes the row. A piece without a counter is unchanged.
    const ResourceCounterState* state = GetCounterState(puzzle);
    return state && (state->basePieces != state->previewPieces || state->basePieces != state->pieces);
}

// With chainStep true the delta goes to the preview only; with it false a piece has landed and is
// committed. The piece must already be on show, through ShowResourceCounter or ShowNextPuzzle, or
// the call changes nothing.
void VillageInventoryInfoNode::UpdateCounter(PuzzleDefinition* puzzle, int delta, bool chainStep)
{
    if (!puzzle)
        return;
    if (!mbNextPuzzleMode) {
        const auto found = mCounterStates.find(puzzle);
        if (found == mCounterStates.end() || !resourceOf(puzzle))
            return;
        ResourceCounterState& state = found->second;
        if (chainStep) {
            state.previewPieces += delta;
            // Counts what has been previewed and has yet to land, over all the counters together.
            miPendingPieces += delta;
            refreshCounter(puzzle);
            return;
        }
        if (CommitPieces(state, delta, piecesPerResourceOf(puzzle)))
            MWScene::PlayGameSound(kUnitCompletedSound, false);
        // The slot takes whole units, not pieces, so its figure changes only when a unit is
        // completed or borrowed.
        if (mpBackpack)
            mpBackpack->SetSlotCount(puzzle, state.quantity);
        refreshCounter(puzzle);
        // The count before this landing is kept to tell two cases apart. From 1 it drops to 0 and
        // the preview is used up; from 0 there was no preview at all. Both reload the figures from
        // the village.
        const int pendingBefore = miPendingPieces;
        miPendingPieces -= 1;
        if (miPendingPieces == 0 || pendingBefore < 1)
            takeSnapshot(puzzle);
        for (auto& [shown, counter] : mCounters)
            if (shown == puzzle && counter)
                counter->PopIcon();
        return;
    }
    if (puzzle != mpShownPuzzle)
        return;
    // A reference, so the code below changes the chosen member itself.
    int& target = chainStep ? miNextPreview : miNextCommitted;
    // Previews and map chains are plain sums. Only a landed piece of another chain is carried over
    // into finished results.
    if (chainStep || mbChainIsMap) {
        target += delta;
    } else {
        const int per = puzzle->GetChainLengthPerResult();
        CommitNextPuzzlePieces(target, miNextPreview, miNextMade, delta, per);
        // At -1 no number of pieces makes a result, so the counter is not redrawn.
        if (per == -1)
            return;
    }
    refreshNextPuzzleCounter(puzzle);
}

// The number of pieces the next-piece counter counts towards; 0 when there is nothing to go by.
int VillageInventoryInfoNode::nextPuzzleTotal(PuzzleDefinition* puzzle) const
{
    if (!mbChainIsMap)
        return puzzle ? puzzle->GetChainLengthPerResult() : 0;
    // A map chain runs from the map along the chest's path to the chest.
    const Board* board = Board::GetCurrentBoard();
    if (!board)
        return 0;
    // A positive figure from the board comes before the length of the chest's path.
    const int perResult = board->GetChainPiecesPerResult();
    if (perResult > 0)
        return perResult;
    const ChestDefinition* chest = board->GetTreasureChest();
    // The two ends, map and chest, are added to the path: a path of 5 gives a chain of 7.
    return chest ? chest->pathLength + 2 : 0;
}

void VillageInventoryInfoNode::refreshNextPuzzleCounter(PuzzleDefinition* puzzle)
{
    if (mpNextPuzzleCounter)
        mpNextPuzzleCounter->Refresh(miNextCommitted, miNextPreview, miNextMade, nextPuzzleTotal(puzzle));
}

// ---- descriptions ----

void VillageInventoryInfoNode::emptyDescriptionView()
{
    // The hint text is cleared along with the label that showed it, so GetHintText does not report
    // a hint that is gone.
    mpDescriptionView->removeAllChildrenWithCleanup(true);
    mpDescriptionView->setContentSize(getContentSize());
    mHintText.clear();
}

void VillageInventoryInfoNode::addHint(const std::string& key)
{
    mHintText = text(key);
    // The hint stays inside the panel: wrapped to its width and, when still
    // taller than the room under the description, made smaller.
    const kiln::Size size = getContentSize();
    // Kept at 1 or more because the width is cast to unsigned below, where a negative value from a
    // very narrow panel would turn into a huge one.
    const float width = std::max(1.0f, size.width - 32);
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(mHintText, kFontConfig20, kiln::TextHAlignment::LEFT,
                                                    static_cast<unsigned int>(width))
                               : nullptr;
    // Without a localisation manager, or when it makes no label, a system font of the same wrap
    // width is used.
    if (!label)
        label = kiln::Label::createWithSystemFont(mHintText, "Helvetica", 20, kiln::Size(width, 0));
    label->setColor(kHintColour);
    // The hint's soft grey on the panel's paper is too faint to read alone:
    // a sharp darker shadow under it keeps it quiet but legible.
    label->enableShadow(kHintShadow, kiln::Size(1, -1), 0);
    label->setAnchorPoint(0.0f, 0.0f);
    label->setPosition(16, 11);
    // On a panel 130 high the hint gets 130 - 86 - 11 = 33 of height. On a low panel the room
    // never drops under 12, so the scale cannot reach zero or turn negative.
    ScaleNodeToFit(label, kiln::Size(width, std::max(12.0f, size.height - kDescriptionHeight - 11)));
    mpDescriptionView->addChild(label, 1);
}

std::string VillageInventoryInfoNode::GetHintText() const
{
    return mHintText;
}

void VillageInventoryInfoNode::ShowPuzzleInfo(PuzzleDefinition* puzzle)
{
    if (!puzzle || puzzle == mpShownPuzzle)
        return;
    mpShownPuzzle = puzzle;
    // With another text on show, OnToolSpent and RefreshToolDescription must no longer take the
    // tool for the shown one.
    mpShownTool = nullptr;
    showView(View::Description);
    emptyDescriptionView();
    const kiln::Size size = getContentSize();
    // Anchored at its top left corner, the field hangs down from just above the panel's edge and
    // leaves the rest for the hint.
    if (PuzzleDescriptionTextField* field = PuzzleDescriptionTextField::create(puzzle, kiln::Size(size.width - 32, 90))) {
        field->setAnchorPoint(0.0f, 1.0f);
        field->setPosition(16, size.height + 4);
        mpDescriptionView->addChild(field);
    }
    char key[160];
    // The hint's key is built from the piece's name key: a minimum chain length below 1 picks the
    // ending for pieces that cannot be collected. A key longer than the buffer is cut, not written
    // past its end.
    std::snprintf(key, sizeof key, puzzle->GetMinimumChainLength() < 1 ? "%s_cantcollect" : "%s_collect",
                  puzzle->nameKey.c_str());
    addHint(key);
}

void VillageInventoryInfoNode::ShowBlockedInfo()
{
    // Both records are dropped, so the next piece or tool builds its text anew even if it was the
    // one shown before the block.
    mpShownPuzzle = nullptr;
    mpShownTool = nullptr;
    showView(View::Description);
    emptyDescriptionView();
    const kiln::Size size = getContentSize();
    if (GenericDescriptionTextField* field = GenericDescriptionTextField::create(
            text("p_blocked_1"), text("p_blocked_2"), kiln::Size(size.width - 32, 90))) {
        field->setAnchorPoint(0.0f, 1.0f);
        field->setPosition(16, size.height + 4);
        mpDescriptionView->addChild(field);
    }
    addHint(miBoardType == 3 ? "p_blocked_3sea" : "p_blocked_3");
}

void VillageInventoryInfoNode::ShowToolDescription(EntityDefinition* tool)
{
    mpShownTool = tool;
    // Also forgets the shown piece, so touching that piece after the tool brings its description
    // back.
    ClearCounters();
    showView(View::Description);
    // A null tool still switches to the description view but leaves the old text in it.
    if (!tool)
        return;
    emptyDescriptionView();
    BoardScene* scene = mpInventory ? mpInventory->GetScene() : nullptr;
    // The scene waits for the tool's target while its board holds the tool's action.
    const bool awaitingTarget = scene && scene->GetBoard() && scene->GetBoard()->GetAwaitingAction();
    const kiln::Size size = getContentSize();
    // While the scene waits for a target the field reads the alternative description, and the hint
    // below changes to match.
    if (EntityDescriptionTextField* field = EntityDescriptionTextField::create(
            tool, kiln::Size(size.width - 32, 90), true, awaitingTarget ? "_altdesc" : "_DESC")) {
        field->setAnchorPoint(0.0f, 1.0f);
        field->setPosition(16, size.height + 4);
        mpDescriptionView->addChild(field);
    }
    // The board's tools are the player's (the shop keeps them in the profile).
    const Profile* profile = Profile::getInstance();
    const int owned = profile ? profile->GetToolCount(tool->id) : 0;
    // The order matters: waiting for a target comes first, since a tap then cancels whatever the
    // player owns. Next comes owning none, where a price currency of -1 gives the hint for tools
    // that are not for sale, and last whether the scene lets the tool be used now.
    if (awaitingTarget)
        addHint("t_tap_to_cancel");
    else if (owned < 1)
        addHint(tool->priceCurrency == -1 ? "touch_blocked_unique" : "TOUCH_TO_BUY");
    else
        addHint(scene && !scene->CanUseTool(tool, false) ? "TOUCH_BLOCKED" : "TOUCH_TO_USE");
    dispatchEvent(new ORVEvent("InventoryInfoNodeChangedIntoToolDescription",
                               kORVEventInventoryInfoNodeChangedIntoToolDescription, nullptr));
}

void VillageInventoryInfoNode::OnToolSpent(EntityDefinition* tool)
{
    // The description of a tool just used is done with: the panel rests
    // again (pieces the tool collected show their counters on their own).
    if (!tool || tool != mpShownTool || GetShownView() != View::Description)
        return;
    mpShownTool = nullptr;
    if (mbChallengesMode)
        ShowActiveChallenges();
    else
        ShowBackpack();
}

// The tool's pointer is held until the delay ends, so the definition has to live that long. Any
// view shown in the meantime cancels the call.
void VillageInventoryInfoNode::ShowToolDescriptionAfter(EntityDefinition* tool, float delay)
{
    RunAfterDelay([this, tool] { ShowToolDescription(tool); }, delay);
}

// Builds the text again for the recorded tool, so that the hint follows a changed tool count or a
// changed waiting state.
void VillageInventoryInfoNode::RefreshToolDescription()
{
    if (!mpShownTool)
        return;
    EntityDefinition* tool = mpShownTool;
    mpShownTool = nullptr;
    ShowToolDescription(tool);
}

void VillageInventoryInfoNode::ShowNextPuzzle(PuzzleDefinition* puzzle)
{
    if (!puzzle || puzzle == mpShownPuzzle)
        return;
    // Must come before the next line, because it also clears mpShownPuzzle.
    ClearCounters();
    mpShownPuzzle = puzzle;
    showView(View::NextPuzzle);
    PuzzleDefinition* target = nullptr;
    // For a map chain the target is the chest named by the piece that began the chain, not by the
    // piece just added.
    if (mbChainIsMap && mpChainedPuzzle) {
        target = infoNodeDefinitions() ? infoNodeDefinitions()->GetPuzzleDefinition(mpChainedPuzzle->GetChestIdForMap()) : nullptr;
    } else if (infoNodeDefinitions() && mpRules) {
        const std::map<int, PuzzleDefinition*> active = mpRules->GetBoardPuzzles(miBoardType);
        // The result group is tried before the alternative one, and a group counts only when the
        // board has an active piece of it. With a result group of -1 only the alternative is
        // looked at.
        for (int group : {puzzle->resultGroupId, puzzle->alternativeResultGroupId}) {
            if (group >= 0 && PuzzleDefinition::containsPuzzleOfGroup(group, active)) {
                target = infoNodeDefinitions()->GetActivePuzzleOfGroup(group);
                break;
            }
        }
    }
    mpNextPuzzleView->removeAllChildrenWithCleanup(true);
    // The counter was a child of the view just emptied, so the pointer has to go with it;
    // refreshNextPuzzleCounter checks it for null.
    mpNextPuzzleCounter = nullptr;
    // Without a kind to turn into, the view stays empty.
    if (!target) {
        // Forgotten so that the next step of the chain looks for a target again and does not
        // return early.
        mpShownPuzzle = nullptr;
        return;
    }
    mpNextPuzzleView->setContentSize(getContentSize());
    mpNextPuzzleCounter = NextPuzzleCounter::create(puzzle->GetImageFileName(), target->GetImageFileName());
    if (mpNextPuzzleCounter) {
        mpNextPuzzleCounter->SetSize(getContentSize());
        mpNextPuzzleView->addChild(mpNextPuzzleCounter);
    }
}

void VillageInventoryInfoNode::ShowBackpack()
{
    ClearCounters();
    showView(View::Backpack);
    // Has to follow showView, which has just removed the hand.
    if (miHintedSlot != -1 && mpBackpack)
        showTutorialHand();
}

void VillageInventoryInfoNode::ShowActiveChallenges()
{
    mpShownPuzzle = nullptr;
    showView(View::Challenges);
}

// ---- tutorial ----

void VillageInventoryInfoNode::showTutorialHand()
{
    if (!mpInventory || !mpBackpack)
        return;
    FingerPointer* finger = FingerPointer::create(1, -40);
    if (!finger)
        return;
    // The slot gives its position in world space, while the hand is a child of the inventory, so
    // the point is converted to the inventory's space.
    finger->setPosition(mpInventory->convertToNodeSpace(mpBackpack->GetSlotWorldPosition(miHintedSlot)));
    finger->setOpacity(0);
    // The highest possible order keeps the hand above the inventory's other children, and the tag
    // is how showView and the two calls below find it again.
    mpInventory->addChild(finger, 2147483647, kTutorialHandTag);
    finger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

void VillageInventoryInfoNode::PointAtBackpackSlot(int resourceId)
{
    // Despite the member's name it holds a resource id, not a slot index, and -1 means that no
    // slot is hinted. It stays set while other views are shown, so the hand returns with the
    // backpack.
    miHintedSlot = resourceId;
    // An earlier hand is removed first, or two would stand there after a second call.
    if (mpInventory)
        mpInventory->removeChildByTag(kTutorialHandTag, true);
    showTutorialHand();
}

void VillageInventoryInfoNode::StopPointingAtBackpackSlot()
{
    miHintedSlot = -1;
    if (mpInventory)
        mpInventory->removeChildByTag(kTutorialHandTag, true);
}

void VillageInventoryInfoNode::HighlightResource(int resourceId)
{
    // At most one slot is highlighted, so the previous one is put to rest first, even if the new
    // resource turns out to have no slot.
    ClearHighlight();
    kiln::Node* slot = mpBackpack ? mpBackpack->GetSlotOfResource(resourceId) : nullptr;
    if (!slot) {
        kiln::log("VillageInventoryInfoNode: no stock slot for resource %d to highlight", resourceId);
        return;
    }
    miHighlightedResource = resourceId;
    kiln::Action* breathing = CreateBreathingAction();
    // ClearHighlight stops the action by this tag, so no pointer to it needs to be kept.
    breathing->setTag(kHighlightActionTag);
    slot->runAction(breathing);
}

void VillageInventoryInfoNode::ClearHighlight()
{
    kiln::Node* slot = mpBackpack && miHighlightedResource != -1 ? mpBackpack->GetSlotOfResource(miHighlightedResource)
                                                                 : nullptr;
    miHighlightedResource = -1;
    if (!slot)
        return;
    slot->stopActionByTag(kHighlightActionTag);
    // The action can be stopped in the middle of a breath, so the slot is set back to its normal
    // size.
    slot->setScale(1.0f);
}

// ---- where resources land ----

kiln::Vec2 VillageInventoryInfoNode::GetResourceSlotPosition(int resourceId)
{
    // Gives a world position, taken from whatever stands for the resource at the moment: its
    // challenge icon, its slot in a visible backpack, or the icon of its counter. With none of
    // these it is the corner of the counters view.
    if (mbChallengesMode && mpChallenges)
        return mpChallenges->GetIconWorldPosition(resourceId);
    if (mpBackpack && mpBackpack->isVisible())
        return mpBackpack->GetSlotWorldPosition(resourceId);
    for (auto& [puzzle, counter] : mCounters)
        if (puzzle && puzzle->resourceId == resourceId && counter)
            return counter->convertToWorldSpace(counter->GetIcon()->getPosition());
    return mpCountersView->convertToWorldSpace(kiln::Vec2::ZERO);
}

// ---- touch ----

void VillageInventoryInfoNode::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // The panel takes touches the way a popup does.
    MWPopup::SwitchTouchListener(
        this, mpTouchListener, enabled, 0,
        [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); },
        [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); });
}

void VillageInventoryInfoNode::removeResourceBubble()
{
    // Callers need not check for a bubble first: without one nothing happens.
    if (!mpResourceBubble)
        return;
    mpResourceBubble->removeFromParentAndCleanup(true);
    // Gives back the reference that onTouchBegan took.
    mpResourceBubble->release();
    mpResourceBubble = nullptr;
}

// Returning true claims the touch, and onTouchEnded then gets its end. With a challenges node each
// touch is claimed and HandleTap sorts it out on release; with a backpack only a touch on an
// unlocked piece is.
bool VillageInventoryInfoNode::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (mbChallengesMode && mpChallenges)
        return true;
    if (!touch || !mpBackpack || !mpBackpack->isVisible() || !isVisible())
        return false;
    const kiln::Vec2 world = touch->getLocation();
    PuzzleDefinition* puzzle = mpBackpack->FindPuzzleAt(world);
    const Profile* profile = Profile::getInstance();
    if (!puzzle || !profile || !profile->IsPuzzleUnlocked(puzzle->id))
        return false;
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* running = director ? director->getRunningScene() : nullptr;
    // A bubble is made only when there is a running scene, so the director is known to exist from
    // the check below onwards.
    PuzzleToResourceBubble* bubble = running ? PuzzleToResourceBubble::create(puzzle) : nullptr;
    if (!bubble)
        return false;
    // The old bubble goes only when a new one is ready, and before mpResourceBubble is
    // overwritten, which would lose its reference.
    removeResourceBubble();
    bubble->setAnchorPoint(0.5f, 0.0f);
    bubble->SetProgress(collectibleQuantity(puzzle->id));
    const float offset = infoNodeDefinitions() ? infoNodeDefinitions()->GetNotificationOffset() : 38.0f;
    // The bubble is anchored at the middle of its bottom edge, so this point is where its foot
    // stands, a little above the finger.
    const kiln::Vec2 at = world + kiln::Vec2(0, offset);
    const kiln::Size size = bubble->getContentSize();
    // Kept inside the screen's left and top edges.
    const float dx = std::max(-(at.x - size.width / 2), 0.0f);
    const float dy = std::min(director->getWinSize().height - (at.y + size.height), 0.0f);
    bubble->setPosition(at + kiln::Vec2(dx, dy));
    running->addChild(bubble, 32);
    // The arrow moves back by as much as the bubble was pushed aside, so it still points at the
    // touched slot.
    bubble->MoveArrow(-dx);
    // The scene owns the bubble too and may drop it first; this reference keeps the pointer valid
    // until removeResourceBubble.
    bubble->retain();
    mpResourceBubble = bubble;
    dispatchEvent(new ORVEvent("PuzzleToResourceBubbleAppeared", kORVEventPuzzleToResourceBubbleAppeared, nullptr));
    return true;
}

void VillageInventoryInfoNode::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    removeResourceBubble();
    if (mbChallengesMode && mpChallenges && touch)
        mpChallenges->HandleTap(touch->getLocation());
}

// ---- events ----

void VillageInventoryInfoNode::RegisterEventTypes()
{
    // The list matches the cases of HandleEvent, so a new case there needs its type added here.
    for (int type : {kORVEventPuzzleChained, kORVEventPuzzlesCollected, kORVEventPuzzleDestroyed,
                     kORVEventCollectCancelled, kORVEventAllFlyingPuzzlesDestroyed,
                     kORVEventSeaBoardMapShuffleChainStarted, kORVEventPuzzleSelectedForTool,
                     kORVEventSeaBoardShipMovementChainStarted, kORVEventBoardBlocked, kORVEventBoardBlockResolved,
                     kORVEventChangeInventoryNodeToBackpack, kORVEventChangeInventoryNodeToActiveChallenges,
                     kORVEventChangeInventoryNodeToToolDescription, kORVEventId214, kORVEventPuzzleWasUnlocked,
                     kORVEventChallengeCompleted, kORVEventResourceFound, kORVEventPopupDestroyed,
                     kORVEventCleanInfoNode})
        addEventListener(this, type);
}

bool VillageInventoryInfoNode::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPuzzleChained: {
        const auto* chained = event->GetDataAs<PuzzleChainedData>();
        PuzzleDefinition* puzzle = chained ? definitionOf(chained->mPuzzle) : nullptr;
        if (!puzzle)
            break;
        if (mbChallengesMode) {
            // Special pieces are described even in this mode; other pieces bring up the challenges
            // they matter for.
            if (puzzle->IsSpecialPiece()) {
                ShowPuzzleInfo(puzzle);
            } else {
                ShowActiveChallenges();
                if (mpChallenges)
                    mpChallenges->ShowForPuzzle(puzzle);
            }
            break;
        }
        const int n = piecesCountOf(puzzle);
        // A piece that leaves the chain takes back exactly what it added when it joined.
        const int delta = chained->mAdded ? n : -n;
        // A step that does not make a chain of two or more starts the count over. This piece also
        // settles whether the whole chain is a map chain, which UpdateCounter, nextPuzzleTotal and
        // ShowNextPuzzle rely on until the next one starts.
        if (!chained->mChainOfTwoOrMore) {
            ClearCounters();
            mpNextPuzzleView->removeAllChildrenWithCleanup(true);
            miNextCommitted = miNextPreview = miNextMade = 0;
            mpNextPuzzleCounter = nullptr;
            mbChainIsMap = puzzle->IsTreasureMap();
            mpChainedPuzzle = puzzle;
        }
        if (!mbNextPuzzleMode) {
            if (resourceOf(puzzle)) {
                // Shown before it is updated, as UpdateCounter skips a piece that has no counter
                // state yet.
                ShowResourceCounter(puzzle, true);
                UpdateCounter(puzzle, delta, true);
                // When the player has backed out of the chain so far that nothing is counted any
                // more, the row is taken away.
                if (delta < 0 && !HasCounterChanged(puzzle))
                    RemoveResourceCounter(puzzle);
                break;
            }
        } else if (puzzle->resultGroupId != -1) {
            ShowNextPuzzle(puzzle);
            UpdateCounter(puzzle, delta, true);
            break;
        }
        // Reached by pieces that have nothing to count: no resource in the normal mode, or no
        // result group in the next-piece mode.
        ShowPuzzleInfo(puzzle);
        break;
    }
    case kORVEventPuzzlesCollected: {
        std::vector<Puzzle*> pieces;
        bool fromChain = false;
        // Pieces collected while the board is blocked must not push the explanation off the panel.
        if (mbBoardBlocked)
            break;
        const bool known = collectedPieces(event, pieces, fromChain);
        if (mbChallengesMode) {
            ShowActiveChallenges();
            if (mpChallenges)
                mpChallenges->ShowForPuzzles(pieces);
            break;
        }
        // Pieces of the player's chain were counted as they joined it.
        if (!known || fromChain)
            break;
        for (Puzzle* piece : pieces) {
            PuzzleDefinition* puzzle = definitionOf(piece);
            if (!resourceOf(puzzle))
                continue;
            ShowResourceCounter(puzzle, false);
            // Counted as a preview for now; the same piece is committed when its own destroyed
            // event arrives.
            UpdateCounter(puzzle, piecesCountOf(puzzle), true);
        }
        break;
    }
    case kORVEventPuzzleDestroyed: {
        if (mbChallengesMode) {
            ShowActiveChallenges();
            if (mpChallenges)
                mpChallenges->UpdateProgress();
            break;
        }
        const auto* destroyed = event->GetDataAs<ORVEventData<Puzzle*>>();
        PuzzleDefinition* puzzle = destroyed ? definitionOf(destroyed->GetValue()) : nullptr;
        if (!puzzle)
            break;
        UpdateCounter(puzzle, piecesCountOf(puzzle), false);
        // Only noted here, so that many landing pieces lead to one top bar update, sent when the
        // last of them has landed.
        if (puzzle->coinValue > 0)
            mbCoinsGained = true;
        if (puzzle->runeValue > 0)
            mbRunesGained = true;
        break;
    }
    case kORVEventCollectCancelled:
        if (mbChallengesMode) {
            delayedChallenges();
            break;
        }
        // Nothing will land from a cancelled collection, so each counter drops its preview and
        // goes back to the village's figures.
        for (auto& [puzzle, state] : mCounterStates) {
            takeSnapshot(puzzle);
            refreshCounter(puzzle);
        }
        miNextCommitted = miNextPreview = miNextMade = 0;
        refreshNextPuzzleCounter(mpShownPuzzle);
        delayedBackpack();
        break;
    case kORVEventAllFlyingPuzzlesDestroyed:
        if (mbChallengesMode) {
            delayedChallenges();
            break;
        }
        delayedBackpack();
        if (mbCoinsGained) {
            // Cleared before the event is sent, so the next batch of pieces starts with a clean
            // flag.
            mbCoinsGained = false;
            dispatchEvent(new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(kTopBarCoins, true)));
        }
        if (mbRunesGained) {
            mbRunesGained = false;
            dispatchEvent(new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(kTopBarRunes, true)));
        }
        break;
    case kORVEventSeaBoardMapShuffleChainStarted:
        // The mode outlasts a single chain: it holds until one of the two events below switches it
        // off.
        mbNextPuzzleMode = true;
        break;
    case kORVEventPuzzleSelectedForTool:
    case kORVEventSeaBoardShipMovementChainStarted:
        mbNextPuzzleMode = false;
        break;
    case kORVEventBoardBlocked:
        mbBoardBlocked = true;
        ShowBlockedInfo();
        break;
    case kORVEventBoardBlockResolved:
        // Only lifts the bar on switching views. The blocked text stays until something else is
        // shown.
        mbBoardBlocked = false;
        break;
    case kORVEventChangeInventoryNodeToBackpack:
        ShowBackpack();
        break;
    case kORVEventChangeInventoryNodeToActiveChallenges:
        ShowActiveChallenges();
        break;
    case kORVEventChangeInventoryNodeToToolDescription:
        if (const auto* change = event->GetDataAs<ChangeToolDescriptionData>())
            ShowToolDescriptionAfter(change->mTool, change->mDelay);
        break;
    case kORVEventId214:
        if (const auto* delay = event->GetDataAs<ORVEventData<float>>())
            RunAfterDelay([this] { RefreshToolDescription(); }, delay->GetValue());
        break;
    case kORVEventPuzzleWasUnlocked:
        if (const auto* unlocked = event->GetDataAs<ORVEventData<int>>(); unlocked && mpBackpack && infoNodeDefinitions())
            mpBackpack->OnPuzzleUnlocked(infoNodeDefinitions()->GetPuzzleDefinition(unlocked->GetValue()));
        break;
    case kORVEventChallengeCompleted: {
        const auto* completed = event->GetDataAs<ORVEventData<int>>();
        const ChallengeManager* manager = ChallengeManager::getInstance();
        // A completed challenge that the manager has no definition for changes nothing here.
        if (mbChallengesMode && mpChallenges && completed && manager &&
            manager->GetChallengeDefinition(completed->GetValue())) {
            mpChallenges->UpdateProgress();
            mpChallenges->ReloadLater();
        }
        break;
    }
    case kORVEventResourceFound: {
        const auto* found = event->GetDataAs<ORVEventPairData<int, int>>();
        if (!found || !mpBackpack || !infoNodeDefinitions())
            break;
        const ResourceDefinition* resource = infoNodeDefinitions()->GetResourceDefinition(found->mFirst);
        PuzzleDefinition* source = resource ? infoNodeDefinitions()->GetPuzzleDefinition(resource->GetSourcePuzzleId()) : nullptr;
        // Stores the total the slot should show, not the amount found: 3 found with 5 in the
        // village gives 8. It waits here until the chest popup is gone.
        if (source && !mFoundResources.count(source))
            mFoundResources[source] = found->mSecond + resourceQuantity(found->mFirst);
        break;
    }
    case kORVEventPopupDestroyed: {
        const auto* popup = event->GetDataAs<ORVEventData<MWPopup*>>();
        if (!popup || !popup->GetValue() || !mpBackpack || popup->GetValue()->GetPopupType() != kChestOpenedPopup)
            break;
        bool rebuild = false;
        for (const auto& [puzzle, quantity] : mFoundResources) {
            if (mpBackpack->GetSlotCount(puzzle) != 0 && quantity > 0)
                rebuild = true;
            mpBackpack->SetSlotCount(puzzle, quantity);
        }
        // Emptied once written, so these totals are not applied again after the next chest.
        mFoundResources.clear();
        if (rebuild) {
            // The new backpack takes over the old one's visibility, so rebuilding it does not
            // change which view the player sees.
            const bool visible = mpBackpack->isVisible();
            mpBackpack->removeFromParentAndCleanup(true);
            mpBackpack = nullptr;
            addBackpack();
            if (mpBackpack)
                mpBackpack->setVisible(visible);
        }
        break;
    }
    case kORVEventCleanInfoNode:
        ClearCounters();
        break;
    default:
        break;
    }
    return false;
}
