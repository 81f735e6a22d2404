// The royal quests page's actions: start, join, the force-enter of a quest
// never played, collect, abandon and buying more quests for the day.
#include "Challenges/RoyalQuestsTab.h"

#include <algorithm>
#include <cmath>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Audio/AudioManager.h"
#include "Challenges/ChallengeCell.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/CurrentRoyalQuestInfo.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Server/ServerResponseData.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// The force-enter question, the abandon question and the warning all go by this one id, so an open
// one of any kind holds back a new force-enter question, and closing one of them is a call with
// this id.
constexpr int kRoyalQuestsTabConfirmationPopup = 20;
constexpr int kRoyalQuestsTabLoadingPopup = 30;
constexpr int kRoyalQuestsTabChoicePopup = 33;
constexpr int kRoyalQuestsTabFinishedEvent = 38;

// Without a localisation manager the key itself is returned, so a popup still shows some text.
std::string royalQuestsTabActionText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

// Callers test the result for null; a null store is one way to get it.
const RoyalQuestDefinition* royalQuestsTabDefinition(const ServerQuestData& quest)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return store ? store->GetRoyalQuestDefinition(quest.QuestDefinitionID) : nullptr;
}

// Gives an empty id while there is no challenge manager, so callers need not test for one first.
std::string royalQuestsTabUserId()
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    return hub ? hub->GetRoyalQuestsUserID() : std::string();
}

// The participants whose share of the goal is above a fifth.
int royalQuestsTabAboveTwentyPercent(const ServerQuestData& quest)
{
    // The comparison is strict: a participant at 20 percent is left out, one at 21 is counted.
    return static_cast<int>(std::count_if(quest.Participants.begin(), quest.Participants.end(),
                                          [&](const ServerQuestParticipantData& p) {
                                              return quest.getParticipantPercent(p.UserID) > 20;
                                          }));
}

// Callers set exactly one of the three flags: abandoning passes the first, collecting passes
// failed or succeeded. The fourth value logged is true while the quest still had a free place, so
// a quest filled up to kMaxParticipants logs false.
void royalQuestsTabLogFinished(const ServerQuestData& quest, bool abandoned, bool failed, bool succeeded)
{
    FuseboxxHelper::Log("Royal quest finished", "Quest ID", std::to_string(quest.QuestDefinitionID),
                        kRoyalQuestsTabFinishedEvent,
                        new FuseboxxRoyalQuestFinishedData{abandoned, failed, succeeded,
                                                           quest.Participants.size() < ServerQuestData::kMaxParticipants,
                                                           royalQuestsTabAboveTwentyPercent(quest)});
}

// "Currency gained" for what the collected quest pays: its rewards, a
// tenth of each when it missed its goal, and the first place's runes to a
// leader of a quest that reached it (as the reward button pays them).
void royalQuestsTabLogRewardCurrencies(const ServerQuestData& quest, const RoyalQuestDefinition& definition,
                                       const std::string& userId)
{
    // State 2 alone is not success: a quest in state 2 that missed its goal is logged at the 0.1
    // factor and without the winner bonus.
    const bool succeeded = quest.QuestState == 2 && quest.isGoalReached();
    const auto ranking = quest.getRanking();
    // The first rank is itself a list, so players who share it all count as leading. The empty
    // test comes first because ranking[0] would be out of range without it.
    const bool leads = !ranking.empty() && std::any_of(ranking[0].begin(), ranking[0].end(),
                                                       [&](const ServerQuestParticipantData* p) { return p->UserID == userId; });
    // The challenge is dereferenced unchecked, so a caller must make sure it is not null, as
    // OnCollectRewardButtonClicked does.
    ChallengeCell::LogRewardCurrencies(*definition.challenge, succeeded && leads ? definition.winnerBonus : 0,
                                       FuseboxxCurrencyGainedData::kRoyalQuests, succeeded ? 1.0f : 0.1f);
}

