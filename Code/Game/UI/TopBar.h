#pragma once
// The strip of counters along the top of the kingdom, village and board
// scenes: back button, coins, runes, influence, experience with the level
// badge and free workers. Its groups are siblings of the bar in the scene's
// interface layer, each with its own z order, so that some can be lifted
// above a popup. The rest of the game reaches it through TopBar::GetCurrent.
#include <array>
#include <cstdint>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Menu.h"

class FingerPointer;
class MWScene;
class MWPopup;
class MWScaleBar;
class VillageDefinition;
namespace kiln {
class Label;
class MenuItemSprite;
class ProgressTimer;
class Sprite;
} // namespace kiln

// Local z orders of the six groups: back button, runes, coins, workers,
// experience, influence. -1 keeps the current value in a merge.
struct TopBarZOrders {
    enum Group : int { kBack = 0, kRunes, kCoins, kWorkers, kExperience, kInfluence, kCount };
    std::array<int, kCount> z{30, 30, 30, 30, 30, 30};
    static TopBarZOrders Unset()
    {
        TopBarZOrders record;
        record.z.fill(-1);
        return record;
    }
    bool operator==(const TopBarZOrders& other) const { return z == other.z; }
};

class TopBar : public kiln::Menu, public ORVEventListener {
public:
    enum Element : int {
        kCoinsElement = 1,
        kExperienceBarElement = 2,
        kExperienceTextElement = 4,
        kWorkersElement = 8,
        kLevelElement = 16,
        kRunesElement = 32,
        kInfluenceElement = 64,
        kExperienceParticleElement = 128,
    };
    static constexpr int kLevelLabelTag = 1113;
    static constexpr float kWidth = 351.0f;

    static TopBar* create(MWScene* scene, VillageDefinition* village, int mode);
    static TopBar* GetCurrent();
    static float GetWidth() { return kWidth; }
    ~TopBar() override;

    bool init(MWScene* scene, VillageDefinition* village, int mode);

    kiln::Vec2 GetCoinsIconWorldPosition() const;
    kiln::Vec2 GetRunesIconWorldPosition() const;
    kiln::Vec2 GetInfluenceIconWorldPosition() const;
    kiln::Vec2 GetWorkersIconWorldPosition() const;
    kiln::Vec2 GetExperienceBarWorldPosition() const;
    // The parts that exist and show now.
    std::vector<kiln::Node*> GetVisibleParts() const;
    // The level badge: the star with the player's level on it (tag
    // kLevelLabelTag), for the bar and the shared pictures.
    static kiln::Sprite* CreateLevelStar();

    // The tutorial's finger beside the influence counter (a child of the
    // counter's group with tag kInfluenceFingerTag).
    static constexpr int kInfluenceFingerTag = 12321;
    void PointAtInfluence();
    void RemoveInfluenceFinger();
    bool HasInfluenceFinger() const;
    void HideInfluenceFinger();
    void ShowInfluenceFinger();

    void ApplyZOrders();
    static void MergeZOrders(TopBarZOrders& record, const TopBarZOrders& current);
    void PopZOrders();
    const TopBarZOrders& GetZOrders() const { return mZOrders; }

    void setPosition(const kiln::Vec2& position) override;
    void setPosition(float x, float y) override;
    void setVisible(bool visible) override;
    void setParent(kiln::Node* parent) override;
    void removeFromParentAndCleanup(bool cleanup) override;
    void update(float dt) override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // Refresh.
    void Refresh(int elements, bool animate);
    void RefreshAll(bool animate) { Refresh(-1, animate); }
    void RefreshCurrency(int currencyType, bool animate);
    void PulseExperienceIcon();
    // Percentage and "%i/%i" texts of the level's progress; a level of no
    // span shows as full instead of dividing by zero.
    static float ExperiencePercentage(int64_t current, int64_t levelStart, int64_t levelEnd);

    // Buttons, popups and tooltips.
    void BackCallback(kiln::Ref* sender);
    void OnBuyCoinsClicked(kiln::Ref* sender);
    void OnBuyRunesClicked(kiln::Ref* sender);
    void OnBuyExperienceBonusClicked(kiln::Ref* sender);
    void SetBackButtonEnabled(bool enabled);
    void PrepareTooltips();
    void RemoveTooltips();

    // Experience collection (village bar only).
    static constexpr int kFillSound = 42;
    // The lesson asked for when the second level is reached.
    static constexpr int kSecondLevelTutorial = 44;
    void StartInstantExperienceCollection();
    void ResumeExperienceCollection();
    float GetExperiencePercentage() const;
    // The bar's progress timer (the boost look while the bonus runs); the
    // end-of-village popup drains a copy of it.
    static kiln::ProgressTimer* CreateExperienceBar(bool boost);
    bool IsInstant() const { return mbInstant; }
    // Rebuilds the bar for the experience boost starting or ending.
    void OnExperienceBoostChanged(bool active);

    bool IsCollecting() const { return mbCollecting; }
    void SetCollecting(bool collecting) { mbCollecting = collecting; }
    int GetMode() const { return miMode; }

