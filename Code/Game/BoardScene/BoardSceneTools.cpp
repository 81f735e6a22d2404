// Tools on the board: whether one can be used now, its effects split into
// pieces to collect, immediate effects and at most one that waits for the
// player's target, and the end of the use (sound, experience, one tool
// spent, saved).
#include <algorithm>
#include <cmath>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Village/VillageInventoryInfoNode.h"
#include "BoardScene/TimeFlowBar.h"
#include "Notifications/ToolNotification.h"
#include "BoardScene/ToolUsability.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {
// Effects name a group, while the board works with piece ids; this finds the group's active
// definition, or null when there is no store.
PuzzleDefinition* activeOfGroup(int group)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return store ? store->GetActivePuzzleOfGroup(group) : nullptr;
}

// The analytics' kind of the "Tool used" event.
constexpr int kToolUsedAnalyticsEvent = 35;

int asInt(float value)
{
    // Effect parameters are floats. The fraction is cut off, so 2.9 becomes 2, and NaN or infinity
    // becomes 0 because converting those to int is undefined.
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}
} // namespace

// Answers for one effect whether the board would let it act now, without changing the board.
// CanUseTool hands this to ToolUsability::Evaluate, which judges the tool's whole list. An action
// with no case here does not hold.
bool BoardScene::ToolEffectHolds(const ActionData& effect) const
{
    if (!mpBoard)
        return false;
    const int p1 = asInt(effect.mParam1);
    const int p2 = asInt(effect.mParam2);
    const bool sea = miBoardType == 3;
    switch (effect.mAction) {
    case 14: {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        PuzzleDefinition* kind = store ? store->GetPuzzleDefinition(p1) : nullptr;
        PuzzleDefinition* active = kind ? activeOfGroup(kind->groupId) : nullptr;
        // The piece must be the active one of its own group as well as present on the board, and
        // id 253 is ruled out even then.
        return active == kind && kind && p1 != 253 && mpBoard->HasPuzzleOfKind(p1);
    }
    case 15:
        // A board without a factory passes. A spawning mode other than 0 fails, the same condition
        // on which UseTool skips this effect.
        return !mpBoard->GetPuzzleFactory() || mpBoard->GetPuzzleFactory()->GetSpawningMode() == 0;
    case 16: {
        PuzzleDefinition* from = activeOfGroup(p1);
        // Both groups need an active piece, but only the one being changed has to be on the board.
        return from && activeOfGroup(p2) && mpBoard->HasPuzzleOfKind(from->id);
    }
    case 20:
        // Enough moves must have been used to give back the full amount: an effect of 5 does not
        // hold after 3 moves.
        return mpTimeFlowBar && mpTimeFlowBar->GetMovesUsed() >= p1;
    case 21:
        return mpBoard->CanRestorePreviousMove();
    // A treasure tool works only for the treasure list it names.
    case 37:
        return sea && !mpBoard->HasChestOnBoard() && mpBoard->HasTreasureMap() &&
               p1 == mpBoard->GetCurrentTreasureNumber();
    case 38:
        // The chest must be there and the number must match; the map is required only when the
        // board type is not 3.
        return (sea || mpBoard->HasTreasureMap()) && mpBoard->HasChestOnBoard() &&
               p1 == mpBoard->GetCurrentTreasureNumber();
    case 44:
        // Group -1 holds without looking at the board.
        return p1 == -1 || !mpBoard->GetPuzzlesOfGroup(p1, false).empty();
    case 45:
        // On board type 3 with a time bar, some of the secondary count must be left; on other
        // boards that count is not looked at. A map or a chest already present rules the effect
        // out everywhere.
        return !(sea && mpTimeFlowBar && mpTimeFlowBar->GetSecondaryLeft() <= 0) && !mpBoard->HasTreasureMap() &&
               !mpBoard->HasChestOnBoard();
    case 58:
        // Looks at every cell until one piece has the property; empty cells and pieces without a
        // definition are passed over.
        for (int c = 0; c < mpBoard->GetColumnCount(); ++c)
            for (int r = 0; r < mpBoard->GetRowCount(); ++r)
                if (Puzzle* piece = mpBoard->GetPuzzle(c, r);
                    piece && piece->GetDefinition() && piece->GetDefinition()->HasProperty(p1))
                    return true;
        return false;
    case 59:
        return sea;
    case 60:
    case 62:
        return true;
    case 61:
        return !mpBoard->GetPuzzlesOfGroup(p1, false).empty();
    case 73:
        return std::any_of(mpBoard->GetBackgroundPieces().begin(), mpBoard->GetBackgroundPieces().end(),
                           [p1](Puzzle* piece) { return piece && piece->GetPuzzleId() == p1; });
    default:
        (void)p2;
        return false;
    }
}

