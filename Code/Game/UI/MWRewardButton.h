#pragma once
// A button whose content is a row of rewards ("+amount" and the reward's
// icon). A tap clicks, grants the rewards with a fly-out to the bars (each
// credited when it arrives) and then calls the owner. The claim button of
// challenge notices and cells, royal quests, achievements, daily rewards and
// friends' gifts.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UI/MWButton.h"

class AchievementDefinition;
namespace kiln {
class Label;
}
class BonusDrop;
class EntityDefinition;
class MWScene;

enum RewardType : int {
    kRewardExperience = 0,
    kRewardCoins = 1,
    kRewardRunes = 2,
    kRewardChest = 3,
    kRewardInfluence = 4,
    kRewardTool = 5,
    kRewardCrest = 6,
    kRewardNone = 7,
};

// One reward: for chests the amount is the chest's puzzle id, for crests the
// crest id; for tools the id is the tool and extra 1 grants beyond the
// village's limit.
struct RewardEntry {
    int type = kRewardNone;
    int id = -1;
    int amount = 0;
    int extra = 0;
};

// Coins, runes and influence; every other currency has no reward type.
int GetRewardTypeForCurrency(int currency);

class MWRewardButton : public MWButton {
public:
    static constexpr int kTypeCount = 7;

    // The button takes the entries (it deletes them).
    static MWRewardButton* create(int style, const std::vector<RewardEntry*>& rewards, const Callback& callback,
                                  const std::string& source, bool darkText, bool showZero, float width,
                                  float multiplier);
    // A challenge's or royal quest's (kind, amount) list; experience gets the
    // player's experience bonus.
    static MWRewardButton* createForReward(int style, const std::vector<std::pair<int, int>>& rewards,
                                           const Callback& callback, const std::string& source, bool darkText,
                                           float width, float multiplier);
    static MWRewardButton* createForAchievement(int style, const AchievementDefinition* achievement,
                                                const Callback& callback, const std::string& source, bool darkText,
                                                float width, float multiplier);
    static MWRewardButton* createForTool(int style, const EntityDefinition* tool, const Callback& callback,
                                         const std::string& source, int extra, float width);
    ~MWRewardButton() override;

    bool initWithRewards(int style, const std::vector<RewardEntry*>& rewards, const Callback& callback, bool darkText,
                         bool showZero, float width, float multiplier);
    Callback CallbackWrapper(const Callback& callback);
    void GiveRewards();
    void Activate();
    void SetActive(bool active);
    // For a reward whose owner marks it taken and saves: the button takes
    // its first tap only (and disables itself), credits every reward at once
    // (the amounts rise where the icons are: nothing is left in flight), and
    // the crediting and the owner's callback are written in one save.
    void SetPaidInOneSave(bool on) { mbPaidInOneSave = on; }
    bool IsPaid() const { return mbPaidInOneSave && mbClaimed; }
    static kiln::Node* CreateRewardIcon(const RewardEntry* entry);
    // A counted reward's amount by the multiplier, as rows show it and as it
    // is paid: rounded up.
    static int AmountShown(int amount, float multiplier);
    // The travelling caravan a row shows when it has no rewards to show.
    static kiln::Node* CreateTravellingCaravanNode();
    // "+amount" in the rows' look: dark text, or white with a green shadow.
    static kiln::Label* CreateAmountLabel(int amount, bool darkText);
    kiln::Node* CreateRewardsNode(const std::vector<RewardEntry*>& rewards, bool darkText, bool showZero,
                                  float multiplier);

    // Makes this a claim button (challenge rows, the daily reward): a tap
    // first runs the claim and pays only when it succeeds; the button takes
    // no second press; the rewards are credited at once with the amounts the
    // row shows, their drops only flying to the bars, and mOnRewardsGiven is
    // told at once.
    void SetClaim(std::function<bool()> claim);
    bool IsClaimButton() const { return mbClaimButton; }
    bool IsClaimed() const { return mbClaimed; }

    const std::vector<RewardEntry*>& GetRewards() const { return mRewards; }
    kiln::Node* GetIcon(int type) const { return type >= 0 && type < kTypeCount ? mIcons[type] : nullptr; }
    float GetMultiplier() const { return mfMultiplier; }
    const std::string& GetSource() const { return msSource; }

    std::function<void(kiln::Ref*)> mOnRewardsGiven;

private:
    explicit MWRewardButton(std::string source) : msSource(std::move(source)) {}
    // The icon the shown row has for the entry (the button's normal look),
    // null when it shows none.
    kiln::Node* IconOf(const RewardEntry* entry) const;

    void GiveClaimedRewards(MWScene* scene);
    // A drop of the entry thrown from its icon towards its counter; null
    // (nothing added) when there is no counter to fly to.
    BonusDrop* ThrowDrop(MWScene* scene, kiln::Node* icon, int dropType, const RewardEntry& entry, int count) const;
    // The amount risen over the icon, for a reward credited where it stands.
    static void ShowRisenAmount(MWScene* scene, kiln::Node* icon, int type, int amount);

    float mfMultiplier = 1.0f;
    std::string msSource;
    std::function<bool()> mClaim;
    bool mbClaimButton = false;
    bool mbClaimed = false;
    std::vector<RewardEntry*> mRewards;
    std::array<kiln::Node*, kTypeCount> mIcons{};
    std::map<const RewardEntry*, kiln::Node*> mEntryIcons;
    bool mbPaidInOneSave = false;
};
