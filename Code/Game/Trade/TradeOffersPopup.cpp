/*
 * Shows a trade port's current offers as a scrolling list and turns touches into buy and reroll
 * events. All rows sit inside a single table cell, and mRows keeps them for reuse: row j always
 * shows the offer at index j, so a change of the list moves offers between rows. A touch goes from
 * the table callbacks through RowsOf() to the row whose button was hit, and from there to
 * BuyOffer(). The refresh event comes back through HandleEvent(), which waits if needed, runs
 * RefreshList() to slide the rows and then turns touches on again. mbRefreshAtOnce links the two
 * halves: it is set before a purchase or reroll is sent and used up by the next refresh.
 */
#include "Trade/TradeOffersPopup.h"

#include <algorithm>
#include <cstdio>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/CastleTradeSheet.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/TutorialManager.h"
#include "Time/TimeManager.h"
#include "Trade/TradeOfferCell.h"
#include "Trade/TradePort.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

constexpr int kTradePortTutorial = 49;
constexpr int kTradeBuySound = 171;
constexpr int kTradeRerollAnalyticsType = 62;

} // namespace

// The port and the resource map are borrowed; both must outlive the popup.
TradeOffersPopup::TradeOffersPopup(MWScene* scene, TradePort* port, std::map<int, int>* villageResources)
    : MWPopup(scene, kType), mpPort(port), mpVillageResources(villageResources)
{
}

TradeOffersPopup* TradeOffersPopup::create(MWScene* scene, TradePort* port, std::map<int, int>* villageResources)
{
    // The other methods use mpPort without checking it, so a popup without a port is refused here.
    if (!port) {
        kiln::log("TradeOffersPopup::create: no trade port; no popup");
        return nullptr;
    }
    auto* popup = new TradeOffersPopup(scene, port, villageResources);
    if (!popup->initPopup()) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

TradeOffersPopup::~TradeOffersPopup()
{
    // The table may outlive this object for a moment if something else holds it, so it must lose
    // its pointers back to the popup.
    if (mpTable) {
        mpTable->setDataSource(nullptr);
        mpTable->setDelegate(nullptr);
    }
    // Gives back the reference taken by retain() in tableCellAtIndex(). Rows that are currently
    // out of the table are freed by this as well.
    for (TradeOfferCell* row : mRows)
        row->release();
}

bool TradeOffersPopup::initPopup()
{
    if (!MWPopup::init())
        return false;
    LoadCastleTradeSheet();
    mCellSize = kiln::Size(464, 105);
    // This row is never shown. It is built to learn how wide a row becomes with the current texts,
    // and the popup, panel and list are sized from that.
    TradeOfferCell* prototype = TradeOfferCell::create(mCellSize, mpVillageResources);
    if (!prototype)
        return false;
    mCellSize.width = prototype->getContentSize().width;
    mPopupSize = kiln::Size(mCellSize.width + 60, 557);
    setContentSize(mPopupSize);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", mPopupSize))
        addChild(frame);
    mInnerSize = kiln::Size(mPopupSize.width - 32, mPopupSize.height - 32);
    // Rows lie 8 apart: a cell height of 105 gives a step of 113, so the 388 high table shows a
    // little over three rows.
    mRowSize = kiln::Size(mInnerSize.width, mCellSize.height + 8);

    MWGUIBackground* panel = MWGUIBackground::create(mInnerSize, true);
    if (panel) {
        panel->setPosition((mPopupSize.width - mInnerSize.width) * 0.5f, (mPopupSize.height - mInnerSize.height) * 0.5f);
        addChild(panel);
        kiln::Label* title = CreateKitLabel(KitText("trade_offer_h"), kFontConfig30Bold, 0, 0);
        title->setColor(kiln::Color3B(243, 231, 217));
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (MWScaleBar* strip = panel->GetTopStrip()) {
            title->setPosition(strip->getContentSize().width * 0.5f, strip->getContentSize().height * 0.5f + 4);
            strip->addChild(title);
        } else {
            panel->addChild(title);
        }
    }
    const float bandY = 99;
    if (kiln::Sprite* band = kiln::Sprite::createWithSpriteFrameName("challenge_change_bg_01.png")) {
        const float width = band->getContentSize().width;
        // Stretches the band to the inner width; a band 100 wide in a panel of 460 gets 4.6. The
        // test avoids dividing by a width of zero.
        band->setScaleX(width > 0 ? mInnerSize.width / width : 1.0f);
        band->setPosition(mPopupSize.width * 0.5f, bandY);
        addChild(band);
    }

    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 2);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
        mpMenu->addChild(mpCloseButton);
    }
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // Without definitions the button still appears, with price 0, but RerollOffers() stops before
    // it charges or sends anything.
    const int price = definitions ? definitions->skip_trade_offer_price : 0;
    const int currency = definitions ? definitions->skip_trade_offer_currency : -1;
    char text[32];
    std::snprintf(text, sizeof text, "%i", price);
    mpRerollButton = MWButton::create(GetButtonStyleForCurrency(currency), GetCurrencyIconName(currency).c_str(), text,
                                      [this](kiln::Ref*) { RerollOffers(); }, 0);
    kiln::Label* caption = CreateKitLabel(KitText("trade_offer_skip"), kFontConfig20, 1, 200);
    caption->setColor(kiln::Color3B(97, 62, 34));
    caption->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    addChild(caption, 1);
    const float captionWidth = caption->getContentSize().width;
    const float buttonWidth = mpRerollButton ? mpRerollButton->getContentSize().width : 0.0f;
    // Caption and button are centred as one group with a gap of 16. With widths 200 and 100 the
    // group is 316: the caption's centre lies 58 left of the middle and the button's 108 right of
    // it.
    const float group = captionWidth + 16 + buttonWidth;
    const float y = (bandY - 16) / 2 + 16;
    caption->setPosition(mPopupSize.width / 2 - group / 2 + captionWidth / 2, y);
    if (mpRerollButton) {
        mpRerollButton->setPosition(mPopupSize.width / 2 + group / 2 - buttonWidth / 2, y);
        mpMenu->addChild(mpRerollButton);
    }

    // The popup is the table's data source, so the cell, row and inner sizes used by the callbacks
    // have to be set before this point.
    mpTable = kiln::extension::TableView::create(this, kiln::Size(mInnerSize.width - 4, 388));
    if (!mpTable)
        return false;
    mpTable->setPosition(16, 100);
    mpTable->setDelegate(this);
    mpTable->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(mpTable, 1);
    RefreshList();
    // Listening starts once the table exists and is filled, so a refresh event finds a complete
    // popup.
    StartListening();
    return true;
}

