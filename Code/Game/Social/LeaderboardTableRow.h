#pragma once
// One ranked row of the leaderboard: the rank, the kingdom's coat of arms,
// the ruler's name and title, level and score, the almanac icon that opens
// the friend's book, and the gift controls (send a present, one on its way,
// or one to collect). The player's own row shows the messenger counter.
#include <string>

#include "Social/ITouchableTableRow.h"

class CoatOfArms;
class GiftMessengerCounter;
class MWButton;
class MWRewardButton;
class MWScale9Node;
class MWScaleBar;
class ServerUserKingdomData;
namespace SamAnim {
class SamAnimNode;
}
namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class LeaderboardTableRow : public ITouchableTableRow {
public:
    static constexpr float kWidth = 750.0f;
    static constexpr float kHeight = 120.0f;
    static constexpr float kNameWidth = 325.0f;
    static constexpr int kSendDisabledStyle = 9;

    static LeaderboardTableRow* create(ssize_t idx);
    void SetData(int rank, ServerUserKingdomData* entry);
    void ShowFingerPointer();
    void RemoveFingerPointer();

    bool IsTouchOnAlmanacIcon(const kiln::Vec2& pointInRow) const;
    bool IsTouchOnSendButton(const kiln::Vec2& pointInRow) const;
    bool IsTouchOnRewardButton(const kiln::Vec2& pointInRow) const;
    void OnTouchBegan(const kiln::Vec2& pointInRow) override;
    void OnTouchEnded() override;

    // The name cut to fit the width (whole characters and "..."), as the
    // label with the row's font measures it.
    static std::string FitName(kiln::Label* label, const std::string& name, float width);

    int GetRank() const { return miRank; }
    ServerUserKingdomData* GetEntry() const { return mpEntry; }
    kiln::Label* GetNameLabel() const { return mpNameLabel; }
    kiln::Label* GetTitleLabel() const { return mpTitleLabel; }
    kiln::Label* GetLevelLabel() const { return mpLevelLabel; }
    kiln::Label* GetScoreLabel() const { return mpScoreLabel; }
    kiln::Sprite* GetAlmanacIcon() const { return mpAlmanacIcon; }
    MWButton* GetSendButton() const { return mpSendButton; }
    MWRewardButton* GetRewardButton() const { return mpRewardButton; }
    GiftMessengerCounter* GetGiftCounter() const { return mpGiftCounter; }
    kiln::Node* GetMessengerAnimation() const;
    kiln::Sprite* GetCourierDisabledIcon() const { return mpCourierDisabled; }
    kiln::Node* GetFingerPointer() const { return mpFinger; }
    bool IsOwnRow() const { return mbOwn; }

private:
    LeaderboardTableRow() = default;
    bool initRow();
    void ShowGiftControls();
    void PlayMessenger(const char* section);

    int miRank = -1;
    ServerUserKingdomData* mpEntry = nullptr;
    bool mbOwn = false;
    MWScale9Node* mpFriendFrame = nullptr;
    MWScale9Node* mpOwnFrame = nullptr;
    MWScaleBar* mpRankBar = nullptr;
    kiln::Label* mpRankLabel = nullptr;
    CoatOfArms* mpCoatOfArms = nullptr;
    kiln::Label* mpNameLabel = nullptr;
    kiln::Label* mpTitleLabel = nullptr;
    kiln::Sprite* mpLevelStar = nullptr;
    kiln::Label* mpLevelLabel = nullptr;
    kiln::Sprite* mpScoreIcon = nullptr;
    kiln::Label* mpScoreLabel = nullptr;
    kiln::Sprite* mpAlmanacIcon = nullptr;
    GiftMessengerCounter* mpGiftCounter = nullptr;
    MWButton* mpSendButton = nullptr;
    MWRewardButton* mpRewardButton = nullptr;
    SamAnim::SamAnimNode* mpMessenger = nullptr;
    kiln::Sprite* mpCourierDisabled = nullptr;
    kiln::Node* mpFinger = nullptr;
};