// With checkBoardState false, the current state is ignored and only the tool's effects decide,
// though a board in its final collection still refuses.
bool BoardScene::CanUseTool(EntityDefinition* tool, bool checkBoardState) const
{
    if (!tool || !mpBoard || mpBoard->IsInFinalCollection())
        return false;
    if (checkBoardState) {
        const int state = mpBoard->GetState();
        if (state != BOARD_STATE_WAITING_FOR_INPUT && state != BOARD_STATE_USING_TOOL && state != 4)
            return false;
    }
    return ToolUsability::Evaluate(tool->effectActions, [this](const ActionData& effect) { return ToolEffectHolds(effect); });
}

// Carries out one immediate effect. The result tells UseTool whether it acted: only a missing
// board or a map that could not be spawned gives false, and every other path gives true, even when
// its case found nothing to change.
bool BoardScene::ApplyToolEffect(const ActionData& effect)
{
    if (!mpBoard)
        return false;
    const int p1 = asInt(effect.mParam1);
    const int p2 = asInt(effect.mParam2);
    switch (effect.mAction) {
    case 15:
        if (PuzzleDefinition* next = activeOfGroup(p1)) {
            // The last argument depends on whether this use also collects pieces, so UseTool must
            // set mbToolSelectsPuzzles before applying effects and reset it only afterwards.
            mpBoard->SetNextPuzzle(1, next->id, !mbToolSelectsPuzzles);
            if (mpTimeFlowBar && mpBoard->GetNextPuzzleShown() != 0)
                mpTimeFlowBar->ShowNextPuzzleInfo(next->id);
        }
        break;
    case 16: {
        PuzzleDefinition* from = activeOfGroup(p1);
        PuzzleDefinition* to = activeOfGroup(p2);
        if (from && to)
            mpBoard->ChangePuzzlesOfKind(from->id, to->id);
        break;
    }
    case 20:
        // Moves given back never take the moves used below 0.
        if (mpTimeFlowBar && p1 > 0) {
            // With 5 to give back and 3 used, ChangeMoves gets -3; with none used it is not
            // called.
            const int back = std::min(p1, mpTimeFlowBar->GetMovesUsed());
            if (back > 0)
                mpTimeFlowBar->ChangeMoves(-back, false);
        }
        mpBoard->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        break;
    case 21:
        mpBoard->RestorePreviousMove();
        break;
    case 37:
        mpBoard->PlaceRandomSpecialPuzzle(p1);
        break;
    case 38:
        mpBoard->CollectTreasure();
        break;
    case 45:
        return mpBoard->ForceSpawnMap(p1);
    case 58:
        mpBoard->ConvertPuzzles(p1, p2);
        break;
    case 59:
        if (mpTimeFlowBar && p2 > 0) {
            // The first parameter picks the counter, 1 for the secondary one and 0 for the moves,
            // and the second is the amount. Each is capped at what has been used, so neither goes
            // below zero.
            if (p1 == 1) {
                mpTimeFlowBar->AddSecondaryUsed(-std::min(p2, mpTimeFlowBar->GetSecondaryUsed()));
            } else if (p1 == 0) {
                const int back = std::min(p2, mpTimeFlowBar->GetMovesUsed());
                if (back > 0)
                    mpTimeFlowBar->ChangeMoves(-back, true);
            }
        }
        mpBoard->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        break;
    default:
        break;
    }
    return true;
}