void TradeOffersPopup::ShowPopup(float duration)
{
    MWPopup::ShowPopup(duration);
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorials && !tutorials->wasTutorialPlayed(kTradePortTutorial))
        tutorials->playOrQueueTutorial(mpScene, kTradePortTutorial);
}

void TradeOffersPopup::SetTouchEnabled(bool enabled)
{
    // One switch for the menu and the table, so close and reroll are locked together with the list
    // while a purchase is under way.
    if (enabled == mbTouchEnabled)
        return;
    mbTouchEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (mpTable)
        mpTable->setTouchEnabled(enabled);
}

void TradeOffersPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventRefreshTradeOfferList);
}

bool TradeOffersPopup::HandleEvent(const ORVEvent* event)
{
    if (!event || event->GetType() != kORVEventRefreshTradeOfferList)
        return false;
    // The event carries a village id; refreshes of other villages' ports are ignored.
    const auto* data = event->GetDataAs<ORVEventData<int>>();
    if (!data || data->mValue != mpPort->GetVillageId())
        return false;
    // A newer refresh replaces one still waiting. If an offer runs out and the player buys another
    // within the 1.15 seconds, the wait is dropped and the list is refreshed once, at once.
    stopActionByTag(kRefreshActionTag);
    const float delay = mbRefreshAtOnce ? 0.0f : kRefreshDelay;
    // The flag counts for one refresh only; the next one waits again unless a purchase or reroll
    // sets it anew.
    mbRefreshAtOnce = false;
    kiln::Action* refresh = kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([this] {
        const float animation = RefreshList();
        // Touches come back only after the rows have come to rest, so a tap cannot land on a row
        // that is still moving. This is what ends the lock set in tableCellTouched().
        if (animation > 0)
            runAction(kiln::Sequence::create(kiln::DelayTime::create(animation),
                                             kiln::CallFunc::create([this] { SetTouchEnabled(true); })));
        else
            SetTouchEnabled(true);
    }));
    refresh->setTag(kRefreshActionTag);
    runAction(refresh);
    return false;
}