// Records the started or joined quest, pays its price (when asked to), and
// saves the profile and the quests in one save transaction: a crash between
// them can neither lose the payment's record nor charge for nothing. Then
// the board is entered.
void royalQuestsTabRecordAndEnter(ServerQuestData* quest, bool started, bool pay, bool countForToday)
{
    // All ways of entering a newly recorded quest meet here. The server's replies pass pay and
    // countForToday as true; the two Finish methods leave the day's count alone and let their
    // caller decide about the price. A null quest or a missing manager ends it before the
    // transaction opens, so startSaveTransaction is not left without its finish.
    ChallengeManager* hub = ChallengeManager::getInstance();
    if (!quest || !hub)
        return;
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    if (countForToday)
        hub->IncreaseRoyalQuestsJoinedToday();
    // A started quest is recorded under its owner's id, with the current user as the fallback when
    // the quest lists no owner. A joined quest is recorded under the current user, since there the
    // owner is the friend.
    const ServerQuestParticipantData* owner = quest->getOwner();
    if (started) {
        hub->StartRoyalQuest(owner ? owner->UserID : royalQuestsTabUserId(), *quest);
        hub->RollRoyalQuests(3);
    } else {
        hub->JoinRoyalQuest(royalQuestsTabUserId(), *quest);
    }
    hub->ApplyForgottenRoyalQuestNotifications();
    Profile* profile = Profile::getInstance();
    // The price and its currency come from the definition, so a charge needs the definition, the
    // pay flag and a profile together. The reason string tells a start from a join.
    if (const RoyalQuestDefinition* definition = royalQuestsTabDefinition(*quest); definition && pay && profile)
        profile->SpendCurrency(definition->priceCurrency, definition->price,
                               started ? "Start royal quest" : "Join royal quest");
    // The profile is saved even when nothing was paid, in the same transaction as the quests.
    if (profile)
        profile->SaveWithAchievements();
    hub->SaveRoyalQuests();
    if (saves)
        saves->finishSaveTransaction();
    // Sent only after the transaction is finished, so whoever handles the event finds the quest
    // recorded and the price already taken. The quest needs its final QuestID by now, because the
    // event carries it.
    dispatchEvent(new ORVEvent("Enter royal quest board", kORVEventEnterRoyalQuestBoard,
                               new ActionStringIntData(quest->QuestID, quest->QuestDefinitionID)));
}

} // namespace

// Null when there is no director, no running scene, or a running scene of another type; every
// caller has to test for it.
MWScene* RoyalQuestsTab::RunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

// The callback holds its own share of the flag, so the flag can still be read after the tab is
// destroyed, while the tab itself is touched only if the flag is true. This relies on the flag
// being set to false when the tab goes. The body stands in this source file, so other files cannot
// instantiate the template from the header alone.
template <typename... Args>
std::function<void(Args...)> RoyalQuestsTab::WhileAlive(void (RoyalQuestsTab::*handler)(Args...))
{
    std::shared_ptr<bool> alive = mAlive;
    return [this, alive, handler](Args... args) {
        if (*alive)
            (this->*handler)(args...);
        else
            kiln::log("RoyalQuestsTab: a server reply came after the page had closed");
    };
}

// ---------------------------------------------------------------------------
// Start

void RoyalQuestsTab::OnStartQuestButtonClicked()
{
    if (MWScene* scene = RunningScene())
        scene->TryToAddPopup(kRoyalQuestsTabChoicePopup, nullptr, true);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1, false, 0, 1.0f);
}

void RoyalQuestsTab::StartNewQuest(int questDefinitionId)
{
    // The quest has no id yet; OnStartQuestResponse fills it in from the server's reply. It is
    // handed over as the pending quest, and the reply reads it back from there.
    auto* quest = new ServerQuestData();
    quest->QuestDefinitionID = questDefinitionId;
    quest->QuestState = 1;
    // The lambda captures the definition id and the guarded reply but not the tab, so the only way
    // back to the tab is through the alive check.
    SendQuestRequest(quest, true, [questDefinitionId, reply = WhileAlive(&RoyalQuestsTab::OnStartQuestResponse)] {
        ServerManager::getInstance()->queryStartQuest(royalQuestsTabUserId(), questDefinitionId, reply);
    });
}

