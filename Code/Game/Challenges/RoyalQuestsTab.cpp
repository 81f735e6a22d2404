/*
 * Shows the royal quests as a scrolling table on a page. The page keeps its own copy of the quest
 * list, taken from the challenge manager; init asks the server for fresh data, fills the copy and
 * builds the table over it, and later refresh events update the page and reload the rows. Touches
 * reach the page through the table, the touched cell tells which button was hit, and the page acts
 * on it. A separator row follows the first quest, so table rows and list indexes differ and are
 * converted in both directions. Delayed actions look their cell up again by row, since a reload
 * may have replaced it.
 */
#include "Challenges/RoyalQuestsTab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestCellFull.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "UI/MWButton.h"
#include "UI/MWDecoratedLabel.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Director.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kRoyalQuestsTabBrown(97, 62, 34);

// Falls back to the key itself when there is no localisation manager, so the page still shows
// something readable.
std::string royalQuestsTabText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

// The label comes from the localisation manager when it can make one, otherwise from the system
// font at a fixed size, in which case font and width are ignored. The colour is set last so that
// both kinds get it.
kiln::Label* royalQuestsTabLabel(const std::string& text, FontConfigType font, unsigned int width)
{
    kiln::Label* label = nullptr;
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        label = texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, width);
    if (!label)
        label = kiln::Label::createWithSystemFont(text, "Helvetica", 18);
    label->setColor(kRoyalQuestsTabBrown);
    return label;
}

// Takes the pointer by reference so the caller's member is cleared in the same step: the bubble
// goes on fading by itself, and nothing can reach it through the member afterwards. Null is fine.
void royalQuestsTabDropBubble(EntityBubble*& bubble)
{
    if (bubble)
        bubble->fadeOutAndCleanup(true);
    bubble = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The rows

ssize_t RoyalQuestsTab::RoyalQuestDataSource::QuestIndexForRow(ssize_t row) const
{
    // Row 1 is the separator only when there are two quests or more, and every row after it is
    // shifted by one. With three quests, rows 0, 1, 2, 3 give 0, -1, 1, 2, and row 4 gives -1
    // because index 3 is past the end.
    if (!mpQuests || row < 0 || (row == 1 && mpQuests->size() >= 2))
        return -1;
    const ssize_t index = row >= 2 ? row - 1 : row;
    return index < static_cast<ssize_t>(mpQuests->size()) ? index : -1;
}

kiln::Size RoyalQuestsTab::RoyalQuestDataSource::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t idx)
{
    // Row 1 can only be the separator: a list with a single quest has no row 1 at all.
    return idx == 1 ? RoyalQuestCellFull::GetSeparatorSize() : RoyalQuestCellFull::GetCellSize();
}

ssize_t RoyalQuestsTab::RoyalQuestDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    if (!mpQuests)
        return 0;
    const ssize_t n = static_cast<ssize_t>(mpQuests->size());
    // The extra row is the separator, so three quests make four rows while one quest makes one.
    // This must agree with QuestIndexForRow and RowOfQuest.
    return n >= 2 ? n + 1 : n;
}

kiln::extension::TableViewCell* RoyalQuestsTab::RoyalQuestDataSource::tableCellAtIndex(kiln::extension::TableView* table,
                                                                                       ssize_t idx)
{
    // A recycled cell still carries the index of its earlier row, so it is renumbered; a new one
    // is created only when the table has none to spare.
    auto* cell = dynamic_cast<RoyalQuestCellFull*>(table->dequeueCell());
    if (cell)
        cell->setIdx(idx);
    else
        cell = RoyalQuestCellFull::create(idx);
    if (!cell)
        return nullptr;
    // Falling z-orders make each row draw over the one below it, so whatever sticks out of a
    // cell's lower edge is not covered by the next cell.
    cell->setLocalZOrder(static_cast<int>(-idx));
    const ssize_t index = QuestIndexForRow(idx);
    if (index < 0) {
        // The separator (and, should the list have shrunk under the
        // table, an empty row rather than a read past its end).
        cell->Setup(nullptr);
        return cell;
    }
    // The cell is given the address of the element in the page's list, not a copy. Whoever changes
    // the list has to reload the table afterwards, as HandleEvent does.
    ServerQuestData& quest = (*mpQuests)[static_cast<size_t>(index)];
    cell->Setup(&quest);
    if (idx == 0 && showStartPointer)
        cell->ShowStartFinger();
    // A quest counts as seen once its cell is built, so one far down the list is not marked until
    // the table asks for its row.
    if (ChallengeManager* hub = ChallengeManager::getInstance())
        hub->MarkRoyalQuestSeenOnTheList(quest.QuestID);
    return cell;
}

