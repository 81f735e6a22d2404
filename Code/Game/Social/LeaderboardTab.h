#pragma once
// The leaderboard page of the social book: the invitation row and the
// player ranked among the friends who play, each friend's row opening the
// friend's almanac and carrying the gift controls. While a gift request
// waits for the server every touch of the game is held back (after a second
// the loading popup says why); a failed request offers a retry. A request
// that never answers gives the input back after kWaitLimitSeconds as a
// failed one; a present collected after that (or after the page went) is
// still credited.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Server/ServerUserKingdomData.h"
#include "kiln/extensions/TableView.h"

class LeaderboardDataSource;
class LeaderboardTableRow;
class MWDecoratedLabel;
namespace kiln {
class Action;
}

class LeaderboardTab : public kiln::Node, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr float kLoadingPopupDelay = 1.0f;
    // Above the game server's longest read time, so only a lost answer trips it.
    static constexpr float kWaitLimitSeconds = 90.0f;

    static LeaderboardTab* create(float width, float height);
    ~LeaderboardTab() override;

    void RefreshData(bool keepOffset);
    void SetTouchEnabled(bool enabled);
    void StartTutorialHighlight();
    void StopTutorialHighlight();

    void sendGiftToFriend(const std::string& friendId, LeaderboardTableRow* row);
    void receiveGiftFromFriend(const std::string& friendId, LeaderboardTableRow* row);
    void startCountdownToLoadingPopupAction(const std::string& textKey);
    void StopLoadingCountdown();
    void CloseLoadingPopup();
    void showConnectionErrorMessage(std::function<void()> onRetry);

    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;

    bool IsIdle() const { return mbIdle; }
    const std::vector<ServerUserKingdomData>& GetEntries() const { return mEntries; }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    LeaderboardDataSource* GetDataSource() const { return mpDataSource.get(); }
    // The row of the friend when the table shows it.
    LeaderboardTableRow* FindRow(const std::string& userId) const;

private:
    LeaderboardTab() = default;
    bool init(float width, float height);
    void OpenFriendsAlmanac(const ServerUserKingdomData& entry);
    void OpenInviteDialog();
    // Starts a gift request: the block, the loading popup's countdown and
    // the watchdog; returns the request's number.
    int BeginRequest(const std::string& textKey, std::function<void()> onRetry);
    // Ends the request when it is still the current one; false otherwise.
    bool EndRequest(int request);

    bool mbIdle = true;
    std::vector<ServerUserKingdomData> mEntries;
    kiln::extension::TableView* mpTable = nullptr;
    std::unique_ptr<LeaderboardDataSource> mpDataSource;
    MWDecoratedLabel* mpTitle = nullptr;
    kiln::Action* mpPendingCountdown = nullptr;
    int miRequest = 0;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