void RoyalQuestsTab::SendQuestRequest(ServerQuestData* quest, bool owner, std::function<void()> send)
{
    std::unique_ptr<ServerUserKingdomData> kingdom;
    if (ServerDataManager::exists())
        kingdom = ServerDataManager::getInstance()->createCurrentUserKingdomData();
    // The player is added before the quest becomes pending, so the quest that gets recorded after
    // the reply already lists them, as owner for a start and as guest for a join.
    quest->Participants.emplace_back(royalQuestsTabUserId(), owner, 0, false, false, kingdom.get());
    // The pending quest must be set before anything is sent: both response handlers treat a reply
    // without one as a failure.
    CurrentRoyalQuestInfo::Get()->SetPendingQuest(quest);
    SetTouchEnabled(false);
    ScheduleWaitingPopup();
    if (!ServerDataManager::exists())
        return;
    std::shared_ptr<bool> alive = mAlive;
    // The request goes out only from this callback, once the cached queries have been
    // synchronized. If the tab has gone in the meantime, nothing is sent at all.
    ServerDataManager::getInstance()->forceSynchronizeQueriesCache([this, alive, send = std::move(send)](bool ok) {
        if (!*alive)
            return;
        // A failed synchronization means the request was never sent, so no reply will come to
        // clean up: the warning stops the waiting action and the pending quest is dropped here.
        if (!ok) {
            ShowWarningPopup(royalQuestsTabActionText("sq_server_sync_failed"));
            CurrentRoyalQuestInfo::Get()->SetPendingQuest(nullptr);
            return;
        }
        send();
    });
}

void RoyalQuestsTab::OnStartQuestResponse(const ServerResponseData* response)
{
    ServerQuestData* pending = CurrentRoyalQuestInfo::Get()->GetPendingQuest();
    // A quest the server gave no id is no quest: nothing is recorded or paid.
    if (!response || response->code != 200 || response->QuestID.empty() || !pending) {
        ShowWarningPopup(royalQuestsTabActionText("sq_quest_not_available"));
        return;
    }
    // The id has to be written before recording, because both the manager's record and the board
    // event are made from this quest.
    pending->QuestID = response->QuestID;
    // Cancels the delayed popup: a reply that arrives within the one second wait shows no loading
    // popup.
    stopActionByTag(kWaitingActionTag);
    royalQuestsTabRecordAndEnter(pending, true, true, true);
}

// Unlike the server reply's path, this does not add to the quests joined today; the price is
// charged only when pay is true.
void RoyalQuestsTab::FinishStartingQuest(ServerQuestData* quest, bool pay)
{
    royalQuestsTabRecordAndEnter(quest, true, pay, false);
}

// ---------------------------------------------------------------------------
// Join

void RoyalQuestsTab::OnJoinQuestButtonClicked(RoyalQuestCellFull* cell)
{
    const ServerQuestData* quest = cell ? cell->GetQuest() : nullptr;
    const RoyalQuestDefinition* definition = quest ? royalQuestsTabDefinition(*quest) : nullptr;
    if (!definition)
        return;
    const Profile* profile = Profile::getInstance();
    // Having exactly the price is enough: at a price of 50, 50 passes and 49 brings up the
    // currency popup. A missing profile is treated like a lack of funds.
    if (!profile || profile->GetCurrencyAmount(definition->priceCurrency) < definition->price) {
        dispatchEvent(new ORVEvent("ShowPopupForCurrency", kORVEventShowPopupForCurrency,
                                   new ActionIntStringData(definition->priceCurrency, "Start royal quest")));
        return;
    }
    // Nothing is joined or paid here. The event carries the cell's own quest pointer, not a copy,
    // so it is good only as long as the list entry behind it.
    dispatchEvent(new ORVEvent("join royal quest", kORVEventJoinRoyalQuest, new ORVEventData<const ServerQuestData*>(quest)));
}

void RoyalQuestsTab::JoinFriendsQuest(const ServerQuestData* friendQuest)
{
    if (!friendQuest)
        return;
    // A copy, because the friend's entry belongs to a list that may be refreshed while the request
    // is under way, and because the player is about to be added to its participants.
    auto* quest = new ServerQuestData(*friendQuest);
    SendQuestRequest(quest, false, [questId = quest->QuestID, reply = WhileAlive(&RoyalQuestsTab::OnJoinQuestResponse)] {
        ServerManager::getInstance()->queryJoinQuest(royalQuestsTabUserId(), questId, reply);
    });
}

