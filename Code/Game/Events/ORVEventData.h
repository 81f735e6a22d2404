#pragma once
// The payload records that events carry. Pointer payloads never own what they
// point to; the records themselves are owned by their event.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Events/IORVEventData.h"

class DialogDefinition;
class EntityDefinition;
class Puzzle;
namespace kiln {
class Sprite;
}

// One value of type T (ints, flags, texts, ids, and pointers to records,
// scenes and popups).
template <typename T>
class ORVEventData : public IORVEventData {
public:
    explicit ORVEventData(T value) : mValue(std::move(value)) {}

    const T& GetValue() const { return mValue; }
    T& GetValue() { return mValue; }

    T mValue;
};

// Two values whose meaning the poster gives (group and puzzle, resource and
// amount, ...).
template <typename A, typename B>
class ORVEventPairData : public IORVEventData {
public:
    ORVEventPairData(A first, B second) : mFirst(std::move(first)), mSecond(std::move(second)) {}

    A mFirst;
    B mSecond;
};

class ActionIntIntData : public ORVEventPairData<int, int> {
public:
    using ORVEventPairData::ORVEventPairData;
};

class ActionIntBoolData : public ORVEventPairData<int, bool> {
public:
    using ORVEventPairData::ORVEventPairData;
};

class ActionIntStringData : public ORVEventPairData<int, std::string> {
public:
    using ORVEventPairData::ORVEventPairData;
};

class ActionStringIntData : public ORVEventPairData<std::string, int> {
public:
    using ORVEventPairData::ORVEventPairData;
};

// One stored data-driven action: a code (an event type from 1 to 90) and two
// parameters. Kept in lists by its owner, never posted.
class ActionData : public IORVEventData {
public:
    ActionData(int action = 0, float param1 = 0.f, float param2 = 0.f)
        : mAction(action), mParam1(param1), mParam2(param2) {}

    int mAction;
    float mParam1;
    float mParam2;
};

class AdAvailabilityData : public IORVEventData {
public:
    AdAvailabilityData(bool available, std::string zone) : mAvailable(available), mZone(std::move(zone)) {}

    bool mAvailable;
    std::string mZone;
};

class ChangeToolDescriptionData : public IORVEventData {
public:
    ChangeToolDescriptionData(EntityDefinition* tool, float delay) : mTool(tool), mDelay(delay) {}

    EntityDefinition* mTool;
    float mDelay; // 0, or 0.2 when the change waits a moment
};

class DisplayAdRewardDialogData : public IORVEventData {
public:
    DisplayAdRewardDialogData(int a, int b, int c, std::function<void()> callback)
        : mValue1(a), mValue2(b), mValue3(c), mCallback(std::move(callback)) {}

    int mValue1;
    int mValue2;
    int mValue3;
    std::function<void()> mCallback;
};

class DisplayDialogData : public IORVEventData {
public:
    DisplayDialogData(DialogDefinition* dialog, int value, std::function<void()> onFirst,
                      std::function<void()> onSecond)
        : mDialog(dialog), mValue(value), mOnFirst(std::move(onFirst)), mOnSecond(std::move(onSecond)) {}

    DialogDefinition* mDialog;
    int mValue; // -1 wherever the game posts it
    std::function<void()> mOnFirst;
    std::function<void()> mOnSecond;
};

class FriendsRequiresHelpWithRoyalQuestData : public IORVEventData {
public:
    FriendsRequiresHelpWithRoyalQuestData(const void* quest, int foundBy) : mQuest(quest), mFoundBy(foundBy) {}

    const void* mQuest; // the quest record found
    int mFoundBy;       // 1, 2 or 3: which of the lookups found it
};

class InAppConfirmationData : public IORVEventData {
public:
    InAppConfirmationData(bool first, bool second, std::string text1, std::string text2, std::string text3,
                          std::function<void()> callback, void* object)
        : mFlag1(first), mFlag2(second), mText1(std::move(text1)), mText2(std::move(text2)),
          mText3(std::move(text3)), mCallback(std::move(callback)), mObject(object) {}