    // The pieces, for the scenes and tests.
    kiln::Menu* GetBackMenu() const { return mpBackMenu; }
    kiln::Node* GetCoinsGroup() const { return mpCoinsGroup; }
    kiln::Node* GetRunesGroup() const { return mpRunesGroup; }
    kiln::Node* GetInfluenceGroup() const { return mpInfluenceGroup; }
    kiln::Node* GetWorkersGroup() const { return mpWorkersGroup; }
    kiln::Node* GetExperienceGroup() const { return mpExperienceGroup; }
    MWScaleBar* GetExperienceFrame() const { return mpExperienceFrame; }
    kiln::Label* GetCoinsLabel() const { return mpCoinsLabel; }
    kiln::Label* GetRunesLabel() const { return mpRunesLabel; }
    kiln::Label* GetInfluenceLabel() const { return mpInfluenceLabel; }
    kiln::Label* GetWorkersLabel() const { return mpWorkersLabel; }
    kiln::Label* GetLevelLabel() const { return mpLevelLabel; }
    kiln::Sprite* GetLevelBadge() const { return mpLevelBadge; }
    kiln::Label* GetExperienceText() const { return mpExperienceText; }
    kiln::Label* GetBonusText() const { return mpBonusText; }
    kiln::ProgressTimer* GetProgressBar() const { return mpProgressBar; }
    kiln::MenuItemSprite* GetCoinsPlus() const { return mpCoinsPlus; }
    kiln::MenuItemSprite* GetRunesPlus() const { return mpRunesPlus; }
    kiln::MenuItemSprite* GetExperiencePlus() const { return mpExperiencePlus; }

protected:
    TopBar() = default;

private:
    void RequestInfluenceTutorial();
    FingerPointer* InfluenceFinger() const;
    void CreateCurrencyElements();
    void CreateExperienceElements();
    kiln::Sprite* CreateLevelBadge();
    kiln::MenuItemSprite* CreateButton(const char* frame, float selectedScale, void (TopBar::*callback)(kiln::Ref*));
    MWScaleBar* CreateFrame(float width);
    std::vector<kiln::Node*> Groups() const;
    void AddSmallBurst(kiln::Node* target, const char* file);
    void AddRevealBurst(kiln::Node* group, MWScaleBar* frame, const char* file);
    void OnPopupWillOpen(MWPopup* popup);
    void OnPopupDestroyed(MWPopup* popup);
    void RecomputeZOrders();
    void LevelUp();

    MWScene* mpScene = nullptr;
    VillageDefinition* mpVillage = nullptr;
    float mfWindowWidth = 0.0f;
    float mfWindowHeight = 0.0f;
    int miRecordedLevel = 1;
    bool mbCollecting = true;
    bool mbInstant = false;
    TopBarZOrders mZOrders;
    // What each open popup raised, in the order they opened: a destroyed
    // popup takes away its own record, whatever the order, and a popup the
    // bar never saw open takes away nothing.
    std::vector<std::pair<MWPopup*, TopBarZOrders>> mPopupZOrders;
    TopBarZOrders mBaseZOrders;
    int miMode = 0;

    kiln::Menu* mpBackMenu = nullptr;
    kiln::MenuItemSprite* mpBackButton = nullptr;
    kiln::Node* mpRunesGroup = nullptr;
    MWScaleBar* mpRunesFrame = nullptr;
    kiln::Label* mpRunesLabel = nullptr;
    kiln::Sprite* mpRunesIcon = nullptr;
    kiln::MenuItemSprite* mpRunesPlus = nullptr;
    kiln::Node* mpInfluenceGroup = nullptr;
    MWScaleBar* mpInfluenceFrame = nullptr;
    kiln::Label* mpInfluenceLabel = nullptr;
    kiln::Sprite* mpInfluenceIcon = nullptr;
    kiln::Node* mpCoinsGroup = nullptr;
    MWScaleBar* mpCoinsFrame = nullptr;
    kiln::Label* mpCoinsLabel = nullptr;
    kiln::Sprite* mpCoinsIcon = nullptr;
    kiln::MenuItemSprite* mpCoinsPlus = nullptr;
    kiln::Node* mpWorkersGroup = nullptr;
    MWScaleBar* mpWorkersFrame = nullptr;
    kiln::Label* mpWorkersLabel = nullptr;
    kiln::Sprite* mpWorkersIcon = nullptr;
    kiln::Node* mpExperienceGroup = nullptr;
    MWScaleBar* mpExperienceFrame = nullptr;
    kiln::Label* mpLevelLabel = nullptr;
    kiln::Label* mpExperienceText = nullptr;
    kiln::Sprite* mpLevelBadge = nullptr;
    kiln::Sprite* mpBarBackground = nullptr;
    kiln::ProgressTimer* mpProgressBar = nullptr;
    kiln::Label* mpBonusText = nullptr;
    kiln::Label* mpBoostText = nullptr;
    kiln::Sprite* mpBoostStar = nullptr;
    kiln::MenuItemSprite* mpExperiencePlus = nullptr;
};
