#pragma once
// The common base of the four challenge managers the challenge hub owns
// (village, caravan, endless, royal quests). One manager at a time is active:
// the scene code names it with event 226 (its ChallengeManagerType; -1 none).
// An inactive manager hears only the configuration events; the active one sees
// the puzzles-collected list extended by the pieces stacked beneath the
// collected ones. Managers never stop the delivery of an event.
#include <initializer_list>
#include <vector>

#include "Events/ORVEventListener.h"

class ChallengeDefinition;
class EntityDefinition;

// A challenge's family; also the list type of the hub's queries.
enum ChallengeCategory : int {
    ChallengeCategoryGeneric = 0,
    ChallengeCategoryStory = 1,
    ChallengeCategoryEndless = 2,
    ChallengeCategoryCaravan = 3,
    ChallengeCategoryRoyalQuest = 4,
    ChallengeCategoryStoryAndGeneric = 5,
};

enum ChallengeManagerType : int {
    ChallengeManagerTypeVillage = 0,
    ChallengeManagerTypeCaravan = 1,
    ChallengeManagerTypeEndless = 2,
    ChallengeManagerTypeRoyalQuests = 3,
};

enum ChallengeState : int {
    ChallengeStateIdle = 0,
    ChallengeStateActive = 1,
    ChallengeStateCompleted = 3,
    ChallengeStateClaimed = 4,
};

class ChallengeManagerInterface : public ORVEventListener {
public:
    ~ChallengeManagerInterface() override = default;

    // Activation, the inactive filter and the stacked pieces, then ProcessEvent.
    bool HandleEvent(const ORVEvent* event) override;
    // Event 226, then the manager's own events.
    void RegisterEventTypes() override;

    virtual int GetManagerType() const = 0;
    // The manager takes ownership.
    virtual void AddChallenge(ChallengeDefinition* challenge) = 0;
    virtual ChallengeDefinition* GetChallenge(int id) const = 0;
    virtual ChallengeDefinition* GetChallengeAt(int index, int listType, int villageId) const = 0;
    virtual std::vector<ChallengeDefinition*>* GetChallengeList(int listType, int villageId) = 0;
    virtual void OnChallengeStatesRequested() = 0;
    virtual bool ProcessEvent(const ORVEvent* event) = 0;
    virtual void RegisterChallengeEvents() = 0;
    virtual void OnActivated() {}

    bool IsActive() const { return mbActive; }
    // Whether an inactive manager still hears the event type.
    static bool PassesWhileInactive(int type);

    // The steps of challenges that count collected puzzles, shared by the
    // managers: a challenge of the kind counts the step when its target is
    // the step's or it takes any target.
    static bool MatchesTarget(const ChallengeDefinition* challenge, int kind, int target);
    // The entity a buy or build event names: a plain entity payload or the
    // board's tool record; null without one.
    static const EntityDefinition* EntityOf(const ORVEvent* event);
    // Posts an event whose payload is a challenge id.
    static void PostChallengeEvent(int type, const char* name, int challengeId);
    // The resets of the move's and the year's end on the lists: event 207
    // sets the one-move goals (kinds 1, 6) not yet met back to 0, 208 the
    // one-year goals (0, 5, 10, 11); for 209 the goals a quiet year meets
    // (kinds 10, 11 at 0) are returned, for the manager to complete.
    static std::vector<ChallengeDefinition*> ApplyYearEvent(int type,
                                                            std::initializer_list<std::vector<ChallengeDefinition*>*> lists);
    // Ascending sort order; the order of equal ones kept.
    static void SortBySortOrder(std::vector<ChallengeDefinition*>& list);

protected:
    ChallengeManagerInterface() = default;

private:
    bool mbActive = false;
};