    bool mFlag1;
    bool mFlag2;
    std::string mText1;
    std::string mText2;
    std::string mText3;
    std::function<void()> mCallback;
    void* mObject;
};

class PuzzleChainedData : public IORVEventData {
public:
    PuzzleChainedData(Puzzle* puzzle, bool added, bool chainOfTwoOrMore)
        : mPuzzle(puzzle), mAdded(added), mChainOfTwoOrMore(chainOfTwoOrMore) {}

    Puzzle* mPuzzle;
    bool mAdded;            // joined the chain (true) or left it (false)
    bool mChainOfTwoOrMore;
};

class PuzzleFreeMoveDoneData : public IORVEventData {
public:
    PuzzleFreeMoveDoneData(std::set<int> ids, int a, int b) : mIds(std::move(ids)), mValue1(a), mValue2(b) {}

    std::set<int> mIds;
    int mValue1;
    int mValue2;
};

class PuzzleMovesRestoredData : public IORVEventData {
public:
    PuzzleMovesRestoredData(std::set<int> ids, int boardKind, int moves, int islandMoves)
        : mIds(std::move(ids)), mBoardKind(boardKind), mMoves(moves), mIslandMoves(islandMoves) {}

    // The kinds whose free moves changed with the take-back.
    std::set<int> mIds;
    // 1 farm, 2 mine, 3 sea.
    int mBoardKind;
    // The moves and island moves used, as the restored snapshot has them.
    int mMoves;
    int mIslandMoves;
};

class PuzzleResearchedData : public IORVEventData {
public:
    PuzzleResearchedData(int puzzleId, bool flag) : mPuzzleId(puzzleId), mFlag(flag) {}

    int mPuzzleId;
    bool mFlag;
};

class PuzzlesCollectedData : public IORVEventData {
public:
    PuzzlesCollectedData(std::vector<Puzzle*> puzzles, bool a, bool b)
        : mPuzzles(std::move(puzzles)), mFlag1(a), mFlag2(b) {}

    std::vector<Puzzle*> mPuzzles;
    bool mFlag1;
    bool mFlag2;
};

class PuzzlesMoveDoneData : public IORVEventData {
public:
    PuzzlesMoveDoneData(int a, bool b, int c, bool d) : mValue1(a), mFlag1(b), mValue2(c), mFlag2(d) {}

    int mValue1;
    bool mFlag1;
    int mValue2;
    bool mFlag2;
};

class ResourceCountChangedData : public IORVEventData {
public:
    ResourceCountChangedData(int a, int b, int c) : mValue1(a), mValue2(b), mValue3(c) {}

    int mValue1;
    int mValue2;
    int mValue3;
};

class ResourceFoundData : public ORVEventPairData<int, int> {
public:
    using ORVEventPairData::ORVEventPairData;
};

class ToolBoughtData : public IORVEventData {
public:
    ToolBoughtData(EntityDefinition* tool, bool flag) : mTool(tool), mFlag(flag) {}

    EntityDefinition* mTool;
    bool mFlag;
};

class TradeOfferData : public IORVEventData {
public:
    TradeOfferData(int value, void* offer) : mValue(value), mOffer(offer) {}

    int mValue;
    void* mOffer; // the trade offer, not owned
};

class UpdateTopBarData : public ORVEventPairData<int, bool> {
public:
    using ORVEventPairData::ORVEventPairData;
};

// The worker-bought notice's record: its kind (0, 1, 2), the worker's id,
// three values of the kind, and the call the notice makes with its worker's
// sprite when it hides it.
class WorkerBoughtData : public IORVEventData {
public:
    WorkerBoughtData(int a, int b, int c, int d, int e, std::function<void(kiln::Sprite*)> callback)
        : mValue1(a), mValue2(b), mValue3(c), mValue4(d), mValue5(e), mCallback(std::move(callback)) {}

    int mValue1;
    int mValue2;
    int mValue3;
    int mValue4;
    int mValue5;
    std::function<void(kiln::Sprite*)> mCallback;
};
