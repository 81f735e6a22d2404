/*
 * Fills a scrolling table with the entries collected from the server data and turns touches on its
 * rows into popups and gift requests. Server events and finished requests lead to RefreshData,
 * which replaces mEntries and reloads the table that reads them through the data source. A gift
 * request runs from BeginRequest to EndRequest, and mbIdle is false in between, so a second
 * request is refused and refresh events are passed over. Server answers can come after the page
 * has gone, so their callbacks test a weak pointer to mpAlive before they touch a member.
 */
#include "Social/LeaderboardTab.h"

#include "Almanac/AlmanacPopupData.h"
#include "Audio/AudioManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventType.h"
#include "Gifts/GiftMessengerManager.h"
#include "Profile/Profile.h"
#include "Scenes/LoginToFacebookPopupData.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "Social/FacebookManager.h"
#include "Social/InviteTableRow.h"
#include "Social/LeaderboardDataSource.h"
#include "Social/LeaderboardEntries.h"
#include "Social/LeaderboardTableRow.h"
#include "Social/LoginToFacebookPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWDecoratedLabel.h"
#include "UI/MWRewardButton.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/kiln.h"

namespace {

// The watchdog is stopped by this tag and not through a kept pointer, so there is no pointer to go
// stale once it has run out.
constexpr int kLeaderboardTabWatchdogTag = 0x1eadb1;
constexpr int kLeaderboardTabFriendsAlmanac = 18;
constexpr int kLeaderboardTabConfirmation = 20;
constexpr int kLeaderboardTabFriendsTutorial = 38;

// Null without a director, without a running scene, or when that scene is not an MWScene. Delayed
// callbacks ask again instead of keeping a scene, since another one may be running by then.
MWScene* leaderboardTabRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

// Switches the engine's whole event dispatcher, not just this table. It is a plain switch and not
// a counter: one unblock gives the input back however many blocks came before it.
void leaderboardTabBlockInput(bool blocked)
{
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->setEnabled(!blocked);
}

// An event without a payload counts as false, so the handlers treat it like a refresh that failed.
bool leaderboardTabEventFlag(const ORVEvent* event)
{
    const auto* payload = event->GetDataAs<ORVEventData<bool>>();
    return payload && payload->GetValue();
}

} // namespace

LeaderboardTab* LeaderboardTab::create(float width, float height)
{
    auto* tab = new LeaderboardTab();
    // The tab is not in the autorelease pool yet, so a failed init has to delete it here.
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

LeaderboardTab::~LeaderboardTab()
{
    *mpAlive = false;
    // A page that goes while a request waits gives the input back.
    if (!mbIdle)
        leaderboardTabBlockInput(false);
    // The table is a child and is released by the Node base class, after this class's members, the
    // data source among them, are gone. Clearing both pointers first keeps the table from calling
    // into them during that time.
    if (mpTable) {
        mpTable->setDelegate(nullptr);
        mpTable->setDataSource(nullptr);
    }
}

bool LeaderboardTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    StartListening();
    setContentSize(kiln::Size(width, height));
    mpTitle = MWDecoratedLabel::create("text_decoration.png", MWScene::GetText("hq_leaderboards"),
                                       kiln::Color3B(97, 62, 34), kFontConfig24Bold, 10);
    float titleHeight = 0;
    if (mpTitle) {
        mpTitle->setAnchorPoint(kiln::Vec2(0.5f, 1));
        // Centres the title over the table, which starts 15 from the left. For a 750 by 540 page
        // the title's middle is at x = 382.5 and its top edge at y = 530.
        mpTitle->setPosition((width - 15) / 2 + 15, height - 22 + 12);
        addChild(mpTitle);
        titleHeight = mpTitle->getContentSize().height;
    }
    // The data source is given the address of mEntries, so later refreshes must assign to that
    // same vector and not swap in another object.
    mpDataSource = std::make_unique<LeaderboardDataSource>(&mEntries);
    // Leaves 10 between title and table. With a height of 540 and a title 30 high, the view is 478
    // high; placed at y = 12 it ends at 490, and the title's lower edge is at 500.
    const kiln::Size view(width - 15, height - 22 - titleHeight - 10);
    mpTable = kiln::extension::TableView::create(mpDataSource.get(), view);
    if (!mpTable)
        return false;
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTable->setViewSize(view);
    mpTable->setPosition(15, 12);
    addChild(mpTable);
    RefreshData(false);
    return true;
}

void LeaderboardTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
    addEventListener(this, kORVEventLeaderboardsRefreshed);
    addEventListener(this, kORVEventUserPresentsRefreshed);
    addEventListener(this, kORVEventGiftMessengerRegenerated);
    addEventListener(this, kORVEventFriendXPBonusRefreshed);
}

bool LeaderboardTab::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventPopupDestroyed: {
        const auto* payload = event->GetDataAs<ORVEventData<MWPopup*>>();
        if (payload && payload->GetValue() && payload->GetValue()->GetPopupType() == kLeaderboardTabFriendsAlmanac)
            SetTouchEnabled(true);
        break;
    }
    case kORVEventLeaderboardsRefreshed:
        // A refresh during a gift request is skipped so that the rows are not rebuilt under it; a
        // request that succeeds refreshes the table itself. The friends' tutorial is started or
        // queued from here, once there is fresh data, and only until it has been played.
        if (leaderboardTabEventFlag(event) && mbIdle) {
            RefreshData(true);
            TutorialManager* tutorials = TutorialManager::getInstance();
            if (tutorials && !tutorials->wasTutorialPlayed(kLeaderboardTabFriendsTutorial))
                tutorials->playOrQueueTutorial(leaderboardTabRunningScene(), kLeaderboardTabFriendsTutorial);
        }
        break;
    case kORVEventUserPresentsRefreshed:
        if (leaderboardTabEventFlag(event) && GiftMessengerManager::IsGiftingEnabled() && mbIdle)
            RefreshData(true);
        break;
    case kORVEventGiftMessengerRegenerated:
        if (GiftMessengerManager::IsGiftingEnabled() && mbIdle)
            RefreshData(true);
        break;
    case kORVEventFriendXPBonusRefreshed:
        if (mbIdle)
            RefreshData(true);
        break;
    default:
        break;
    }
    // False for every event, the handled ones included.
    return false;
}

void LeaderboardTab::RefreshData(bool keepOffset)
{
    // Read before the entries are replaced: an offset taken from a table without friends' entries
    // says nothing about the new list, so it is not restored in that case.
    const bool hadEntries = !mEntries.empty();
    mEntries = ServerDataManager::exists() ? CollectLeaderboardEntries() : std::vector<ServerUserKingdomData>{};
    if (!mpTable)
        return;
    // The offset has to be taken before reloadData, which lays the table out anew, and put back
    // after it without animation so the list does not appear to move.
    const kiln::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    if (hadEntries && keepOffset)
        mpTable->setContentOffset(offset, false);
}

void LeaderboardTab::SetTouchEnabled(bool enabled)
{
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
}

LeaderboardTableRow* LeaderboardTab::FindRow(const std::string& userId) const
{
    if (!mpTable)
        return nullptr;
    // Entry i sits in cell i + 1, because cell 0 is not an entry: the friend at mEntries[0] is
    // looked up at cell 1. Null when the id is not listed or the table has no such row to give.
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (mEntries[i].UserID == userId)
            return dynamic_cast<LeaderboardTableRow*>(mpTable->cellAtIndex(static_cast<ssize_t>(i + 1)));
    return nullptr;
}

// The highlight is kept in the data source, so here and in StopTutorialHighlight a reload must
// follow before the rows can show the change.
void LeaderboardTab::StartTutorialHighlight()
{
    mpDataSource->FindPlayerIndex();
    RefreshData(true);
}

void LeaderboardTab::StopTutorialHighlight()
{
    mpDataSource->ClearHighlight();
    RefreshData(true);
}

// ---- touches

void LeaderboardTab::tableCellHighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                        kiln::Vec2 touchInCell)
{
    if (auto* row = dynamic_cast<ITouchableTableRow*>(cell))
        row->OnTouchBegan(touchInCell);
}

void LeaderboardTab::tableCellUnhighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                          kiln::Vec2)
{
    if (auto* row = dynamic_cast<ITouchableTableRow*>(cell))
        row->OnTouchEnded();
}

void LeaderboardTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                      kiln::Vec2 touchInCell)
{
    if (auto* row = dynamic_cast<LeaderboardTableRow*>(cell); row && row->GetEntry()) {
        // The row may be reloaded by what follows: keep the friend's id.
        const std::string friendId = row->GetEntry()->UserID;
        // At most one control acts on a touch, tested in this order. A touch elsewhere on a
        // friend's row does nothing, and the return keeps it from the invitation test below.
        if (row->IsTouchOnAlmanacIcon(touchInCell))
            OpenFriendsAlmanac(*row->GetEntry());
        else if (row->IsTouchOnSendButton(touchInCell))
            sendGiftToFriend(friendId, row);
        else if (row->IsTouchOnRewardButton(touchInCell))
            receiveGiftFromFriend(friendId, row);
        return;
    }
    if (auto* invite = dynamic_cast<InviteTableRow*>(cell); invite && invite->IsTouchOnInviteButton(touchInCell))
        OpenInviteDialog();
}