// ---------------------------------------------------------------------------
// The page

RoyalQuestsTab::RoyalQuestsTab()
{
    // Listening starts before init has run, so a refresh event may come while there is no table
    // yet; HandleEvent checks mbInitialized for that.
    StartListening();
}

// Returns an autoreleased page, which the caller must add to a parent or retain. A page whose init
// failed is deleted directly, as it has not been handed to the autorelease pool yet.
RoyalQuestsTab* RoyalQuestsTab::create(float width, float height)
{
    auto* tab = new RoyalQuestsTab();
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

RoyalQuestsTab::~RoyalQuestsTab()
{
    // Replies still under way find the page gone.
    *mAlive = false;
    // The table is a child node and is released by the base class, after this class's members, the
    // data source among them, are destroyed. Unhooking both pointers keeps it from calling into
    // either.
    if (mpTable) {
        mpTable->setDelegate(nullptr);
        mpTable->setDataSource(nullptr);
    }
    // The bubbles live in the scene, not in the page.
    for (EntityBubble* bubble : {mpParticipantBubble, mpHelpBubble})
        if (bubble)
            bubble->removeFromParentAndCleanup(true);
}

void RoyalQuestsTab::RegisterEventTypes()
{
    // These are the types HandleEvent has cases for; a new one has to be added in both places.
    addEventListener(this, kORVEventStartNewRoyalQuest);
    addEventListener(this, kORVEventJoinRoyalQuest);
    addEventListener(this, kORVEventFriendsRoyalQuestsRefreshed);
    addEventListener(this, kORVEventUserRoyalQuestRefreshed);
    addEventListener(this, kORVEventResetedQuestsJoinedDaily);
}

bool RoyalQuestsTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    // False means that the replies to this request do not replace the list, which is filled from
    // the manager a few lines below.
    RefreshData(false);
    setContentSize(kiln::Size(width, height));
    // Made before RefreshQuestList, which may have to show it. The width is held at zero or more
    // because converting a negative float to unsigned is undefined.
    mpNoConnectionLabel = royalQuestsTabLabel("", kFontConfig30Bold, static_cast<unsigned int>(std::max(0.0f, width - 20)));
    mpNoConnectionLabel->setPosition(width / 2, height / 2);
    mpNoConnectionLabel->setVisible(false);
    addChild(mpNoConnectionLabel, 2);
    RefreshQuestList();
    mpHeader = MWDecoratedLabel::create("text_decoration.png", royalQuestsTabText("sq_header"), kRoyalQuestsTabBrown,
                                        kFontConfig24Bold, 10);
    float headerHeight = 0;
    if (mpHeader) {
        mpHeader->setAnchorPoint(kiln::Vec2(0.5f, 1));
        mpHeader->setPosition((width - 15) / 2 + 15, height - 22 + 12);
        addChild(mpHeader);
        headerHeight = mpHeader->getContentSize().height;
    }
    // The source points at the page's list, so the table follows its changes at the next reload.
    // It is made before the table, which needs it on creation.
    mpDataSource = std::make_unique<RoyalQuestDataSource>(&mQuests);
    mpTable = kiln::extension::TableView::create(mpDataSource.get(), kiln::Size::ZERO);
    if (!mpTable)
        return false;
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    // Leaves a gap of 10 under the header. With a height of 600 and a header of 40 the view is 528
    // high and reaches from 12 to 540, while the header's lower edge is at 550.
    mpTable->setViewSize(kiln::Size(width - 15, height - 22 - headerHeight - 10));
    mpTable->setPosition(15, 12);
    mpTable->reloadData();
    addChild(mpTable);
    // Set last: until now RefreshQuestList loads the list whatever mbReloadList says and puts off
    // its popup, and refresh events are ignored.
    mbInitialized = true;
    return true;
}

