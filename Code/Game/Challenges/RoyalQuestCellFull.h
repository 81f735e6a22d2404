#pragma once
// One row of the royal quests page: the owner's coat of arms and name, the
// quest's challenge in a speech bubble (or, on the empty slot where a new
// quest starts, an invitation or the time until more quests may be
// started), up to four further participants with their places, and the
// controls of the quest's state: start, join, abandon, buy more quests or
// the reward. A row without a quest is the dashed separator. The row never
// acts on its own: the page asks its hit tests and runs the action.
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/extensions/TableViewCell.h"

class CoatOfArms;
class FingerPointer;
class MWButton;
class MWRewardButton;
class MWScale9Node;
class ServerQuestData;
class ServerQuestParticipantData;
class ServerUserKingdomData;
class TimerLabel;

class RoyalQuestCellFull : public kiln::extension::TableViewCell, public ORVEventListener {
public:
    static constexpr float kWidth = 721.0f;
    static constexpr float kHeight = 154.0f;
    static constexpr float kFrameHeight = 148.0f;
    static constexpr float kSeparatorHeight = 20.0f;
    static constexpr float kBubbleWidth = 330.0f;
    static constexpr int kFirstPlaceRuneTag = 112233;
    static constexpr int kFingerZOrder = 2147483647;

    struct ParticipantEntry {
        kiln::Node* icon = nullptr;
        const ServerQuestParticipantData* participant = nullptr;
        int place = -1;
    };

    static RoyalQuestCellFull* create(ssize_t idx);
    static kiln::Size GetCellSize() { return kiln::Size(kWidth, kHeight); }
    static kiln::Size GetSeparatorSize() { return kiln::Size(kWidth, kSeparatorHeight); }

    // Rebuilds the whole row for the quest (not owned), or the separator.
    void Setup(ServerQuestData* quest);

    // Points in the row's space; false unless the row shows a quest.
    bool IsTouchOnStartButton(const kiln::Vec2& point) const;
    bool IsTouchOnJoinButton(const kiln::Vec2& point) const;
    bool IsTouchOnRewardButton(const kiln::Vec2& point) const;
    bool IsTouchOnAbandonButton(const kiln::Vec2& point) const;
    bool IsTouchOnBuyMoreButton(const kiln::Vec2& point) const;
    void PressButtonAt(const kiln::Vec2& point);
    void ReleaseButtons();
    const ServerQuestParticipantData* FindParticipantAt(const kiln::Vec2& point, kiln::Vec2* worldPosition) const;
    kiln::Vec2 GetJoinButtonWorldPosition() const;
    void ActivateRewardButton();
    void ShowStartFinger();
    void PlayFirstPlaceRewardBounce();
    void RefreshTimer();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    ServerQuestData* GetQuest() const { return mpQuest; }
    int GetMode() const { return miMode; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    MWButton* GetStartButton() const { return mpStartButton; }
    MWButton* GetJoinButton() const { return mpJoinButton; }
    MWButton* GetAbandonButton() const { return mpAbandonButton; }
    MWButton* GetBuyMoreButton() const { return mpBuyMoreButton; }
    MWRewardButton* GetRewardButton() const { return mpRewardButton; }
    kiln::Node* GetBubble() const { return mpBubble; }
    TimerLabel* GetRefreshTimer() const { return mpRefreshTimer; }
    CoatOfArms* GetOwnerCoat() const { return mpOwnerCoat; }
    FingerPointer* GetFinger() const { return mpFinger; }
    const std::vector<ParticipantEntry>& GetParticipants() const { return mParticipants; }
    const ParticipantEntry* FindParticipantEntry(const std::string& userId) const;

private:
    RoyalQuestCellFull() = default;
    void Forget();
    void BuildSeparator();
    void BuildQuest();
    void BuildTextBubble();
    void BuildStateControls(const std::string& ownerId, const std::string& playerId);
    void AddPlaceBadges();
    // A coat of arms built from a kingdom record; null without its level.
    CoatOfArms* CreateCoat(const ServerUserKingdomData& kingdom) const;
    bool IsTouchOn(const MWButton* button, const kiln::Vec2& point) const;

    ServerQuestData* mpQuest = nullptr;
    CoatOfArms* mpOwnerCoat = nullptr;
    MWScale9Node* mpFrame = nullptr;
    MWButton* mpStartButton = nullptr;
    MWButton* mpJoinButton = nullptr;
    MWButton* mpAbandonButton = nullptr;
    MWButton* mpBuyMoreButton = nullptr;
    MWRewardButton* mpRewardButton = nullptr;
    kiln::Node* mpBubble = nullptr;
    TimerLabel* mpRefreshTimer = nullptr;
    std::vector<ParticipantEntry> mParticipants;
    int miMode = -1;
    FingerPointer* mpFinger = nullptr;
};
