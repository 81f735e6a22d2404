#pragma once
// The daily reward calendar (popup type 48): five days of the cycle as
// cards, today's claimable once. The claim is recorded by the daily rewards
// manager first (event 313), then paid, then saved; claiming the fifth card
// of a block slides the next five days in before the popup closes.
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"

struct DailyRewardDefinition;
class EntityBubble;
class MWButton;
class MWRewardButton;
class MWScale9Node;
namespace kiln {
class ClippingNode;
class Menu;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
}

class DailyRewardPopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 48;
    static constexpr int kCardTag = 1000;      // + the list index
    static constexpr int kDayLabelTag = 2000;  // + the list index

    static DailyRewardPopup* create(MWScene* scene);
    ~DailyRewardPopup() override;

    // The list index of the first card shown: the start of the block of
    // five that holds today.
    static int FirstShownIndexFor(const std::vector<DailyRewardDefinition*>& rewards, int currentDayIndex);
    // The index after i in a cycle of the given length (0 no wrap, -1 back
    // to the start).
    static int NextIndex(int index, int cycleLength);

    kiln::Node* CreateRewardNode(const kiln::Size& cardSize, DailyRewardDefinition* reward);
    kiln::Node* BuildCalendar(int firstIndex, int cycleLength, const std::vector<DailyRewardDefinition*>& rewards,
                              int currentDayIndex);
    static kiln::Node* CreateCardFrame(const kiln::Size& size, const std::string& barEnd, const std::string& edge,
                                       const std::string& centre);
    void OnClaimClicked(kiln::Ref* sender);
    void OnRewardReceived();
    EntityBubble* CreatePrizeInfoBubble(int puzzleId);
    void PlayRibbonAnimations();

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enabled) override;
    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event) override;
    void PrepareShowAnimation() override {}
    kiln::FiniteTimeAction* CreateShowAnimationAction(float duration) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // A card is special while its prize has not been taken.
    static bool IsSpecial(const DailyRewardDefinition* reward);

    int GetCurrentDayIndex() const { return miCurrentDayIndex; }
    int GetCycleLength() const { return miCycleLength; }
    int GetFirstShownIndex() const { return miFirstShownIndex; }
    DailyRewardDefinition* GetTodayReward() const { return mpTodayReward; }
    DailyRewardDefinition* GetNextSpecialPrize() const { return mpNextSpecialPrize; }
    bool IsTodaySpecial() const { return mbTodaySpecial; }
    kiln::Node* GetCalendar() const { return mpCalendar; }
    kiln::Node* GetNextCalendar() const { return mpNextCalendar; }
    MWScale9Node* GetFrame() const { return mpFrame; }
    MWButton* GetClaimButton() const { return mpClaimButton; }
    MWRewardButton* GetRewardButton() const { return mpRewardButton; }
    kiln::Menu* GetCardMenu() const { return mpCardMenu; }
    kiln::Node* GetPrizeIcon() const { return mpPrizeIcon; }
    EntityBubble* GetPrizeBubble() const { return mpPrizeBubble; }
    bool IsClaimed() const { return mbClaimed; }
    bool IsPaid() const { return mbPaid; }

private:
    explicit DailyRewardPopup(MWScene* scene);
    bool init() override;
    void AddBottomLine();
    void ClosePrizeBubble();

    kiln::Menu* mpCardMenu = nullptr;
    DailyRewardDefinition* mpTodayReward = nullptr;
    DailyRewardDefinition* mpNextSpecialPrize = nullptr;
    MWScale9Node* mpFrame = nullptr;
    SamAnim::SamAnimNode* mpRightRibbon = nullptr;
    SamAnim::SamAnimNode* mpLeftRibbon = nullptr;
    std::vector<DailyRewardDefinition*> mvRewards;
    kiln::ClippingNode* mpClip = nullptr;
    kiln::Node* mpCalendar = nullptr;
    kiln::Node* mpNextCalendar = nullptr;
    kiln::Node* mpPrizeIcon = nullptr;
    EntityBubble* mpPrizeBubble = nullptr;
    int miCurrentDayIndex = 0;
    int miCycleLength = 0;
    int miFirstShownIndex = 0;

    MWButton* mpClaimButton = nullptr;
    MWRewardButton* mpRewardButton = nullptr;
    bool mbTodaySpecial = false;
    bool mbClaimed = false;
    bool mbPaid = false;
    bool mbWaitingForPrize = false;
};