void RoyalQuestsTab::RefreshData(bool reload)
{
    // Remembered until the replies come in, because RefreshQuestList reads it then. The callbacks
    // are left empty; the page reacts to the refreshed events instead.
    mbReloadList = reload;
    if (!ServerDataManager::exists())
        return;
    ServerDataManager* server = ServerDataManager::getInstance();
    server->refreshDataUserRoyalQuest(true, {});
    server->refreshDataFriendsRoyalQuests(true, {});
    server->refreshServerTime(true, {});
}

void RoyalQuestsTab::RefreshQuestList()
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    // Without a reload request an initialized page keeps the quests it has, and only the steps
    // below are run again on them.
    if ((mbReloadList || !mbInitialized) && hub) {
        hub->RefreshFriendsRoyalQuests();
        const std::vector<ServerQuestData>* list = hub->GetFriendsRoyalQuests();
        mQuests = list ? *list : std::vector<ServerQuestData>();
    }
    if (mpNoConnectionLabel)
        mpNoConnectionLabel->setVisible(false);
    // An ended quest whose reward still waits is now in front of the player, so its notification
    // is marked as seen.
    const std::string userId = hub ? hub->GetRoyalQuestsUserID() : std::string();
    for (const ServerQuestData& quest : mQuests) {
        const ServerQuestParticipantData* player = quest.findParticipant(userId);
        if (player && quest.isEnded() && !player->RewardCollected)
            hub->MarkRoyalQuestNotificationSeen(quest.QuestID);
    }
    const bool anyOwner = std::any_of(mQuests.begin(), mQuests.end(), [](const ServerQuestData& q) { return q.getOwner(); });
    // Fewer than two entries, no user id and no quest with an owner together count as having no
    // connection. A single ownerless entry is then dropped in favour of the message, while two
    // entries, or one with an owner, stay listed.
    if (mQuests.size() < 2 && userId.empty() && !anyOwner) {
        mQuests.clear();
        if (mpNoConnectionLabel) {
            mpNoConnectionLabel->setString(royalQuestsTabText("sq_no_connection"));
            mpNoConnectionLabel->setVisible(true);
        }
    }
    // While the page is being built its popup is not on the stack yet: the
    // question would open beneath it. It is asked once the page shows.
    if (mbInitialized)
        AskToPlayUnplayedQuest();
    else
        runAction(kiln::CallFunc::create([this] { AskToPlayUnplayedQuest(); }));
}

void RoyalQuestsTab::AskToPlayUnplayedQuest()
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    const std::string userId = hub ? hub->GetRoyalQuestsUserID() : std::string();
    if (userId.empty())
        return;
    // Stops at the first quest that is in state 1 and has no progress reported for the player, so
    // one call opens one popup at the most. Without a user id there is no participant to look for.
    for (ServerQuestData& quest : mQuests) {
        const ServerQuestParticipantData* player = quest.findParticipant(userId);
        if (player && !player->ProgressUpdated && quest.QuestState == 1) {
            ShowForceEnterBoardPopup(&quest);
            break;
        }
    }
}

void RoyalQuestsTab::ReloadKeepingOffset()
{
    if (!mpTable)
        return;
    // The offset is read before the reload and put back without animation, so a server reply does
    // not move the list under the player's finger.
    const kiln::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    mpTable->setContentOffset(offset, false);
}

