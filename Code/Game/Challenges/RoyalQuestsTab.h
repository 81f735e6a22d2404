#pragma once
// The royal quests page of the social book: one scrolling table with the
// player's own quest slot and the friends' quests the player may see or
// join, built from the royal quests manager's list. Taps on the rows start
// a new quest, join a friend's, collect a reward, abandon the own quest or
// buy more quests for the day; participants show a bubble with their share.
// Starting and joining ask the game server first and pay only once it
// accepted; a reply that comes back after the page has gone finds nobody.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Server/ServerQuestData.h"
#include "kiln/2d/Node.h"
#include "kiln/extensions/TableView.h"

class EntityBubble;
class MWDecoratedLabel;
class MWScene;
class RoyalQuestCellFull;
class ServerResponseData;
namespace kiln {
class Label;
}

class RoyalQuestsTab : public kiln::Node, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr int kWaitingActionTag = 117;
    static constexpr int kBubbleZOrder = 2147483647;

    class RoyalQuestDataSource : public kiln::extension::TableViewDataSource {
    public:
        explicit RoyalQuestDataSource(std::vector<ServerQuestData>* quests) : mpQuests(quests) {}
        kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
        kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
        ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
        // The list entry a row shows; -1 for the separator or past the list.
        ssize_t QuestIndexForRow(ssize_t row) const;

        bool showStartPointer = false;

    private:
        std::vector<ServerQuestData>* mpQuests;
    };

    static RoyalQuestsTab* create(float width, float height);
    ~RoyalQuestsTab() override;
    bool init(float width, float height);

    void SetTouchEnabled(bool enabled);
    void ScrollToQuest(const std::string& questId);
    void ShowHelpTooltipOnQuest(const std::string& questId);
    void BoingFirstPlacePrize(const std::string& questId);
    void ShowStartButtonPointer();
    void HideStartButtonPointer();
    void CloseBubbles();
    void RefreshData(bool reload);
    void RefreshQuestList();
    void ReloadKeepingOffset();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;
    void OnParticipantIconClicked(RoyalQuestCellFull* cell, const ServerQuestParticipantData* participant,
                                  kiln::Vec2 iconWorldPosition);

    // The quest actions.
    void OnStartQuestButtonClicked();
    void StartNewQuest(int questDefinitionId);
    void OnJoinQuestButtonClicked(RoyalQuestCellFull* cell);
    void JoinFriendsQuest(const ServerQuestData* friendQuest);
    void OnStartQuestResponse(const ServerResponseData* response);
    void OnJoinQuestResponse(const ServerResponseData* response);
    // Record the quest, pay its price when asked to and save both in one
    // save transaction, then enter the quest's board.
    static void FinishStartingQuest(ServerQuestData* quest, bool pay = true);
    static void FinishJoiningQuest(ServerQuestData* quest, bool pay = true);
    void ShowForceEnterBoardPopup(ServerQuestData* quest);
    void OnCollectRewardButtonClicked(RoyalQuestCellFull* cell);
    void OnAbandonQuestButtonClicked(RoyalQuestCellFull* cell);
    void OnBuyMoreQuestsButtonClicked();
    void ShowWarningPopup(const std::string& text);
    void ScheduleWaitingPopup();
    // The player enters the quest as its owner or as a guest; it waits as the
    // pending quest, under the waiting popup, while the saved queries go
    // first, and then the request is sent (unless the tab has gone).
    void SendQuestRequest(ServerQuestData* quest, bool owner, std::function<void()> send);
    void ShowWaitingPopup();

    const std::vector<ServerQuestData>& GetQuests() const { return mQuests; }
    kiln::extension::TableView* GetTable() const { return mpTable; }
    RoyalQuestDataSource* GetDataSource() const { return mpDataSource.get(); }
    kiln::Label* GetNoConnectionLabel() const { return mpNoConnectionLabel; }
    EntityBubble* GetParticipantBubble() const { return mpParticipantBubble; }
    EntityBubble* GetHelpBubble() const { return mpHelpBubble; }
    bool IsTouchEnabled() const { return mbTouchEnabled; }
    // The row of a list entry (the separator sits between the own slot and
    // the friends' quests); -1 when the quest is not listed.
    ssize_t RowOfQuest(const std::string& questId) const;
    // The built cell of a row, or null when it is not in view.
    RoyalQuestCellFull* CellAtRow(ssize_t row) const;

private:
    RoyalQuestsTab();
    static MWScene* RunningScene();
    // The quest the player is in but never played, offered to play now.
    void AskToPlayUnplayedQuest();
    // A callback that reaches this tab only while it lives.
    template <typename... Args>
    std::function<void(Args...)> WhileAlive(void (RoyalQuestsTab::*handler)(Args...));

    std::vector<ServerQuestData> mQuests;
    kiln::extension::TableView* mpTable = nullptr;
    std::unique_ptr<RoyalQuestDataSource> mpDataSource;
    MWDecoratedLabel* mpHeader = nullptr;
    kiln::Label* mpNoConnectionLabel = nullptr;
    EntityBubble* mpParticipantBubble = nullptr;
    EntityBubble* mpHelpBubble = nullptr;
    bool mbTouchEnabled = true;
    bool mbInitialized = false;
    bool mbReloadList = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