// Sorts the tool's effects into pieces to collect, immediate effects and one awaiting a target,
// and only then acts on them. It needs a board waiting for input and at least one of the tool in
// the profile. The tool is not spent here but in FinishToolUse.
void BoardScene::UseTool(EntityDefinition* tool, kiln::Vec2 position)
{
    Profile* profile = Profile::getInstance();
    if (!tool || !mpBoard || !profile || profile->GetToolCount(tool->id) < 1 ||
        mpBoard->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
        return;
    mpToolInUse = tool;
    if (mpToolNotification)
        mpToolNotification->SetToolImage(tool->graphicsName + ".png");
    mpBoard->ChangeState(BOARD_STATE_USING_TOOL);

    // These flags describe a single use, so they start afresh here and are then adjusted by the
    // effects found in the loop.
    mbToolSelectsPuzzles = false;
    mbToolCompletesAtOnce = true;
    std::vector<Puzzle*> selection;
    std::vector<ActionData> immediate;
    const ActionData* awaiting = nullptr;
    const bool nextPending = mpBoard->GetPuzzleFactory() && mpBoard->GetPuzzleFactory()->GetSpawningMode() != 0;
    for (const ActionData& effect : tool->effectActions) {
        const int p1 = asInt(effect.mParam1);
        if (ToolUsability::IsAwaiting(effect)) {
            // Points into the tool's own list, so it stays valid after this method returns as long
            // as that list is unchanged. If several effects await a target, the last one is kept.
            awaiting = &effect;
            mbToolCompletesAtOnce = false;
            continue;
        }
        if (ToolUsability::IsSelection(effect)) {
            if (effect.mAction == 14) {
                const std::vector<Puzzle*> pieces = mpBoard->GetPuzzlesOfKind(p1);
                selection.insert(selection.end(), pieces.begin(), pieces.end());
            } else if (effect.mAction == 44) {
                const std::vector<Puzzle*> pieces = mpBoard->GetPuzzlesOfGroup(p1, false);
                selection.insert(selection.end(), pieces.begin(), pieces.end());
            } else {
                for (Puzzle* piece : mpBoard->GetBackgroundPieces())
                    if (piece && piece->GetPuzzleId() == p1)
                        selection.push_back(piece);
            }
            if (!selection.empty()) {
                // Set only if pieces were really found; a selection effect that matches nothing
                // leaves the tool free to complete at once.
                mbToolSelectsPuzzles = true;
                mbToolCompletesAtOnce = false;
            }
            continue;
        }
        if (!ToolUsability::IsKnown(effect.mAction))
            continue;
        if (effect.mAction == 15 && nextPending)
            continue;
        // Changing pieces of one kind into another is not treated as complete at once, so saving
        // is held back for this use too.
        if (effect.mAction == 16)
            mbToolCompletesAtOnce = false;
        immediate.push_back(effect);
    }
    // A piece chosen twice by two effects is collected once.
    std::sort(selection.begin(), selection.end());
    // std::unique drops only neighbouring duplicates, so the list has to be sorted first: A, B, A
    // becomes A, A, B and then A, B.
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());

    dispatchEvent(new ORVEvent("CleanInfoNode", kORVEventCleanInfoNode, nullptr));
    // A use that does not complete at once holds back the board's saving, so a half-finished use
    // is not stored. FinishToolUse and CancelToolUse both lift this.
    mpBoard->SetSavingSuppressed(!mbToolCompletesAtOnce);
    bool acted = false;
    // The call stands left of the || on purpose: the other way round, the first effect that acted
    // would stop the remaining ones from being applied.
    for (const ActionData& effect : immediate)
        acted = ApplyToolEffect(effect) || acted;
    mbToolSelectsPuzzles = false;
    // Nothing the tool does could act (the lantern with no room for its map
    // and chest): no step will move the board on, so the use ends unspent
    // and the board waits for the player again.
    if (!acted && !immediate.empty() && selection.empty() && !awaiting) {
        kiln::log("BoardScene: tool %d could not act, not spent", tool->id);
        mpBoard->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
        CancelToolUse();
        mbToolBought = false;
        return;
    }

    if (!selection.empty() || !immediate.empty()) {
        if (!selection.empty())
            mpBoard->CollectPuzzles(selection, 0, 0);
        // With an effect still awaiting its target, the use stays open: mpToolInUse is kept and
        // nothing is spent yet. Otherwise it is finished right here.
        if (awaiting) {
            mpBoard->StartAwaitingAction(awaiting);
        } else {
            ShowToolNotification();
            FinishToolUse(position);
        }
    } else if (awaiting) {
        mpBoard->StartAwaitingAction(awaiting);
    } else {
        // No effect was usable, so the board is released from the tool state entered above.
        mpBoard->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    }
    dispatchEvent(new ORVEvent("ResetOneMoveChallenges", kORVEventResetOneMoveChallenges, nullptr));
    if (Fuseboxx::IsEnabled()) {
        const bool royalQuest = GetBoardMode() == 4;
        // Must come before mbToolBought is cleared below. The third value is true only for a tool
        // that was bought and used in board mode 4.
        FuseboxxHelper::Log("Tool used", "Tool name", tool->nameKey, kToolUsedAnalyticsEvent,
                            new FuseboxxToolUsedData{mbToolBought, royalQuest, mbToolBought && royalQuest});
    }
    // Cleared so that the next tool, perhaps one already owned, is not reported as bought.
    mbToolBought = false;
}