// Returns false for every event, handled or not.
bool RoyalQuestsTab::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    switch (event->GetType()) {
    case kORVEventFriendsRoyalQuestsRefreshed:
    case kORVEventUserRoyalQuestRefreshed:
        // Events arriving during construction can be dropped, since init fills the list itself.
        // The list is updated first and the table second, so the cells are set up from the new
        // elements.
        if (mbInitialized) {
            RefreshQuestList();
            ReloadKeepingOffset();
        }
        break;
    case kORVEventResetedQuestsJoinedDaily:
        if (mbInitialized && mpTable) {
            mpTable->reloadData();
            ReloadKeepingOffset();
        }
        break;
    case kORVEventStartNewRoyalQuest:
        // An event without a payload of this type is ignored.
        if (const auto* payload = event->GetDataAs<ORVEventData<int>>())
            StartNewQuest(payload->GetValue());
        break;
    case kORVEventJoinRoyalQuest:
        if (const auto* payload = event->GetDataAs<ORVEventData<const ServerQuestData*>>())
            JoinFriendsQuest(payload->GetValue());
        break;
    default:
        break;
    }
    return false;
}

void RoyalQuestsTab::SetTouchEnabled(bool enabled)
{
    // The flag is kept beside the table's own setting because tableCellTouched checks it too, and
    // because it can be set before a table exists.
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
    mbTouchEnabled = enabled;
}

// The reverse of QuestIndexForRow: indexes 0, 1, 2 give rows 0, 2, 3, skipping the separator. An
// unknown quest gives -1, which callers must check.
ssize_t RoyalQuestsTab::RowOfQuest(const std::string& questId) const
{
    for (size_t i = 0; i < mQuests.size(); ++i)
        if (mQuests[i].QuestID == questId)
            return i == 0 ? 0 : static_cast<ssize_t>(i) + 1;
    return -1;
}

// Null for a negative row, without a table, or when the table has no quest cell at that row at the
// moment, so callers have to test the result.
RoyalQuestCellFull* RoyalQuestsTab::CellAtRow(ssize_t row) const
{
    return mpTable && row >= 0 ? dynamic_cast<RoyalQuestCellFull*>(mpTable->cellAtIndex(row)) : nullptr;
}

void RoyalQuestsTab::ScrollToQuest(const std::string& questId)
{
    const ssize_t row = RowOfQuest(questId);
    if (row < 0 || !mpTable || !mpTable->getContainer())
        return;
    // A list shorter than the view has nowhere to scroll.
    if (mpTable->getContainer()->getContentSize().height < mpTable->getViewSize().height)
        return;
    // The smallest offset shows the top of the list, and adding the heights of the rows above
    // brings the wanted row to the top edge. Suppose cells of 200, a separator of 50, four quests
    // and a view of 500: the minimum is -350, so row 2 gives -350 + 250 = -100. Row 3 would give
    // 100, which is cut to 0, the end of the list.
    float sum = 0;
    for (ssize_t r = 0; r < row; ++r)
        sum += mpDataSource->tableCellSizeForIndex(mpTable, r).height;
    mpTable->setContentOffset(kiln::Vec2(0, mpTable->minContainerOffset().y + sum), false);
    if (mpTable->getContentOffset().y > 0)
        mpTable->setContentOffset(kiln::Vec2::ZERO, false);
}

void RoyalQuestsTab::ShowHelpTooltipOnQuest(const std::string& questId)
{
    royalQuestsTabDropBubble(mpHelpBubble);
    const ssize_t row = RowOfQuest(questId);
    if (row < 0 || !CellAtRow(row))
        return;
    // The action runs on the page itself, so it ends with the page and may use this. The cell is
    // fetched anew after the delay, since the table may have reused or dropped it meanwhile.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this, row] {
        RoyalQuestCellFull* cell = CellAtRow(row);
        kiln::Node* scene = kiln::Director::getInstance()->getRunningScene();
        if (!cell || !scene)
            return;
        mpHelpBubble = EntityBubble::create("", royalQuestsTabText("sq_help_bubble"), false);
        if (!mpHelpBubble)
            return;
        mpHelpBubble->setVisible(false);
        scene->addChild(mpHelpBubble, kBubbleZOrder);
        mpHelpBubble->setPosition(cell->GetJoinButtonWorldPosition());
        mpHelpBubble->show();
        // The timer remembers which bubble it was started for, so it does not close a newer one
        // early.
        EntityBubble* shown = mpHelpBubble;
        runAction(kiln::Sequence::create(kiln::DelayTime::create(3.0f), kiln::CallFunc::create([this, shown] {
            if (mpHelpBubble == shown)
                royalQuestsTabDropBubble(mpHelpBubble);
        })));
    })));
}

