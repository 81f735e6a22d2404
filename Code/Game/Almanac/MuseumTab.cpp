/*
 * Builds the scrolling list of museum collections, from the player's profile or from a friend's
 * record. Each init fills a list of collections, creates the table and loads it. The table then
 * asks this tab for the row count, the row sizes and the rows, and mpFriendData decides which list
 * answers. On the player's page a touch clears a row's "new" mark, and a refresh event rebuilds
 * the rows a frame later. With no rows to show, a notice takes their place.
 */
#include "Almanac/MuseumTab.h"

#include <algorithm>

#include "Almanac/AlmanacHeraldSpeech.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/MuseumTabCell.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Server/ServerUserKingdomData.h"
#include "UI/GuiHelpers.h"
#include "UI/MWScale9Node.h"
#include "UI/ShaderCache.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

// Returns an autoreleased tab, or null when init fails; the half-built tab is deleted by hand
// because autorelease has not been called yet.
MuseumTab* MuseumTab::create(const kiln::Size& size)
{
    auto* tab = new MuseumTab();
    if (!tab->init(size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// The tab keeps the record's pointer and pointers into its Collections, so the record has to
// outlive the tab and that list must not be resized meanwhile.
MuseumTab* MuseumTab::createForFriend(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    auto* tab = new MuseumTab();
    if (!tab->initForFriend(friendData, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

MuseumTab::~MuseumTab()
{
    // The rows tell this tab when they die: they must go while it is whole.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
}

// Shared by both inits. Without the delegate, as on a friend's page, row touches are not reported
// to this tab and the table keeps its default fill order.
bool MuseumTab::CreateTable(const kiln::Size& size, bool withDelegate)
{
    // The 22 units taken off leave a margin of 12 below and 10 above: for a height of 500 the
    // table is 478 high and spans 12 to 490.
    mTableViewSize = kiln::Size(size.width, size.height - 22);
    mpTableView = kiln::extension::TableView::create(this, mTableViewSize);
    if (!mpTableView)
        return false;
    mpTableView->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    if (withDelegate) {
        mpTableView->setDelegate(this);
        mpTableView->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    }
    mpTableView->setPosition(kiln::Vec2(0, 12));
    addChild(mpTableView, 2);
    return true;
}

bool MuseumTab::init(const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    if (!ShaderCache::getInstance())
        ShaderCache::create();
    const Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // -1 means that no row holds a reward waiting to be collected.
    int startRow = -1;
    if (profile && definitions)
        for (CollectionDefinition* collection : definitions->GetAllCollections()) {
            if (!profile->IsCollectionUnlocked(collection->id))
                continue;
            // The row number is read before the push, so it counts unlocked collections and skips
            // locked ones. With the second of four locked and the third complete but unpaid, the
            // list holds one entry at this point and startRow becomes 1. Later matches leave it
            // alone, so the first one wins.
            if (startRow < 0 && profile->IsCollectionComplete(collection->id) &&
                !profile->IsCollectionRewardTaken(collection->id))
                startRow = static_cast<int>(mvCollections.size());
            mvCollections.push_back(collection);
        }
    // The size has to be set before ReloadKeepingScroll, since ShowEmptyNotice places its notice
    // by it.
    setContentSize(size);
    if (!CreateTable(size, true))
        return false;
    RegisterEventTypes();
    ScrollToRow(startRow);
    ReloadKeepingScroll();
    return true;
}

bool MuseumTab::initForFriend(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    // A null record is not refused: the tab then counts its rows from mvCollections, which stays
    // empty here, and shows the notice.
    mpFriendData = friendData;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (friendData && definitions) {
        // Entries whose collection has no definition are dropped, which lets the sort below
        // dereference each lookup without a check.
        for (const ServerCollectionData& entry : friendData->Collections)
            if (definitions->GetCollectionDefinition(entry.CollectionID))
                mvFriendCollections.push_back(&entry);
        // Highest museumOrder first, unlike the player's list, which keeps the order of the
        // definitions. Where a row lands on screen depends on this order together with the fill
        // order from CreateTable, so change the two together.
        std::sort(mvFriendCollections.begin(), mvFriendCollections.end(),
                  [definitions](const ServerCollectionData* a, const ServerCollectionData* b) {
                      return definitions->GetCollectionDefinition(a->CollectionID)->museumOrder >
                             definitions->GetCollectionDefinition(b->CollectionID)->museumOrder;
                  });
    }
    if (!CreateTable(size, false))
        return false;
    setContentSize(size);
    ReloadKeepingScroll();
    return true;
}

// init calls this and initForFriend does not: a friend's rows offer no reward to collect.
void MuseumTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventRefreshMuseum);
}

bool MuseumTab::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() != kORVEventRefreshMuseum)
        return false;
    // The event comes from a row's own button: rebuilding the rows now would
    // destroy that row inside its handler, so the reload waits a frame.
    if (!mbReloadPending) {
        // Several refresh events before the reload runs are merged into one; the callback clears
        // the flag first, so an event raised during the reload can schedule another.
        mbReloadPending = true;
        runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([this] {
            mbReloadPending = false;
            ReloadKeepingScroll();
        }), nullptr));
    }
    return true;
}

void MuseumTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
}

ssize_t MuseumTab::numberOfCellsInTableView(kiln::extension::TableView*)
{
    return static_cast<ssize_t>(mpFriendData ? mvFriendCollections.size() : mvCollections.size());
}