// Ends a use without spending: saving is allowed again, the tool and its target are forgotten, and
// the notification slides away. The tool count is not touched, and the board's state is left to
// the caller.
void BoardScene::CancelToolUse()
{
    if (mpBoard)
        mpBoard->SetSavingSuppressed(false);
    mpToolInUse = nullptr;
    mLastToolTarget = kiln::Vec2::ZERO;
    if (mpTimeFlowBar)
        mpTimeFlowBar->HideNextPuzzleInfo();
    HideToolNotification();
    RefreshInventory();
}

// Closes a use in a fixed order: rewards first, then the tool is spent, then everything is saved,
// so the save holds both the experience and the new tool count.
void BoardScene::FinishToolUse(kiln::Vec2 target)
{
    // Done before the check for a tool, so saving comes back even when no use is open.
    if (mpBoard)
        mpBoard->SetSavingSuppressed(false);
    EntityDefinition* tool = mpToolInUse;
    if (!tool)
        return;
    PlayGameSound(tool->GetSoundId(), false);
    const int experience = tool->GetExperienceWithBonus();
    if (experience > 0 && mpRules && mpRules->GrantsExperience) {
        GainExperience(experience);
        SpawnExperienceDrop(experience, mToolNotificationRest);
    }
    if (tool->IsUniqueTool()) {
        // A zero target means the caller had none; the remembered one is used instead and then
        // cleared, so it cannot carry over into a later use.
        if (target == kiln::Vec2::ZERO) {
            target = mLastToolTarget;
            mLastToolTarget = kiln::Vec2::ZERO;
        }
        for (const char* name : {"Particles/mine_rune_02_particle.plist", "Particles/coin_01_particle.plist"})
            if (ParticleCache* cache = ParticleCache::getInstance())
                if (ORVParticle* particles = cache->GetParticle(name)) {
                    particles->setAutoRemoveOnFinish(true);
                    particles->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                    particles->setPosition(target);
                    // The highest possible order, INT_MAX, keeps the particles above the scene's
                    // other children.
                    addChild(particles, 2147483647);
                }
    }
    // A take-back puts the tool counts back as they were before the move,
    // which can leave none of the tool to spend (one bought on the spot is
    // already gone with the move): the count stays at 0, and the use is
    // still the player's.
    if (Profile* profile = Profile::getInstance()) {
        if (profile->GetToolCount(tool->id) > 0)
            profile->AddTools(tool->id, -1);
        kiln::log("BoardScene: used tool %d, %d left", tool->id, profile->GetToolCount(tool->id));
    }
    RefreshInventory();
    // Told only after the tool has been taken from the profile, so a count read by the panel is
    // the new one.
    if (VillageInventoryInfoNode* panel = mpInventory ? mpInventory->GetInfoPanel() : nullptr)
        panel->OnToolSpent(tool);
    dispatchEvent(new ORVEvent("Tool Used", kORVEventToolUsed, new ActionIntIntData(tool->id, miBoardType)));
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    // The profile and the village are saved inside one transaction because a single use can change
    // both, and the two should go out together.
    saves->startSaveTransaction();
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
    if (mpVillage)
        mpVillage->Save();
    saves->finishSaveTransaction();
    mpToolInUse = nullptr;
    // Drops a hide left over from an earlier use, so this notification gets its full second.
    stopActionByTag(kHideToolNotificationTag);
    kiln::Action* hide = kiln::Sequence::create(kiln::DelayTime::create(1.0f),
                                                kiln::CallFunc::create([this] { HideToolNotification(); }), nullptr);
    // The tag is what lets ShowToolNotification cancel this hide when another tool is used within
    // the second.
    hide->setTag(kHideToolNotificationTag);
    runAction(hide);
}

void BoardScene::ShowToolNotification()
{
    if (!mpToolNotification)
        return;
    // A hide still due from the last tool would take this tool's away.
    stopActionByTag(kHideToolNotificationTag);
    // A slide still under way would go on moving the node against the new one, so it is stopped
    // first.
    mpToolNotification->stopAllActions();
    mpToolNotification->runAction(kiln::EaseSineOut::create(kiln::MoveTo::create(0.2f, mToolNotificationRest)));
}

void BoardScene::HideToolNotification()
{
    if (!mpToolNotification)
        return;
    const float W = kiln::Director::getInstance()->getWinSize().width;
    mpToolNotification->stopAllActions();
    // The goal lies half the notification's width beyond the right edge. With a window 960 wide
    // and a notification of 200, x is 1060, which puts a centre-anchored node just out of view at
    // the same height.
    mpToolNotification->runAction(kiln::EaseSineIn::create(kiln::MoveTo::create(
        0.2f, kiln::Vec2(W + mpToolNotification->getContentSize().width / 2, mToolNotificationRest.y))));
}