void LeaderboardTab::OpenFriendsAlmanac(const ServerUserKingdomData& entry)
{
    MWScene* scene = leaderboardTabRunningScene();
    if (!scene)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1);
    // The record keeps its own copy of the friend: the book may open later.
    scene->TryToAddPopup(kLeaderboardTabFriendsAlmanac, AlmanacPopupData::ForFriend(entry), true);
    // Back on when that book is destroyed.
    SetTouchEnabled(false);
}

void LeaderboardTab::OpenInviteDialog()
{
    MWScene* scene = leaderboardTabRunningScene();
    if (!scene)
        return;
    FacebookManager* facebook = FacebookManager::getInstance();
    // Captures nothing of the page, because the login popup may run it after the page has been
    // destroyed.
    auto invite = [] {
        FacebookManager::getInstance()->showAppInviteDialog([](bool success) {
            if (MWScene* running = leaderboardTabRunningScene())
                running->OnAppInviteFinished(success);
        });
    };
    if (facebook->isLoggedIn()) {
        invite();
        return;
    }
    scene->TryToAddPopup(LoginToFacebookPopup::kType, new LoginToFacebookPopupData(
                                                          [invite](bool loggedIn) {
                                                              // A login that fails or is given up ends here
                                                              // without a message.
                                                              if (loggedIn)
                                                                  invite();
                                                          },
                                                          {}),
                         true);
}

// ---- gifts

int LeaderboardTab::BeginRequest(const std::string& textKey, std::function<void()> onRetry)
{
    // Must come before the watchdog is set: it clears mbIdle, without which EndRequest would
    // refuse the request.
    startCountdownToLoadingPopupAction(textKey);
    // Each request gets a new number, so a late answer can be told from the current one. If
    // request 1 times out and the retry becomes request 2, the answer to 1 no longer matches.
    const int request = ++miRequest;
    stopActionByTag(kLeaderboardTabWatchdogTag);
    auto* watchdog = kiln::Sequence::create(kiln::DelayTime::create(kWaitLimitSeconds),
                                            kiln::CallFunc::create([this, request, onRetry] {
                                                // Ending the request first gives the input back,
                                                // which the player needs to press a button in the
                                                // error message.
                                                if (!EndRequest(request))
                                                    return;
                                                kiln::log("LeaderboardTab: no answer to a gift request; given up");
                                                showConnectionErrorMessage(onRetry);
                                            }),
                                            nullptr);
    watchdog->setTag(kLeaderboardTabWatchdogTag);
    runAction(watchdog);
    return request;
}

bool LeaderboardTab::EndRequest(int request)
{
    // The number rejects answers to older requests; mbIdle rejects a second end of the same one,
    // such as an answer that arrives after the watchdog gave up and before any retry.
    if (request != miRequest || mbIdle)
        return false;
    stopActionByTag(kLeaderboardTabWatchdogTag);
    // The countdown is stopped before the popup is closed, so it cannot open the popup again after
    // the request has ended.
    StopLoadingCountdown();
    CloseLoadingPopup();
    return true;
}

void LeaderboardTab::sendGiftToFriend(const std::string& friendId, LeaderboardTableRow*)
{
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    if (!gifts || !mbIdle)
        return;
    // Keeps the friend's id and not the row, since the table may have been reloaded by the time
    // the player retries.
    auto retry = [this, friendId] { sendGiftToFriend(friendId, FindRow(friendId)); };
    const int request = BeginRequest("sq_sending_present", retry);
    std::weak_ptr<bool> alive = mpAlive;
    gifts->sendPresent(friendId, [this, alive, request, retry](bool ok) {
        // The weak pointer is tested first because EndRequest already reads members of the page.
        if (alive.expired() || !EndRequest(request))
            return;
        if (ok)
            RefreshData(true);
        else
            showConnectionErrorMessage(retry);
    });
}

