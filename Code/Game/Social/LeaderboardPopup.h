#pragma once
// The social book (popup type 31): bookmark tabs down its left edge, one for
// the friends' leaderboard and, while royal quests and the server are
// switched on, one for the royal quests. Before a tab shows its content the
// book makes sure the player is known to the game server: the hourglass
// while the social manager's login runs, the Facebook login offered where
// that helps, and a short message when no social framework is there or the
// server cannot be reached. A login that never reports ends the hourglass
// after kWaitLimitSeconds as if the server had not answered.
#include <memory>
#include <string>
#include <vector>

#include "Social/SocialManager.h"
#include "UI/MWPopup.h"

class LeaderboardTab;
class PopupTab;
class RoyalQuestsTab;
namespace kiln {
class Menu;
}

class LeaderboardPopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 31;
    static constexpr float kWidth = 816.0f;
    static constexpr float kHeight = 556.0f;
    static constexpr float kContentWidth = 750.0f;
    static constexpr float kContentHeight = 540.0f;
    // Above the game server's longest read time, so only a lost answer trips it.
    static constexpr float kWaitLimitSeconds = 90.0f;

    enum TabKind { kTabRoyalQuests = 0, kTabLeaderboard = 1 };
    enum DisplayState {
        kDisplayContent = 0,
        kDisplayNoSocialFramework = 1,
        kDisplayServerNotResponding = 3,
        kDisplayWaiting = 4,
    };

    static LeaderboardPopup* create(MWScene* scene, std::string questId, bool showHelpTooltip);
    ~LeaderboardPopup() override;

    bool SelectTab(int kind);
    void SetTouchEnabled(bool enabled) override;
    void HandleShowAnimationFinished() override;
    float GetTabsOffset() const { return mfTabsOffset; }
    void OnCloseClicked();

    // The tutorial's highlights.
    void StartLeaderboardTutorial();
    void StartRoyalQuestsTutorial();
    void StopTutorial();

    int GetDisplayState() const { return miDisplayState; }
    int GetCurrentTab() const { return miCurrentTab; }
    kiln::Node* GetContent() const { return mpContent; }
    LeaderboardTab* GetLeaderboardTab() const;
    RoyalQuestsTab* GetRoyalQuestsTab() const;
    PopupTab* GetTab(int kind) const;
    const std::vector<PopupTab*>& GetTabs() const { return mTabs; }
    // What lasts for the process: the last tab shown, and whether a book has
    // offered the Facebook login. Tests start a new process here.
    static int GetLastTab();
    // The tab the book opens on next.
    static void SetLastTab(int kind);
    static void ResetRememberedStateForTests();

private:
    LeaderboardPopup(MWScene* scene, std::string questId, bool showHelpTooltip);
    bool init() override;
    static bool RoyalQuestsOn();
    void ShowTabContent();
    void Reshow();
    void ShowState(int state);
    void OnSocialStatus(SocialStatus status);
    void OfferFacebookLogin();
    void OnLoginResult(bool loggedIn);
    void OnLoginClosed();
    void StopWaitWatchdog();
    // Still on the running scene's stack, and not yet destroyed.
    static bool IsStillOpen(const std::weak_ptr<bool>& alive, LeaderboardPopup* book);

    int miDisplayState = kDisplayWaiting;
    bool mbBookTouch = false;
    int miCurrentTab = -1;
    std::vector<PopupTab*> mTabs;
    std::string msQuestId;
    kiln::Menu* mpMenu = nullptr;
    kiln::Node* mpContent = nullptr;
    float mfTabsOffset = 0;
    bool mbShowHelpTooltip = false;
    // The friends' lesson has asked for its finger: a page built later (the
    // book still waited for the server when the lesson's line was read)
    // shows it too.
    bool mbLeaderboardLesson = false;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