void RoyalQuestsTab::BoingFirstPlacePrize(const std::string& questId)
{
    const ssize_t row = RowOfQuest(questId);
    if (row < 0 || !CellAtRow(row))
        return;
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this, row] {
        if (RoyalQuestCellFull* cell = CellAtRow(row))
            cell->PlayFirstPlaceRewardBounce();
    })));
}

void RoyalQuestsTab::ShowStartButtonPointer()
{
    if (!mpTable)
        return;
    // The flag is read only while cells are being set up, hence the reload. The data source is
    // created before the table, so the table check covers it too.
    mpDataSource->showStartPointer = true;
    mpTable->reloadData();
}

void RoyalQuestsTab::HideStartButtonPointer()
{
    if (!mpTable)
        return;
    mpDataSource->showStartPointer = false;
    mpTable->reloadData();
}

void RoyalQuestsTab::CloseBubbles()
{
    royalQuestsTabDropBubble(mpHelpBubble);
    royalQuestsTabDropBubble(mpParticipantBubble);
}

void RoyalQuestsTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* touched,
                                      kiln::Vec2 touchInCell)
{
    auto* cell = dynamic_cast<RoyalQuestCellFull*>(touched);
    // Only cells in mode 1 react. The tests below run in order and the first hit wins, with the
    // participant icons tried last.
    if (!mbTouchEnabled || !cell || cell->GetMode() != 1)
        return;
    if (cell->IsTouchOnStartButton(touchInCell))
        OnStartQuestButtonClicked();
    else if (cell->IsTouchOnJoinButton(touchInCell))
        OnJoinQuestButtonClicked(cell);
    else if (cell->IsTouchOnRewardButton(touchInCell))
        OnCollectRewardButtonClicked(cell);
    else if (cell->IsTouchOnAbandonButton(touchInCell))
        OnAbandonQuestButtonClicked(cell);
    else if (cell->IsTouchOnBuyMoreButton(touchInCell))
        OnBuyMoreQuestsButtonClicked();
    else {
        kiln::Vec2 at;
        if (const ServerQuestParticipantData* participant = cell->FindParticipantAt(touchInCell, &at))
            OnParticipantIconClicked(cell, participant, at);
    }
}

void RoyalQuestsTab::tableCellHighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* touched,
                                        kiln::Vec2 touchInCell)
{
    // Any new press on a cell first clears the open bubbles; a touch on a participant may then
    // open a fresh one.
    royalQuestsTabDropBubble(mpParticipantBubble);
    royalQuestsTabDropBubble(mpHelpBubble);
    if (auto* cell = dynamic_cast<RoyalQuestCellFull*>(touched))
        cell->PressButtonAt(touchInCell);
}

void RoyalQuestsTab::tableCellUnhighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* touched,
                                          kiln::Vec2)
{
    // Releases the buttons whatever the position, because the finger may have left the one it
    // pressed.
    if (auto* cell = dynamic_cast<RoyalQuestCellFull*>(touched))
        cell->ReleaseButtons();
}