bool TradeOffersPopup::CanAfford(const TradeOfferDefinition* offer) const
{
    // Both the button's style and the check on a tap go through here, so they follow the same rule
    // and the same resource map.
    return TradePort::CanPay(mpVillageResources, offer);
}

float TradeOffersPopup::GetRemainingTime(const TradeOfferDefinition* offer) const
{
    if (!offer)
        return 0;
    // The timer is looked up by village and offer together, so the same offer in two villages has
    // separate countdowns.
    const uint64_t tag = TradePort::OfferTag(mpPort->GetVillageId(), offer->Id);
    const TimeManager* time = TimeManager::getInstance();
    if (time && time->IsEventRunning(tag))
        return time->GetRemainingTime(tag);
    // An offer with no running timer shows its full duration.
    return static_cast<float>(offer->Duration);
}

// Announces the purchase without checking or taking the price. The touch path checks CanAfford()
// first; another caller has to do so itself.
void TradeOffersPopup::BuyOffer(TradeOfferCell* row)
{
    if (!row || !row->GetOffer())
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kTradeBuySound);
    dispatchEvent(new ORVEvent("Buy trade offer", kORVEventBuyTradeOffer,
                               new TradeOfferData(mpPort->GetVillageId(), row->GetOffer())));
}

void TradeOffersPopup::RerollOffers()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!definitions || !profile)
        return;
    const int price = definitions->skip_trade_offer_price;
    const int currency = definitions->skip_trade_offer_currency;
    // A balance equal to the price is enough. When it is short, nothing is spent or sent and the
    // running scene offers more of the currency.
    if (profile->GetCurrencyAmount(currency) < price) {
        if (auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
            scene->ShowPopupForMoreCurrency(currency, "Trade port");
        return;
    }
    profile->SpendCurrency(currency, price, "Trade port");
    // Set before the event goes out, because the refresh may arrive while the dispatch is still
    // running and HandleEvent() reads the flag then.
    mbRefreshAtOnce = true;
    dispatchEvent(new ORVEvent("Reroll all trade offers", kORVEventRerollAllTradeOffers,
                               new ORVEventData<int>(mpPort->GetVillageId())));
    // Only reporting follows; the reroll has already been paid and sent.
    if (!Fuseboxx::IsEnabled())
        return;
    // The currency slots: runes, coins, influence.
    auto spent = [&] {
        // The slots are not in the order of the currency ids: 10 of currency 2 gives {10, 0, 0},
        // 10 of currency 1 gives {0, 10, 0}. Each call makes a new object, so the two log entries
        // do not share one.
        return new FuseboxxCurrencyData({currency == 2 ? price : 0, currency == 1 ? price : 0, currency == 3 ? price : 0});
    };
    FuseboxxHelper::Log("Trade offer redraw", "Local level", kTradeRerollAnalyticsType, spent(),
                        static_cast<float>(profile->GetLocalLevel()));
    if (const VillageDefinition* village = profile->CurrentVillageDefinition) {
        // Tested from the highest down, so a village with both 198 and 200 reports 3. With none of
        // the three it reports 0.
        int tier = 0;
        if (village->GetEntityCount(200) > 0)
            tier = 3;
        else if (village->GetEntityCount(199) > 0)
            tier = 2;
        else if (village->GetEntityCount(198) > 0)
            tier = 1;
        FuseboxxHelper::Log("Trade offer redraw", "Tier", kTradeRerollAnalyticsType, spent(), static_cast<float>(tier));
    }
}

void TradeOffersPopup::ReloadKeepingOffset()
{
    // The scroll position is read before the reload and put back without animation, so the list
    // stays where the player left it.
    const kiln::Vec2 offset = mpTable->getContentOffset();
    mpTable->reloadData();
    mpTable->setContentOffset(offset, false);
}

