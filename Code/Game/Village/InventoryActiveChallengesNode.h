/*
 * The class is nested in the village inventory panel but defined here, outside the panel's own
 * header, so that header must be included first, as it has to declare the nested name. Instances
 * come from the static create, since the constructor is private. Two representation pointers,
 * current and incoming, sit beside one clipping node, one shown index and one busy flag, which
 * outside code can read but not set directly.
 */
#pragma once
// The active challenges of a caravan or royal-quest board, one at a time in a
// clipped window; a tap slides the next one in. With none open it shows the
// no-missions text.
#include <vector>

#include "Village/VillageInventoryInfoNode.h"

class ChallengeDefinition;
class ChallengeRepresentationNode;
namespace kiln {
class ClippingNode;
class Label;
} // namespace kiln

class VillageInventoryInfoNode::ActiveChallengesNode : public kiln::Node {
public:
    static constexpr int kReloadActionTag = 12121;
    // In seconds, as a float constant usable at compile time.
    static constexpr float kSlideSeconds = 0.25f;

    static ActiveChallengesNode* create(int challengeType, const kiln::Size& size, int villageId);

    void Reload(int index, bool refetch);
    void ReloadLater();
    void ShowForPuzzle(PuzzleDefinition* puzzle);
    void ShowForPuzzles(const std::vector<Puzzle*>& puzzles);
    void UpdateProgress();
    void SwapChallenges();
    void HandleTap(const kiln::Vec2& worldPoint);
    kiln::Vec2 GetIconWorldPosition(int resourceId) const;

    int GetShownIndex() const { return miShownIndex; }
    bool IsBusy() const { return mbBusy; }
    // Returns the node's own list by reference, not a copy: it follows later changes to the member
    // and must not be kept beyond the node's life.
    const std::vector<ChallengeDefinition*>& GetChallenges() const { return mChallenges; }
    ChallengeRepresentationNode* GetCurrentRepresentation() const { return mpCurrent; }
    kiln::Label* GetCounterLabel() const { return mpCounterLabel; }
    kiln::Label* GetSwapLabel() const { return mpSwapLabel; }
    kiln::Label* GetRoyalQuestLabel() const { return mpRoyalQuestLabel; }
    kiln::Node* GetEmptyText() const { return mpEmptyText; }

private:
    ActiveChallengesNode() = default;
    bool initNode(int challengeType, const kiln::Size& size, int villageId);
    ChallengeDefinition* shownChallenge() const;
    int indexForPuzzle(const PuzzleDefinition* puzzle) const;
    void writeRoyalQuestLabel();

    int miChallengeType = 3;
    // Stays -1 until a village is set.
    int miVillageId = -1;
    kiln::Size mSize;
    kiln::ClippingNode* mpClip = nullptr;
    // These pointers start as null, so a getter can return null on a node where the matching child
    // was not made.
    ChallengeRepresentationNode* mpCurrent = nullptr;
    ChallengeRepresentationNode* mpIncoming = nullptr;
    kiln::Node* mpEmptyText = nullptr;
    kiln::Label* mpCounterLabel = nullptr;
    kiln::Label* mpSwapLabel = nullptr;
    kiln::Label* mpRoyalQuestLabel = nullptr;
    int miShownIndex = 0;
    bool mbBusy = false;
    std::vector<ChallengeDefinition*> mChallenges;
};