void RoyalQuestsTab::OnParticipantIconClicked(RoyalQuestCellFull* cell, const ServerQuestParticipantData* participant,
                                              kiln::Vec2 iconWorldPosition)
{
    kiln::Node* scene = kiln::Director::getInstance()->getRunningScene();
    const ServerQuestData* quest = cell ? cell->GetQuest() : nullptr;
    if (!scene || !quest || !participant)
        return;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const RoyalQuestDefinition* definition = store ? store->GetRoyalQuestDefinition(quest->QuestDefinitionID) : nullptr;
    // A missing definition, or one with no challenge linked to it, counts as a goal of 0.
    const int goal = definition && definition->challenge ? definition->challenge->targetCount : 0;
    // Without a goal (inconsistent tables) the share shows as 0, never as a
    // division by nothing.
    const int percent = goal > 0 ? static_cast<int>(std::ceil(static_cast<float>(participant->QuestProgress) / goal * 100.0f)) : 0;
    // Longer translations are cut to fit the buffer. The temporary string behind c_str() lives
    // until the call is over.
    char text[256];
    std::snprintf(text, sizeof text, "%s %i%%", royalQuestsTabText("sq_collected").c_str(), percent);

    const auto ranking = quest->getRanking();
    // The first group of the ranking holds the leaders, and there may be several when players are
    // tied; each of them counts as leading.
    const bool leads = !ranking.empty()
                       && std::any_of(ranking[0].begin(), ranking[0].end(),
                                      [&](const ServerQuestParticipantData* p) { return p->UserID == participant->UserID; });
    const bool running = quest->QuestState == 1 || (quest->QuestState == 2 && quest->isGoalReached());
    EntityBubble* bubble = nullptr;
    // The leader's bubble needs the definition for the bonus amount; without it the plain bubble
    // with the share is used.
    if (running && leads && definition) {
        kiln::Label* share = royalQuestsTabLabel(text, kFontConfig20, 0);
        kiln::Label* first = royalQuestsTabLabel(royalQuestsTabText("sq_firstplace"), kFontConfig20, 0);
        kiln::Label* bonus = royalQuestsTabLabel("+" + std::to_string(definition->winnerBonus), kFontConfig24Bold, 0);
        kiln::Sprite* rune = kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(2));
        // The icon is scaled to a height of 31 and its width follows. The check avoids dividing by
        // the height of an empty sprite.
        if (rune->getContentSize().height > 0)
            rune->setScale(31.0f / rune->getContentSize().height);
        const float runeWidth = rune->getContentSize().width * rune->getScale();
        const float rowHeight = std::max({first->getContentSize().height, bonus->getContentSize().height, 31.0f});
        const float rowWidth = first->getContentSize().width + 4 + bonus->getContentSize().width + 1 + runeWidth;
        const float width = std::max(rowWidth, share->getContentSize().width);
        const float height = rowHeight + share->getContentSize().height - 5;
        auto* body = kiln::Node::create();
        body->setContentSize(kiln::Size(width, height));
        share->setPosition(width / 2, height - share->getContentSize().height / 2);
        float x = (width - rowWidth) / 2;
        first->setPosition(x + first->getContentSize().width / 2, rowHeight / 2);
        x += first->getContentSize().width + 4;
        bonus->setPosition(x + bonus->getContentSize().width / 2, rowHeight / 2);
        x += bonus->getContentSize().width + 1;
        rune->setPosition(x + runeWidth / 2, rowHeight / 2);
        for (kiln::Node* part : {static_cast<kiln::Node*>(share), static_cast<kiln::Node*>(first),
                                 static_cast<kiln::Node*>(bonus), static_cast<kiln::Node*>(rune)})
            body->addChild(part);
        bubble = EntityBubble::createWithNode(participant->KingdomData.Name, body, false);
    } else {
        bubble = EntityBubble::create(participant->KingdomData.Name, text, false);
    }
    if (!bubble)
        return;
    // An earlier bubble is only let go of here, not closed; its own timer still removes it.
    mpParticipantBubble = bubble;
    bubble->show();
    bubble->setPosition(iconWorldPosition);
    scene->addChild(bubble, kBubbleZOrder);
    // Each bubble goes after its own 3 s; an older one may outlive the page.
    std::shared_ptr<bool> alive = mAlive;
    // The action belongs to the bubble, so the bubble is valid when it runs, but the page may not
    // be. The shared flag is therefore tested before any member is touched, and the member is
    // cleared only if it still names this bubble.
    bubble->runAction(kiln::Sequence::create(kiln::DelayTime::create(3.0f), kiln::CallFunc::create([this, bubble, alive] {
        if (*alive && mpParticipantBubble == bubble)
            mpParticipantBubble = nullptr;
        bubble->fadeOutAndCleanup(true);
    })));
}