// Sorts the shown rows into those whose offer remains and those whose offer is gone. With none
// gone it reloads without animation. Otherwise the gone rows slide out to the right, the table is
// reloaded, the remaining offers glide to their new places and new ones come in from the left. For
// A, B, C turning into A, C, D, row 1 now shows C: it starts at C's old y of 226 and glides to
// 113, while row 2 brings in D.
float TradeOffersPopup::RefreshList()
{
    if (!mpTable)
        return 0;
    const std::vector<TradeOfferDefinition*>& offers = mpPort->GetCurrentOffers();
    // Positions are remembered by offer, not by row, because the reload gives the rows other
    // offers.
    std::map<TradeOfferDefinition*, kiln::Vec2> kept;
    std::vector<TradeOfferCell*> gone;
    for (TradeOfferCell* row : GetShownRows()) {
        if (std::find(offers.begin(), offers.end(), row->GetOffer()) != offers.end())
            kept.emplace(row->GetOffer(), row->getPosition());
        else
            gone.push_back(row);
    }
    if (gone.empty()) {
        ReloadKeepingOffset();
        return 0;
    }
    for (TradeOfferCell* row : gone)
        row->runAction(kiln::EaseSineOut::create(kiln::MoveBy::create(kSlideTime, kiln::Vec2(mRowSize.width, 0))));
    // The map is captured by value, since this runs after the function has returned.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kSlideTime), kiln::CallFunc::create([this, kept] {
        ReloadKeepingOffset();
        for (TradeOfferCell* row : GetShownRows()) {
            // Ends the slide-out before the row gets a new move, so the two do not pull it in
            // different directions. The timer's colour change runs on the timer node and is not
            // affected.
            row->stopAllActions();
            // The reload has put the row at its final place, so that is read as the target before
            // the row is moved back to its starting point.
            const kiln::Vec2 target = row->getPosition();
            const auto before = kept.find(row->GetOffer());
            if (before != kept.end()) {
                row->setPosition(before->second);
                row->runAction(kiln::EaseSineInOut::create(kiln::MoveTo::create(kSlideTime, target)));
            } else {
                row->setPosition(target - kiln::Vec2(mRowSize.width, 0));
                // New rows wait one slide time, until the remaining ones have made room.
                row->runAction(kiln::Sequence::create(
                    kiln::DelayTime::create(kSlideTime),
                    kiln::EaseSineIn::create(kiln::MoveBy::create(kSlideTime, kiln::Vec2(mRowSize.width, 0)))));
            }
        }
    })));
    // Three phases of 0.35 seconds, out, shift and in, make 1.05.
    return kSlideTime * 3;
}

std::vector<TradeOfferCell*> TradeOffersPopup::GetShownRows() const
{
    std::vector<TradeOfferCell*> shown;
    const size_t count = mpPort->GetCurrentOffers().size();
    // Bounded by both counts: the pool may be larger than the list after it shrank, or smaller
    // before the table has been filled.
    for (size_t j = 0; j < count && j < mRows.size(); ++j)
        if (mRows[j]->getParent())
            shown.push_back(mRows[j]);
    return shown;
}

kiln::Size TradeOffersPopup::cellSizeForTable(kiln::extension::TableView*)
{
    // The one cell is as tall as all rows together: three offers at 113 make 339.
    return kiln::Size(mRowSize.width, mRowSize.height * static_cast<float>(mpPort->GetCurrentOffers().size()));
}

kiln::Size TradeOffersPopup::tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t)
{
    return cellSizeForTable(table);
}

ssize_t TradeOffersPopup::numberOfCellsInTableView(kiln::extension::TableView*)
{
    // The list is a single cell with the rows as its children, which lets RefreshList() move each
    // row freely inside it.
    return 1;
}

