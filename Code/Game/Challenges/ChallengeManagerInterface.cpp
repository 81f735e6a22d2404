/*
 * Filters events for the challenge managers and supplies the steps they share. HandleEvent settles
 * whether this manager is active, drops what an inactive one must not hear, extends a
 * collected-puzzles list and then hands the event to the derived class's ProcessEvent. The static
 * helpers keep no state and work on their arguments alone, so the active flag is the one thing
 * remembered between events.
 */
#include "Challenges/ChallengeManagerInterface.h"

#include "Board/Puzzle.h"
#include <algorithm>

#include "Data/ChallengeDefinition.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"

namespace {

constexpr int kChallengeInterfaceBackgroundPiece = 263;

// The piece stacked beneath a collected one: the partner standing in the
// same cell (a background piece under the piece on it).
Puzzle* challengeInterfaceStackedBeneath(const Puzzle* piece)
{
    // A partner counts only in the same cell: a piece at column 3, row 4 whose partner stands at
    // column 4, row 4 yields null.
    Puzzle* beneath = piece ? piece->GetPartner() : nullptr;
    if (!beneath || beneath == piece || beneath->GetColumn() != piece->GetColumn() ||
        beneath->GetRow() != piece->GetRow())
        return nullptr;
    return beneath;
}

} // namespace

bool ChallengeManagerInterface::PassesWhileInactive(int type)
{
    // A type a manager must hear while inactive has to be listed here; registering a listener for
    // it is not enough.
    switch (type) {
    case kORVEventActivateChallanges:
    case kORVEventChangeChallangeTier:
    case kORVEventEnableRoyalQuestsByLevel:
    case kORVEventEnableEndlessChallengeTier:
    case kORVEventFriendsRoyalQuestsRefreshed:
    case kORVEventUserRoyalQuestRefreshed:
    case kORVEventValidateGenericChallenges:
    case kORVEventServerTimeRefreshed:
        return true;
    default:
        return false;
    }
}

bool ChallengeManagerInterface::MatchesTarget(const ChallengeDefinition* challenge, int kind, int target)
{
    // A targetItem of -1 is not a wildcard by itself: it accepts a different target only when
    // IsAnyTargetType() agrees.
    return challenge && challenge->objectiveKind == kind &&
           (challenge->targetItem == target || (challenge->targetItem == -1 && challenge->IsAnyTargetType()));
}

const EntityDefinition* ChallengeManagerInterface::EntityOf(const ORVEvent* event)
{
    if (const auto* plain = event->GetDataAs<ORVEventData<EntityDefinition*>>())
        return plain->GetValue();
    if (const auto* tool = event->GetDataAs<ToolBoughtData>())
        return tool->mTool;
    return nullptr;
}

void ChallengeManagerInterface::PostChallengeEvent(int type, const char* name, int challengeId)
{
    dispatchEvent(new ORVEvent(name, type, new ORVEventData<int>(challengeId)));
}

std::vector<ChallengeDefinition*> ChallengeManagerInterface::ApplyYearEvent(
    int type, std::initializer_list<std::vector<ChallengeDefinition*>*> lists)
{
    // Stays empty for other types, so no kind is reset by them. Event 209 has to be handled before
    // 208: a kind 10 goal with a count of 2 is rightly left out, but after a reset it would read 0
    // and be returned as met.
    std::vector<int> reset;
    if (type == kORVEventResetOneMoveChallenges)
        reset = {1, 6};
    else if (type == kORVEventResetOneYearChallenges)
        reset = {0, 5, 10, 11};
    std::vector<ChallengeDefinition*> met;
    for (std::vector<ChallengeDefinition*>* list : lists)
        for (ChallengeDefinition* challenge : *list) {
            if (!challenge || challenge->completed)
                continue;
            const int kind = challenge->objectiveKind;
            if (std::find(reset.begin(), reset.end(), kind) != reset.end())
                challenge->ResetProgress();
            else if (type == kORVEventValidateEndYearChallenges && (kind == 10 || kind == 11) &&
                     challenge->CurrentCount == 0)
                met.push_back(challenge);
        }
    return met;
}

void ChallengeManagerInterface::SortBySortOrder(std::vector<ChallengeDefinition*>& list)
{
    // Null entries go last and two nulls compare as equal, which keeps the ordering valid for the
    // sort: orders 3, null, 1 become 1, 3, null.
    std::stable_sort(list.begin(), list.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        if (!a || !b)
            return a && !b;
        return a->storyOrder < b->storyOrder;
    });
}

void ChallengeManagerInterface::RegisterEventTypes()
{
    addEventListener(this, kORVEventActivateGivenChallengeManager);
    RegisterChallengeEvents();
}

bool ChallengeManagerInterface::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    // Handled ahead of the inactive filter, which would otherwise swallow it and leave an inactive
    // manager no way to wake.
    if (event->GetType() == kORVEventActivateGivenChallengeManager) {
        const auto* named = event->GetDataAs<ORVEventData<int>>();
        if (!named)
            return false;
        if (named->GetValue() == GetManagerType()) {
            // OnActivated runs only on the change from inactive to active, with the flag already
            // set; naming the active manager again does nothing.
            if (!mbActive) {
                mbActive = true;
                OnActivated();
            }
        } else {
            mbActive = false;
        }
        return false;
    }
    // Collected puzzles do not pass while inactive, so the other managers leave here and do not
    // append the same stacked pieces again.
    if (!mbActive && !PassesWhileInactive(event->GetType()))
        return false;
    if (event->GetType() == kORVEventPuzzlesCollected)
        if (auto* collected = event->GetDataAs<PuzzlesCollectedData>()) {
            // The list is shared with the later listeners: they see the
            // stacked pieces too. Only the pieces as posted are looked at.
            const size_t posted = collected->mPuzzles.size();
            // An index and a fixed count are used because push_back may move the storage and
            // lengthens the list: with 3 posted and 2 stacked pieces it ends at 5, yet the loop
            // stops after 3.
            for (size_t i = 0; i < posted; ++i) {
                Puzzle* piece = collected->mPuzzles[i];
                if (!piece || piece->GetPuzzleId() == kChallengeInterfaceBackgroundPiece)
                    continue;
                if (Puzzle* beneath = challengeInterfaceStackedBeneath(piece))
                    collected->mPuzzles.push_back(beneath);
            }
        }
    return ProcessEvent(event);
}
