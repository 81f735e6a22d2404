#pragma once
// The almanac's right page of kingdom statistics, in two forms: the player's
// own (the badges tab: badges collected, the coat of arms with its paint
// button, the kingdom's name and level title, the statistics of the
// profile) and a friend's (ruler title and name, level star, coat of arms,
// the kingdom's name and the statistics of the friend's record). The page
// only shows; its one action opens the coat-of-arms popup.
#include <string>

#include "Almanac/AlmanacRightTab.h"
#include "Events/ORVEventListener.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Event;
class Label;
class Menu;
class Ref;
class Touch;
namespace extension {
class ScrollView;
}
} // namespace kiln

class CoatOfArms;
class FingerPointer;
class ServerUserKingdomData;

class KingdomDescriptionTab : public AlmanacRightTab, public ORVEventListener {
public:
    static constexpr float kWidth = 328;
    static constexpr float kHeight = 527;
    static constexpr int kPaintButtonTag = 9033;
    static constexpr int kPaintMarkTag = 9034;

    static KingdomDescriptionTab* create();
    static KingdomDescriptionTab* createForFriend(ServerUserKingdomData* friendData);
    ~KingdomDescriptionTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    virtual bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);

    void RefreshStatistics();
    void OnCoatPaintButton(kiln::Ref* sender);
    void ShowTutorialFinger();
    void HideTutorialFinger();

    // The statistics text of a friend's record, and of the player's profile.
    static std::string FriendStatisticsText(const ServerUserKingdomData& record);
    static std::string PlayerStatisticsText();

    CoatOfArms* GetCoatOfArms() const { return mpCoatOfArms; }
    kiln::Label* GetBadgeCountLabel() const { return mpBadgeCountLabel; }
    kiln::Label* GetBadgeTotalLabel() const { return mpBadgeTotalLabel; }
    kiln::Label* GetKingdomNameLabel() const { return mpKingdomNameLabel; }
    kiln::Label* GetKingdomTitleLabel() const { return mpKingdomTitleLabel; }
    kiln::Label* GetOwnerLabel() const { return mpOwnerLabel; }
    kiln::Label* GetStatsLabel() const { return mpStatsLabel; }
    kiln::Label* GetLevelLabel() const { return mpLevelLabel; }
    kiln::Node* GetNameHeader() const { return mpNameHeader; }
    kiln::Node* GetBadgeHeader() const { return mpBadgeHeader; }
    kiln::Menu* GetMenu() const { return mpMenu; }
    kiln::extension::ScrollView* GetStatsScrollView() const { return mpStatsScrollView; }
    FingerPointer* GetTutorialFinger() const { return mpTutorialFinger; }
    bool IsFriendPage() const { return mpFriendData != nullptr; }

private:
    KingdomDescriptionTab() = default;
    bool initForPlayer();
    bool initForFriend(ServerUserKingdomData* friendData);
    void CreateBadgeHeader();
    void CreateFriendNameHeader();
    void CreateFriendLevelRow();
    void CreateCoatOfArms();
    void CreateTextLabels();
    // The rank's line: "Rank: <title>" beside the paint button.
    void SetRankTitle(const std::string& rank);
    void LayOutStatistics(float top, float bottomOfLowestLine);

    ServerUserKingdomData* mpFriendData = nullptr;
    kiln::Node* mpNameHeader = nullptr;
    kiln::Node* mpLevelRow = nullptr;
    kiln::Node* mpBadgeHeader = nullptr;
    kiln::Label* mpBadgeTitleLabel = nullptr;
    kiln::Label* mpBadgeCountLabel = nullptr;
    kiln::Label* mpBadgeTotalLabel = nullptr;
    CoatOfArms* mpCoatOfArms = nullptr;
    kiln::Label* mpOwnerLabel = nullptr;
    kiln::Label* mpKingdomNameLabel = nullptr;
    kiln::Label* mpKingdomTitleLabel = nullptr;
    kiln::Label* mpStatsLabel = nullptr;
    kiln::Label* mpLevelLabel = nullptr;
    kiln::extension::ScrollView* mpStatsScrollView = nullptr;
    kiln::Menu* mpMenu = nullptr;
    kiln::EventListenerTouchOneByOne* mpTouchListener = nullptr;
    FingerPointer* mpTutorialFinger = nullptr;
};