kiln::extension::TableViewCell* TradeOffersPopup::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* container = table->dequeueCell();
    if (!container) {
        container = kiln::extension::TableViewCell::create();
        container->setContentSize(cellSizeForTable(table));
    }
    const std::vector<TradeOfferDefinition*>& offers = mpPort->GetCurrentOffers();
    // Surplus rows only leave the table; they stay in mRows and are used again when the list
    // grows.
    for (size_t j = offers.size(); j < mRows.size(); ++j)
        if (mRows[j]->getParent())
            mRows[j]->removeFromParent();
    for (size_t j = 0; j < offers.size(); ++j) {
        if (j >= mRows.size()) {
            TradeOfferCell* row = TradeOfferCell::create(mCellSize, mpVillageResources);
            if (!row)
                break;
            // The pool's own reference. Without it a row would be destroyed as soon as it is taken
            // out of its parent.
            row->retain();
            mRows.push_back(row);
        }
        TradeOfferCell* row = mRows[j];
        row->setAnchorPoint(kiln::Vec2::ZERO);
        row->setPosition((mInnerSize.width - mCellSize.width) * 0.5f, static_cast<float>(j) * mRowSize.height);
        row->setIdx(static_cast<ssize_t>(j));
        // A row already in this container keeps its place and its tag, which depend only on j. A
        // row in another container must leave it first, as a node can have only one parent.
        if (row->getParent() != container) {
            if (row->getParent())
                row->removeFromParent();
            // RowsOf() finds the rows by this tag, 111 for the first, 112 for the second.
            // kRefreshActionTag is also 112 but is an action's tag, which is looked up separately
            // from those of children.
            container->addChild(row, static_cast<int>(idx), kFirstRowTag + static_cast<int>(j));
        }
        // Runs on every reload, also for rows that stay, because the offer at index j, the
        // resources and the remaining time may all have changed.
        row->Setup(offers[j], CanAfford(offers[j]), GetRemainingTime(offers[j]));
    }
    // A reused container still has the height of the previous list.
    container->setContentSize(cellSizeForTable(table));
    container->setIdx(idx);
    container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return container;
}

std::vector<TradeOfferCell*> TradeOffersPopup::RowsOf(kiln::extension::TableViewCell* cell) const
{
    std::vector<TradeOfferCell*> rows;
    if (!cell)
        return rows;
    const int count = static_cast<int>(mpPort->GetCurrentOffers().size());
    // A tag without a row gives null, which the cast passes on, so missing rows are skipped.
    for (int j = 0; j < count; ++j)
        if (auto* row = dynamic_cast<TradeOfferCell*>(cell->getChildByTag(kFirstRowTag + j)))
            rows.push_back(row);
    return rows;
}

void TradeOffersPopup::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                        kiln::Vec2 touchInCell)
{
    if (!cell || !mbTouchEnabled)
        return;
    // The table reports the touch in the cell's space, while the rows test world points.
    const kiln::Vec2 world = cell->convertToWorldSpace(touchInCell);
    for (TradeOfferCell* row : RowsOf(cell)) {
        // Affordability is checked again here because the resources may have changed since the row
        // was last set up and its button coloured.
        if (!row->IsTouchOnBuyButton(world) || !row->GetOffer() || !CanAfford(row->GetOffer()))
            continue;
        // Touches are locked and the flag is set before the event goes out, as the refresh could
        // come during the dispatch and would then need both.
        SetTouchEnabled(false);
        mbRefreshAtOnce = true;
        BuyOffer(row);
        // One purchase per touch: the list changes under it.
        return;
    }
}

void TradeOffersPopup::tableCellHighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                          kiln::Vec2 touchInCell)
{
    if (!cell)
        return;
    const kiln::Vec2 world = cell->convertToWorldSpace(touchInCell);
    // Stops at the first row that takes the touch, so at most one button shrinks per call.
    for (TradeOfferCell* row : RowsOf(cell))
        if (row->HighlightBuyButton(world))
            return;
}

void TradeOffersPopup::tableCellUnhighlight(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                            kiln::Vec2 touchInCell)
{
    if (!cell)
        return;
    const kiln::Vec2 world = cell->convertToWorldSpace(touchInCell);
    // Each row passed on the way gets its button back to full size, up to and including the one
    // under the touch. The touch lock is not consulted, so this also works while a purchase is
    // under way.
    for (TradeOfferCell* row : RowsOf(cell))
        if (row->UnhighlightBuyButton(world))
            return;
}