void RoyalQuestsTab::OnJoinQuestResponse(const ServerResponseData* response)
{
    ServerQuestData* pending = CurrentRoyalQuestInfo::Get()->GetPendingQuest();
    // No id is asked of the reply here: the copied quest already has the friend's QuestID, unlike
    // a newly started one.
    if (!response || response->code != 200 || !pending) {
        ShowWarningPopup(royalQuestsTabActionText("sq_quest_not_available"));
        return;
    }
    stopActionByTag(kWaitingActionTag);
    royalQuestsTabRecordAndEnter(pending, false, true, true);
}

void RoyalQuestsTab::FinishJoiningQuest(ServerQuestData* quest, bool pay)
{
    royalQuestsTabRecordAndEnter(quest, false, pay, false);
}

// ---------------------------------------------------------------------------
// A quest the player is in but never played

void RoyalQuestsTab::ShowForceEnterBoardPopup(ServerQuestData* quest)
{
    MWScene* scene = RunningScene();
    // Each refresh asks again, but one question at a time.
    if (!scene || !quest || scene->FindPopup(kRoyalQuestsTabConfirmationPopup))
        return;
    // A quest this device never recorded is entered as a start or a join of
    // its own: within the day's quests, so none is offered once they are used.
    ChallengeManager* quests = ChallengeManager::getInstance();
    if (quests && !quests->FindRoyalQuest(quest->QuestID) && !quests->CanJoinMoreRoyalQuestsToday()) {
        kiln::log("RoyalQuestsTab: quest %s waits for tomorrow's quests", quest->QuestID.c_str());
        return;
    }
    // The popup can stay open longer than the caller's quest lives, so the callback keeps its own
    // copy. The lambda is mutable because it may change the state and passes the copy on as a
    // non-const pointer.
    ServerQuestData copy = *quest;
    auto confirm = [copy]() mutable {
        // State 0 is raised to 1, the state StartNewQuest gives a new quest, before anything is
        // recorded.
        if (copy.QuestState == 0)
            copy.QuestState = 1;
        // A quest recorded here was paid when it was started or joined:
        // entering its board now never charges again. One this device has no
        // record of is recorded, paid and counted for the day as a start or
        // a join, so that its board counts and nothing is had for free.
        ChallengeManager* hub = ChallengeManager::getInstance();
        const std::string userId = royalQuestsTabUserId();
        const ServerQuestParticipantData* owner = copy.getOwner();
        // Looked up again on confirming, since the quest may have been recorded while the question
        // was open; in that case the board is entered without a charge.
        if (hub && !hub->FindRoyalQuest(copy.QuestID)) {
            const RoyalQuestDefinition* definition = royalQuestsTabDefinition(copy);
            const Profile* profile = Profile::getInstance();
            // Whoever owns the quest enters it as a start, anybody else as a join; this picks both
            // the record made and the reason given for the payment.
            const bool started = owner && owner->UserID == userId;
            // The funds are tested before recording, so a player who cannot pay gets the currency
            // popup and leaves no record and no count for the day.
            if (definition && (!profile || profile->GetCurrencyAmount(definition->priceCurrency) < definition->price)) {
                dispatchEvent(new ORVEvent("ShowPopupForCurrency", kORVEventShowPopupForCurrency,
                                           new ActionIntStringData(definition->priceCurrency,
                                                                   started ? "Start royal quest" : "Join royal quest")));
                return;
            }
            royalQuestsTabRecordAndEnter(&copy, started, true, true);
            return;
        }
        dispatchEvent(new ORVEvent("Enter royal quest board", kORVEventEnterRoyalQuestBoard,
                                   new ActionStringIntData(copy.QuestID, copy.QuestDefinitionID)));
    };
    scene->TryToAddPopup(kRoyalQuestsTabConfirmationPopup,
                         new ConfirmationPopupData(royalQuestsTabActionText("sq_force_enter_header"),
                                                   royalQuestsTabActionText("sq_force_enter_body"), confirm, {}, "",
                                                   true, ""),
                         false);
}

// ---------------------------------------------------------------------------
// Collect, abandon, buy more

