#pragma once
// The almanac: a book-shaped popup (type 17 for the player's own book, 18 for
// a friend's) with a row of tab buttons down its left edge, a left page and a
// right page. Selecting a tab rebuilds both pages for that tab's mode. The
// book also serves the tutorial: it points a finger at a tab button and hands
// the entry to highlight to the page that opens.
#include <memory>
#include <vector>

#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
class Sprite;
} // namespace kiln

class AlmanacLeftTab;
class AlmanacPopupData;
class AlmanacRightTab;
class FingerPointer;
class ServerUserKingdomData;
class VillageDefinition;

class Almanac : public MWPopup, public ORVEventListener {
public:
    static constexpr int kNewEntriesMarkTag = 123;
    static constexpr float kFirstTabY = 492.8f;

    static Almanac* create(MWScene* scene, AlmanacPopupData* data);
    ~Almanac() override;

    bool init() override;
    void ShowPopup(float duration) override;
    void Hide(bool removeAfterHide, float duration) override;
    void SetTouchEnabled(bool enabled) override;
    void HandleShowAnimationFinished() override;
    void OnHideFinished() override;
    virtual bool HandleEvent(const ORVEvent* event) override;
    virtual void RegisterEventTypes() override;

    float GetTabOverhang() const { return mfTabOverhang; }
    bool SwitchToTab(AlmanacMode mode);
    AlmanacTab* FindTabButton(AlmanacMode mode) const;
    kiln::Vec2 GetTabButtonPosition(AlmanacMode mode) const;

    // The tutorial's finger.
    void PointAtPuzzlepediaPuzzle(int puzzleId);
    void PointAtPuzzleDescription(int puzzleId);
    void PointAtBadgesTab();
    void PointAtBadgeGroup(int group);
    void PointAtAchievement(int achievementId);
    void PointAtChallengesTab();
    void ClearTutorialPointer();
    // The same finger, as the tutorial's scripts ask for it: by the entry
    // they lead the player to.
    void TutorialPointAtBadge(int badgeId);
    void TutorialPointAtAchievement(int achievementId) { PointAtAchievement(achievementId); }
    void TutorialPointAtStoryChallenges() { PointAtChallengesTab(); }
    void TutorialPointAtCoatOfArms() { PointAtBadgesTab(); }
    void TutorialPointAtPuzzle(int puzzleId) { PointAtPuzzlepediaPuzzle(puzzleId); }
    void TutorialPointAtPuzzleActivation(int puzzleId) { PointAtPuzzleDescription(puzzleId); }
    void RemoveTutorialPointer() { ClearTutorialPointer(); }
    // Whether the player's own book, opened now, would have the tab: a
    // script that leads there must not lock the player in front of it.
    static bool IsOwnTabReachable(AlmanacMode mode);

    // The tab list the book builds its buttons from (also for tests).
    std::vector<AlmanacTabInfo> BuildTabList() const;

    bool IsFriendMode() const { return mbFriendMode; }
    const ServerUserKingdomData* GetFriendData() const { return mpFriendData.get(); }
    VillageDefinition* GetVillage() const { return mpVillage; }
    AlmanacMode GetCurrentMode() const { return meCurrentMode; }
    bool IsTouchEnabled() const { return mbTouchEnabled; }
    const std::vector<AlmanacTab*>& GetTabButtons() const { return mvTabButtons; }
    AlmanacLeftTab* GetLeftTab() const { return mpLeftTab; }
    AlmanacRightTab* GetRightTab() const { return mpRightTab; }
    // The spine's middle piece, between the two pages.
    kiln::Node* GetSpine() const { return mpSpine; }
    kiln::Menu* GetMenu() const { return mpMenu; }
    kiln::Node* GetCloseButton() const { return mpCloseButton; }
    FingerPointer* GetTutorialFinger() const { return mpTutorialFinger; }
    int GetPointedMode() const { return miPointedMode; }

private:
    Almanac(MWScene* scene, AlmanacPopupData* data);

    void CreateTabButtons();
    void SelectTabButton(AlmanacMode mode);
    void DeselectTabButton(AlmanacMode mode);
    void ReorderTabButtons();
    void ShowLeftTab(AlmanacMode mode);
    void ShowRightTab(AlmanacMode mode);
    AlmanacRightTab* CreateChallengesRightTab(const kiln::Size& size);
    void AddNewEntriesMark(AlmanacTab* button, bool breathing);
    bool IsTabHighlighted(AlmanacMode mode) const;
    // Steps 1 to 4 of every pointing operation (nothing is stored when the
    // target has no button); true when the target's pages are open, so the
    // entry is handed to them at once.
    bool PointAtTab(AlmanacMode mode, int* entry, int value);
    void MarkVillageChallengesSeen();

    bool mbFriendMode = false;
    std::unique_ptr<ServerUserKingdomData> mpFriendData;
    VillageDefinition* mpVillage = nullptr;
    AlmanacMode meCurrentMode = kAlmanacModeNone;
    bool mbTouchEnabled = false;
    std::vector<AlmanacTab*> mvTabButtons;
    AlmanacLeftTab* mpLeftTab = nullptr;
    AlmanacRightTab* mpRightTab = nullptr;
    kiln::Node* mpSpine = nullptr;
    kiln::Menu* mpMenu = nullptr;
    kiln::Node* mpCloseButton = nullptr;
    float mfTabOverhang = 0.0f;
    FingerPointer* mpTutorialFinger = nullptr;
    int miPointedMode = kAlmanacModeNone;
    int miTutorialListPuzzle = -1;
    int miTutorialDescriptionPuzzle = -1;
    int miTutorialBadgeGroup = -1;
    int miTutorialAchievement = -1;
};