void LeaderboardTab::receiveGiftFromFriend(const std::string& friendId, LeaderboardTableRow*)
{
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    if (!gifts || !mbIdle)
        return;
    auto retry = [this, friendId] { receiveGiftFromFriend(friendId, FindRow(friendId)); };
    const int request = BeginRequest("sq_receiving_present", retry);
    std::weak_ptr<bool> alive = mpAlive;
    gifts->receivePresent(friendId, [this, alive, request, retry, friendId](bool ok, int toolId, bool) {
        // Only remembered here and not returned on, since a present that was given must be
        // credited even when the request is no longer current.
        const bool current = !alive.expired() && EndRequest(request);
        if (ok) {
            // The server has given the present: the tool is the player's
            // whether or not the row is still there to show it flying.
            LeaderboardTableRow* row = current ? FindRow(friendId) : nullptr;
            MWRewardButton* button = row ? row->GetRewardButton() : nullptr;
            // The row's button hands out the present only when its first reward is the tool the
            // server named. If the server says tool 5 and the button shows tool 7, or there is no
            // row, one tool 5 goes straight to the profile. Just one of the two branches runs, so
            // the present is not counted twice; a negative id grants nothing in the second.
            if (button && !button->GetRewards().empty() && button->GetRewards().front()->id == toolId) {
                button->GiveRewards();
            } else if (Profile* profile = Profile::getInstance(); profile && toolId >= 0) {
                RewardData tool;
                tool.type = kRewardTool;
                tool.a = toolId;
                tool.b = 1;
                tool.c = 1; // whole, past the village's limit, as from the row
                profile->GrantReward(&tool, "gift");
            }
            // The server has let the present go: saved now, it cannot be
            // lost to a close or a reload before the player's next move.
            if (Profile* profile = Profile::getInstance())
                profile->SaveWithAchievements();
        }
        // Past this point members are used, and the page may be gone. For a request that timed
        // out, the player has already been told of the failure.
        if (!current)
            return;
        if (ok)
            RefreshData(true);
        else
            showConnectionErrorMessage(retry);
    });
}

void LeaderboardTab::startCountdownToLoadingPopupAction(const std::string& textKey)
{
    // Has to run first: it unblocks the input and sets mbIdle, which would undo the next two lines
    // if it came after them.
    StopLoadingCountdown();
    leaderboardTabBlockInput(true);
    mbIdle = false;
    const std::string text = MWScene::GetText(textKey);
    // With a delay of one second, an answer after 0.4 seconds shows no loading popup, while one
    // after 1.5 seconds closes a popup that has been up for half a second.
    mpPendingCountdown = runAction(kiln::Sequence::create(kiln::DelayTime::create(kLoadingPopupDelay),
                                                          kiln::CallFunc::create([this, text] {
                                                              // The action is finishing and will be released, so
                                                              // the pointer is dropped before StopLoadingCountdown
                                                              // could pass it to stopAction.
                                                              mpPendingCountdown = nullptr;
                                                              if (MWScene* scene = leaderboardTabRunningScene())
                                                                  scene->TryToAddPopup(
                                                                      LoadingPopup::kType,
                                                                      new LoadingPopupData(text, false, true), true);
                                                          }),
                                                          nullptr));
}

void LeaderboardTab::StopLoadingCountdown()
{
    // Also correct with no countdown pending, as when the popup is already showing: input and
    // mbIdle are restored in either case.
    leaderboardTabBlockInput(false);
    mbIdle = true;
    if (mpPendingCountdown) {
        stopAction(mpPendingCountdown);
        mpPendingCountdown = nullptr;
    }
}

void LeaderboardTab::CloseLoadingPopup()
{
    if (MWScene* scene = leaderboardTabRunningScene())
        scene->ClosePopup(LoadingPopup::kType);
}

void LeaderboardTab::showConnectionErrorMessage(std::function<void()> onRetry)
{
    MWScene* scene = leaderboardTabRunningScene();
    // Without a running scene the failure goes unreported and no retry is offered.
    if (!scene)
        return;
    std::weak_ptr<bool> alive = mpAlive;
    scene->TryToAddPopup(kLeaderboardTabConfirmation,
                         new ConfirmationPopupData(
                             MWScene::GetText("sq_warning"), MWScene::GetText("sq_server_communication_problem"),
                             [alive, onRetry] {
                                 // The message is closed before the retry, which starts a new
                                 // request with its own block and loading popup.
                                 if (MWScene* running = leaderboardTabRunningScene())
                                     running->ClosePopup(kLeaderboardTabConfirmation);
                                 // The retry belongs to the page: nothing when it has gone.
                                 if (!alive.expired() && onRetry)
                                     onRetry();
                             },
                             [] {
                                 // Declining only closes the message; the request was ended before
                                 // it was shown, so nothing else has to be undone.
                                 if (MWScene* running = leaderboardTabRunningScene())
                                     running->ClosePopup(kLeaderboardTabConfirmation);
                             },
                             MWScene::GetText("sq_retry"), true, ""),
                         false);
}