void RoyalQuestsTab::OnCollectRewardButtonClicked(RoyalQuestCellFull* cell)
{
    ServerQuestData* shown = cell ? cell->GetQuest() : nullptr;
    ChallengeManager* hub = ChallengeManager::getInstance();
    if (!shown || !hub)
        return;
    // A copy, because RefreshQuestList below may rebuild the list the cell's pointer leads into,
    // and the quest is still needed after it.
    const ServerQuestData quest = *shown;
    const std::string userId = royalQuestsTabUserId();
    // The quest recorded as collected, its reward credited (the row's
    // button pays at once, its drops only fly) and both saved in one save
    // transaction: a game ended in between neither loses the reward nor
    // pays it twice.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    // A reward is collected once: a list that still offers it (the server
    // has not heard yet) pays nothing the second time.
    const bool collected = hub->AddFinishedRoyalQuest(userId, quest);
    if (collected) {
        hub->ForgetRoyalQuestNotification(quest.QuestID);
        // The server is told only on the first collection, so a row that lingers in the list
        // cannot send the same collection twice.
        if (ServerDataManager::exists())
            ServerDataManager::getInstance()->collectQuestReward(userId, quest.QuestID, {}, true);
        const RoyalQuestDefinition* definition = royalQuestsTabDefinition(quest);
        // Both the button's payout and the log need the definition's challenge, and the log
        // dereferences it.
        if (definition && definition->challenge) {
            cell->ActivateRewardButton();
            royalQuestsTabLogRewardCurrencies(quest, *definition, userId);
        }
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        hub->SaveRoyalQuests();
        const ServerQuestParticipantData* owner = quest.getOwner();
        // Only the owner logs the end of the quest, so guests who collect do not add further
        // events for it. A quest in state 3 is not logged here either. State 2 with the goal
        // reached logs success, anything else failure.
        if (definition && owner && owner->UserID == userId && quest.QuestState != 3) {
            const bool succeeded = quest.QuestState == 2 && quest.isGoalReached();
            royalQuestsTabLogFinished(quest, false, !succeeded, succeeded);
        }
    }
    if (saves)
        saves->finishSaveTransaction();
    // Set before RefreshQuestList so that the refresh sees it; abandoning keeps the same order.
    mbReloadList = true;
    RefreshQuestList();
    const ServerQuestParticipantData* owner = quest.getOwner();
    // Rows and list entries differ because of the separator row, so the cell's row is translated
    // first; -1 means the row shows no quest.
    const ssize_t index = mpDataSource ? mpDataSource->QuestIndexForRow(cell->getIdx()) : -1;
    // The owner's row stays in place and only takes on the refreshed entry, so one cell is set up
    // again. For a guest, or when the row no longer matches an entry, the whole table is rebuilt.
    // The range test matters because the list may have become shorter.
    if (owner && owner->UserID == userId && index >= 0 && index < static_cast<ssize_t>(mQuests.size()))
        cell->Setup(&mQuests[static_cast<size_t>(index)]);
    else if (mpTable)
        mpTable->reloadData();
}

void RoyalQuestsTab::OnAbandonQuestButtonClicked(RoyalQuestCellFull* cell)
{
    MWScene* scene = RunningScene();
    if (!scene || !cell || !cell->GetQuest())
        return;
    // The row may be rebuilt while the question is open: the quest is found
    // again in the page's list when the player confirms.
    const std::string questId = cell->GetQuest()->QuestID;
    std::shared_ptr<bool> alive = mAlive;
    auto confirm = [this, alive, questId, scene] {
        // The question is closed before the alive check, so it goes away even when the page has
        // already been destroyed.
        scene->ClosePopup(kRoyalQuestsTabConfirmationPopup);
        if (!*alive)
            return;
        // A quest that has left the list since the question was asked is not abandoned.
        auto shown = std::find_if(mQuests.begin(), mQuests.end(), [&](const ServerQuestData& q) { return q.QuestID == questId; });
        if (shown == mQuests.end())
            return;
        // Copied out of the list, because RefreshQuestList below may rebuild mQuests and leave the
        // iterator invalid before the log at the end uses the quest.
        const ServerQuestData quest = *shown;
        const std::string userId = royalQuestsTabUserId();
        const ServerQuestParticipantData* owner = quest.getOwner();
        if (!owner)
            return;
        ChallengeManager* hub = ChallengeManager::getInstance();
        // Only the owner's quest is recorded as abandoned and reported to the server.
        if (owner->UserID == userId && hub) {
            hub->AddAbandonedRoyalQuest(userId, quest);
            if (ServerDataManager::exists())
                ServerDataManager::getInstance()->abandonQuest(userId, quest.QuestID, {}, true);
            hub->SaveRoyalQuests();
            mbReloadList = true;
            RefreshQuestList();
            ReloadKeepingOffset();
        }
        if (royalQuestsTabDefinition(quest))
            royalQuestsTabLogFinished(quest, true, false, false);
    };
    auto cancel = [scene] { scene->ClosePopup(kRoyalQuestsTabConfirmationPopup); };
    scene->TryToAddPopup(kRoyalQuestsTabConfirmationPopup,
                         new ConfirmationPopupData(royalQuestsTabActionText("sq_cancel_h"),
                                                   royalQuestsTabActionText("sq_cancel_t"), confirm, cancel,
                                                   royalQuestsTabActionText("ok_button"), false, ""),
                         true);
}