// A player's row grows with its village text, so that label is built here just to be measured. The
// wrap width of 420 has to equal the row width of 440 less the 20 that MuseumTabCell::Build takes
// off, or the measured height would not match the drawn one. Friend rows carry no village text and
// use the fixed height.
kiln::Size MuseumTab::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t idx)
{
    if (mpFriendData || idx < 0 || static_cast<size_t>(idx) >= mvCollections.size())
        return kiln::Size(440, 174 + MuseumTabCell::kNameLine + MuseumTabCell::kChestRise);
    kiln::Label* villages = MuseumTabCell::CreateVillagesLabel(mvCollections[static_cast<size_t>(idx)], 420);
    return kiln::Size(440, 184 + MuseumTabCell::kNameLine + MuseumTabCell::kChestRise +
                               (villages ? villages->getContentSize().height : 0.0f));
}

kiln::extension::TableViewCell* MuseumTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    // A reused row still holds the cell and mark of its former index, so it is emptied before it
    // is filled again.
    kiln::extension::TableViewCell* row = table->dequeueCell();
    if (row)
        row->removeAllChildrenWithCleanup(true);
    else
        row = kiln::extension::TableViewCell::create();
    row->setIdx(idx);
    const kiln::Size size = tableCellSizeForIndex(table, idx);
    MuseumTabCell* cell = nullptr;
    if (mpFriendData) {
        // A negative idx turns into a huge number in the cast and fails this test too; the row is
        // then returned without a cell.
        if (static_cast<size_t>(idx) < mvFriendCollections.size())
            cell = MuseumTabCell::createForFriend(this, mvFriendCollections[static_cast<size_t>(idx)], size);
    } else if (static_cast<size_t>(idx) < mvCollections.size()) {
        CollectionDefinition* collection = mvCollections[static_cast<size_t>(idx)];
        cell = MuseumTabCell::create(this, collection, size);
        const Profile* profile = Profile::getInstance();
        // The arguments 4 and -1 must match those in tableCellTouched, or the touch would not
        // clear what is tested here.
        if (profile && profile->IsNewlyUnlockedObject(4, collection->id, -1))
            if (kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png")) {
                // Puts the mark's left edge at 5% of the row: in a row 440 wide, a mark 30 wide
                // has its centre at 22 + 15 = 37.
                mark->setPosition(
                    kiln::Vec2(size.width * 0.05f + mark->getContentSize().width / 2, size.height * 0.9f));
                mark->runAction(CreateBreathingAction());
                row->addChild(mark, 1, kMarkTag);
            }
    }
    if (cell) {
        const kiln::Size cellSize = cell->getContentSize();
        cell->setPosition(
            kiln::Vec2((mTableViewSize.width - cellSize.width) / 2, (size.height - cellSize.height) / 2));
        row->addChild(cell, 0, kCellTag);
    }
    // Earlier rows get the higher order (0, -1, -2), so where neighbours overlap the upper one is
    // drawn on top.
    row->setLocalZOrder(static_cast<int>(-idx));
    return row;
}

// Removes the mark from the row as it stands, so no reload is needed, and clears the profile's
// entry so that the mark does not return with the next rebuild.
void MuseumTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* row, kiln::Vec2)
{
    if (!row || mpFriendData)
        return;
    if (kiln::Node* mark = row->getChildByTag(kMarkTag))
        mark->removeFromParentAndCleanup(true);
    if (auto* cell = dynamic_cast<MuseumTabCell*>(row->getChildByTag(kCellTag)))
        if (Profile* profile = Profile::getInstance())
            profile->RemoveNewlyUnlockedObject(4, cell->GetCollection()->id, true, -1);
}

// Keeps rows and notice exclusive: the notice goes once there are rows, and the tag test prevents
// a second one when an empty table is reloaded again.
void MuseumTab::ReloadKeepingScroll()
{
    ReloadAlmanacTableKeepingTop(mpTableView);
    if (numberOfCellsInTableView(mpTableView) != 0) {
        if (kiln::Node* notice = getChildByTag(kEmptyNoticeTag))
            notice->removeFromParentAndCleanup(true);
        return;
    }
    if (!getChildByTag(kEmptyNoticeTag))
        ShowEmptyNotice();
}

void MuseumTab::ShowEmptyNotice()
{
    kiln::Node* notice = kiln::Node::create();
    notice->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    notice->setContentSize(kiln::Size(440, 174));
    // Centred across the page and at 74% of its height: (220, 370) on a page of 440 by 500.
    notice->setPosition(kiln::Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.74f));
    addChild(notice, 3, kEmptyNoticeTag);
    if (MWScale9Node* frame = AddAlmanacHeraldSpeech(notice, 0.17f)) {
        LocalisationManager* texts = LocalisationManager::getInstance();
        if (kiln::Label* label = texts ? texts->CreateLabel(texts->GetText("alm_build_museum"), kFontConfig20,
                                                            kiln::TextHAlignment::CENTER, 300)
                                       : nullptr) {
            label->setColor(kiln::Color3B(99, 65, 37));
            label->setPosition(kiln::Vec2(162, 56));
            frame->addChild(label);
        }
    }
}

// The offset is the row number times that row's height, so row 3 at a height of 210 gives 630. A
// negative row passes 0 and is left to the helper.
bool MuseumTab::ScrollToRow(int row)
{
    return ScrollAlmanacTableToRow(mpTableView, row,
                                   row >= 0 ? static_cast<float>(row) * tableCellSizeForIndex(mpTableView, row).height
                                            : 0.0f);
}