void RoyalQuestsTab::OnBuyMoreQuestsButtonClicked()
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!hub || !profile)
        return;
    // Read once, before buying: the amount tested is then the amount spent, even if the purchase
    // changes the price of the next one.
    const int price = hub->GetBuyMoreRoyalQuestsPrice();
    if (profile->GetCurrencyAmount(CurrencyRunes) < price) {
        dispatchEvent(new ORVEvent("ShowPopupForCurrency", kORVEventShowPopupForCurrency,
                                   new ActionIntStringData(CurrencyRunes, "Buy more quests")));
        return;
    }
    // The manager may refuse the purchase; returning here keeps the runes from being spent for
    // nothing.
    if (!hub->BuyMoreRoyalQuestsPerDay())
        return;
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    // The payment and the raised allowance are saved together in one transaction, so a crash in
    // between cannot keep one without the other.
    profile->SpendCurrency(CurrencyRunes, price, "Buy more quests");
    profile->SaveWithAchievements();
    hub->SaveRoyalQuests();
    if (saves)
        saves->finishSaveTransaction();
}

// ---------------------------------------------------------------------------
// Warning and waiting

void RoyalQuestsTab::ShowWarningPopup(const std::string& text)
{
    // Without this, a warning shown within the first second would be followed by the loading popup
    // from the action still waiting.
    stopActionByTag(kWaitingActionTag);
    MWScene* scene = RunningScene();
    if (!scene)
        return;
    std::shared_ptr<bool> alive = mAlive;
    // Closing the popups needs only the scene; the reload touches the tab and so waits for the
    // alive check.
    auto confirm = [this, alive, scene] {
        scene->ClosePopup(kRoyalQuestsTabConfirmationPopup);
        scene->ClosePopup(kRoyalQuestsTabLoadingPopup);
        if (*alive)
            RefreshData(true);
    };
    // The loading and choice popups are closed first, so that the warning does not share the
    // screen with a wait that is over or a choice that failed.
    scene->ClosePopup(kRoyalQuestsTabLoadingPopup);
    scene->ClosePopup(kRoyalQuestsTabChoicePopup);
    scene->TryToAddPopup(kRoyalQuestsTabConfirmationPopup,
                         new ConfirmationPopupData(royalQuestsTabActionText("sq_warning"), text, confirm, {}, "", true, ""),
                         false);
}

void RoyalQuestsTab::ScheduleWaitingPopup()
{
    // An earlier wait is dropped first, so two requests in quick succession leave one timer,
    // counted from the later one.
    stopActionByTag(kWaitingActionTag);
    kiln::Action* wait = kiln::Sequence::create(kiln::DelayTime::create(1.0f),
                                                kiln::CallFunc::create([this] { ShowWaitingPopup(); }));
    // The tag is how the response handlers and ShowWarningPopup find this action to stop it.
    wait->setTag(kWaitingActionTag);
    runAction(wait);
}

void RoyalQuestsTab::ShowWaitingPopup()
{
    stopActionByTag(kWaitingActionTag);
    if (MWScene* scene = RunningScene())
        scene->TryToAddPopup(kRoyalQuestsTabLoadingPopup,
                             new LoadingPopupData(royalQuestsTabActionText("sq_waiting_for_server"), true, true), true);
}
