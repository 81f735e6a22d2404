/*
 * Lays out the page of generic challenges: a title, a scrolling table of rows, and below it a hint
 * with buttons to replace the challenges or buy more. CollectRows takes a sorted snapshot of the
 * challenges from the hub, and the table draws its rows from that snapshot, so it has to be
 * collected before each reload that should show new data. The refresh event runs the whole path
 * again: collect, reload, restore the scroll position, then RefreshSkipArea. That last step picks
 * the hint and the visible buttons, and makes the table shorter or taller to fit. The button
 * handlers change no rows themselves; they dispatch events.
 */
#include "Challenges/GenericChallengesTab.h"

#include <algorithm>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/VillageChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

// Serves both as the lower edge of the table at its full height and as the centre line of the band
// drawn over that edge.
constexpr float kGenericTabBottom = 93;
// The height the table gives up while the buy-more button is visible. It is taken and given back
// in equal amounts, so the two calls must stay paired.
constexpr float kGenericTabBuyMoreShift = 75;
// The page's left edge lies under the book's spine: a hint centred on the
// page keeps this far from both of its sides.
constexpr float kGenericTabHintMargin = 40;
// Where the paper starts past the spine, and the room the rows keep from the
// page's right edge: a row wider than the paper between is drawn smaller
// (its "Reward:" began under the binding).
constexpr float kGenericTabSpineClearance = 24;
constexpr float kGenericTabRightMargin = 4;
// The hint's lines: two fit the skip area's band below the buy-more button.
constexpr int kGenericTabHintLines = 2;
// FitHint stops at this scale even if the text still does not fit.
constexpr float kGenericTabSmallestHint = 0.5f;

// The widest of the words of the text, in the label's font.
float genericTabWidestWord(const std::string& text, FontConfigType font)
{
    float widest = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find_first_of(" \n", from);
        if (to == std::string::npos)
            to = text.size();
        // Two separators in a row give an empty word, which is skipped. For "ab  cd" the words
        // start at 0 and 4, and the empty one at 3 is passed over.
        if (to > from)
            if (kiln::Label* word = CreateKitLabel(text.substr(from, to - from), font, 0, 0))
                widest = std::max(widest, word->getContentSize().width);
        from = to + 1;
    }
    return widest;
}

// Null when there is no running scene or it is of another type, so callers have to check before
// showing a popup.
MWScene* genericTabScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return dynamic_cast<MWScene*>(director ? director->getRunningScene() : nullptr);
}

} // namespace

GenericChallengesTab* GenericChallengesTab::create(VillageDefinition* village, float width, float height)
{
    auto* tab = new GenericChallengesTab();
    if (!tab->init(village, width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

GenericChallengesTab::~GenericChallengesTab()
{
    // Undoes the registration from RegisterEventTypes, so that no refresh event is delivered to a
    // destroyed tab.
    removeEventListenerFromAllTypes(this);
}

bool GenericChallengesTab::init(VillageDefinition* village, float width, float height)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(width, height));
    // Set before CollectRows runs, because numberOfCellsInTableView reports no rows while the
    // village is null.
    mpVillage = village;
    if (kiln::Sprite* band = kiln::Sprite::createWithSpriteFrameName("challenge_change_bg_01.png")) {
        band->setPosition(width / 2, kGenericTabBottom);
        addChild(band, 5);
    }
    if (kiln::Label* title = CreateKitLabel(KitText("alm_challenges"), kFontConfig24Bold, 1, 0)) {
        title->setColor(kiln::Color3B(97, 62, 34));
        title->setPosition(width / 2, height - 42);
        addChild(title);
        const float half = title->getContentSize().width / 2;
        // The same picture is used on both sides, mirrored on the right. Each is anchored at the
        // edge facing the title, which leaves a gap of 10 whatever the width of the translated
        // text.
        for (bool right : {false, true})
            if (kiln::Sprite* decoration = kiln::Sprite::createWithSpriteFrameName("text_decoration.png")) {
                decoration->setFlippedX(right);
                decoration->setAnchorPoint(kiln::Vec2(right ? 0.0f : 1.0f, 0.5f));
                decoration->setPosition(right ? width / 2 + half + 10 : width / 2 - half - 10, height - 42);
                addChild(decoration, 0);
            }
    }
    CollectRows();
    // Leaves 70 for the title above and the band below: a page 600 high gets a table of 437. It is
    // set before the table exists because tableCellAtIndex measures its rows against it.
    mViewSize = kiln::Size(width, height - 70 - kGenericTabBottom);
    mpTableView = kiln::extension::TableView::create(this, mViewSize);
    mpTableView->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTableView->setPosition(0, kGenericTabBottom);
    addChild(mpTableView, 2);
    mpTableView->reloadData();

    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpMenu->setPosition(kiln::Vec2::ZERO);
    addChild(mpMenu, 10);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int price = definitions ? definitions->challenge_reroll_price : 0;
    const int currency = definitions ? definitions->challenge_reroll_currency : CurrencyRunes;
    mpSkipButton = MWButton::createWithNodes(1, CreateAmountWithCurrencyIcon(price, currency),
                                             CreateAmountWithCurrencyIcon(price, currency),
                                             [this](kiln::Ref* sender) { OnSkipChallengesClicked(sender); }, 0);
    if (mpSkipButton) {
        mpSkipButton->SetPadding(15);
        mpSkipButton->setPosition(width / 2, 53);
        mpMenu->addChild(mpSkipButton);
    }
    const std::string buyMore = KitText("buy_more_button");
    mpBuyMoreButton = MWButton::create(2, nullptr, buyMore.c_str(),
                                       [this](kiln::Ref* sender) { OnBuyMoreClicked(sender); }, 0);
    if (mpBuyMoreButton) {
        mpBuyMoreButton->setPosition(width / 2, 53 + 80);
        // Starts hidden to match the table's full height. RefreshSkipArea takes this button's
        // visibility as the sign that the table has been shortened, so showing or hiding it
        // without ResizeTable would put the two out of step.
        mpBuyMoreButton->setVisible(false);
        mpBuyMoreButton->setEnabled(false);
        mpMenu->addChild(mpBuyMoreButton);
    }
    mpHintLabel = CreateKitLabel("", kFontConfig20, 0, 112);
    mpHintLabel->setColor(kiln::Color3B(98, 63, 35));
    mpHintLabel->setPosition(width / 2, 53);
    addChild(mpHintLabel, 9);
    RegisterEventTypes();
    // Has to come last, since it uses the table, both buttons and the hint label made above.
    RefreshSkipArea();
    return true;
}

void GenericChallengesTab::CollectRows()
{
    mvChallenges.clear();
    const ChallengeManager* hub = ChallengeManager::getInstance();
    const ssize_t count = numberOfCellsInTableView(nullptr);
    for (ssize_t i = 0; hub && i < count; ++i)
        if (ChallengeDefinition* challenge = hub->GetChallengeAt(static_cast<int>(i), ChallengeCategoryGeneric, -1))
            mvChallenges.push_back(challenge);
    // Completed challenges come first. The stable sort keeps the hub's order within both groups,
    // so rows do not swap places between reloads without a cause.
    std::stable_sort(mvChallenges.begin(), mvChallenges.end(),
                     [](const ChallengeDefinition* a, const ChallengeDefinition* b) { return a->completed && !b->completed; });
}

ssize_t GenericChallengesTab::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const ChallengeManager* hub = ChallengeManager::getInstance();
    // A village in a state above 2 shows no rows, even if the hub still has generic challenges.
    // The table argument is not used, which is why CollectRows may pass null.
    if (!mpVillage || mpVillage->GetVillageState() > 2 || !hub)
        return 0;
    return hub->GetChallengesCount(ChallengeCategoryGeneric, -1);
}

kiln::extension::TableViewCell* GenericChallengesTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* row = table->dequeueCell();
    // A reused row still carries the cell and perhaps the badge of another challenge, so it is
    // emptied before it is filled again.
    if (row)
        row->removeAllChildrenWithCleanup(true);
    else
        row = kiln::extension::TableViewCell::create();
    row->setIdx(idx);
    // Falling z-orders draw each row over the one below it: row 0 gets 0 and row 3 gets -3.
    row->setLocalZOrder(static_cast<int>(-idx));
    if (idx < 0 || static_cast<size_t>(idx) >= mvChallenges.size())
        return row;
    ChallengeDefinition* challenge = mvChallenges[static_cast<size_t>(idx)];
    // The tab keeps no pointer to its rows, so it needs no word of their
    // end; a row made this frame may outlive the tab in the release pool.
    GenericChallengeCell* cell = GenericChallengeCell::create(nullptr, kiln::Size(298, 160), challenge);
    if (!cell)
        return row;
    const kiln::Size size = cell->getContentSize();
    // Centred on the paper the spine leaves, smaller where the row is wider.
    const float room = mViewSize.width - kGenericTabSpineClearance - kGenericTabRightMargin;
    // In a view 300 wide the room is 300 - 24 - 4 = 272, so a cell 298 wide is drawn at about 0.91
    // and starts at x 24. In a view 400 wide it keeps its full size and starts at 61, which is 10
    // right of the plain centre because the two margins differ.
    const float scale = size.width > room && room > 0 ? room / size.width : 1.0f;
    const float left = std::max(mViewSize.width / 2 - size.width * scale / 2,
                                kGenericTabSpineClearance + (room - size.width * scale) / 2);
    cell->setScale(scale);
    cell->setAnchorPoint(kiln::Vec2::ZERO);
    // The vertical middle of the cell stays at 80 whatever its scale.
    cell->setPosition(left, 80 - size.height * scale / 2);
    row->addChild(cell, 0, kCellTag);
    const Profile* profile = Profile::getInstance();
    // The kind 2 and the village -1 have to match the call in tableCellTouched, which clears the
    // mark that is looked up here.
    if (profile && profile->IsNewlyUnlockedObject(2, challenge->id, -1))
        if (kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png")) {
            badge->setPosition(0.05f * size.width + badge->getContentSize().width / 2, 0.9f * size.height);
            badge->runAction(CreateBreathingAction());
            row->addChild(badge, 1, kBadgeTag);
        }
    return row;
}

void GenericChallengesTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* row,
                                            kiln::Vec2)
{
    if (!row)
        return;
    if (kiln::Node* badge = row->getChildByTag(kBadgeTag))
        badge->removeFromParentAndCleanup(true);
    // An empty row has no cell under this tag and is passed over. The id is taken from the cell
    // itself rather than from the row's index, so it is the challenge the player actually sees.
    if (auto* cell = dynamic_cast<GenericChallengeCell*>(row->getChildByTag(kCellTag)))
        if (Profile* profile = Profile::getInstance(); profile && cell->GetChallenge())
            profile->RemoveNewlyUnlockedObject(2, cell->GetChallenge()->id, true, -1);
}

void GenericChallengesTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void GenericChallengesTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventRefreshGenericChallenges);
}

bool GenericChallengesTab::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() == kORVEventRefreshGenericChallenges)
        ReloadChallenges();
    // Returns false for the refresh event too, not just for events it ignores.
    return false;
}

void GenericChallengesTab::ReloadChallenges()
{
    if (!mpTableView)
        return;
    // Comes before reloadData, which asks for the rows and would otherwise draw the old snapshot.
    CollectRows();
    const float oldHeight = mpTableView->getContainer()->getContentSize().height;
    const kiln::Vec2 offset = mpTableView->getContentOffset();
    mpTableView->reloadData();
    const float newHeight = mpTableView->getContainer()->getContentSize().height;
    // The offset is measured from the bottom of the content, so a change in height would move what
    // the player sees. In a view 400 high, content of 800 at its top has offset -400; if it
    // shrinks to 640, adding 160 gives -240, which is the top again.
    mpTableView->setContentOffset(offset + kiln::Vec2(0, oldHeight - newHeight), false);
    RefreshSkipArea();
}

// Moves only the lower edge: the height grows by delta while the position drops by the same
// amount. With -75 the bottom goes from 93 to 168, which clears room for the buy-more button, and
// the top stays put.
void GenericChallengesTab::ResizeTable(float delta)
{
    if (!mpTableView)
        return;
    mViewSize.height += delta;
    mpTableView->setViewSize(mViewSize);
    mpTableView->setPositionY(mpTableView->getPositionY() - delta);
    mpTableView->reloadData();
}

void GenericChallengesTab::RefreshSkipArea()
{
    const float w = getContentSize().width;
    const ChallengeManager* hub = ChallengeManager::getInstance();
    const VillageChallengeManager* villages = hub ? hub->GetVillageManager() : nullptr;
    const bool claimable = hub && !hub->GetCompletedGenericChallenges().empty();
    const int queued = villages ? villages->GetGenericPoolCount() : 0;
    // Asks the hub directly instead of using numberOfCellsInTableView, so challenges count here
    // even when the village's state hides their rows.
    const bool anyChallenges = queued > 0 || (hub && hub->GetChallengesCount(ChallengeCategoryGeneric, -1) > 0);
    const Profile* profile = Profile::getInstance();
    const bool runes = profile && profile->RunesUnlocked;
    const int state = mpVillage ? mpVillage->GetVillageState() : 0;
    bool showSkip = false;
    // The lower bound of 1 keeps a very narrow page from producing a negative number, which must
    // not be converted to unsigned.
    unsigned int lineWidth = static_cast<unsigned int>(std::max(1.0f, w - 2 * kGenericTabHintMargin));
    // Rewards waiting to be collected win over everything else, so the skip button stays hidden
    // until they are claimed. After that it needs both a queue to draw from and unlocked runes; if
    // either is missing, the hint only says that there is nothing to come.
    if (claimable) {
        mpHintKey = "t_collect_challenges";
    } else if (queued == 0 || !runes) {
        mpHintKey = anyChallenges && state != 3 && state != 4 ? "t_no_challenges_in_queue" : "t_no_challenges";
    } else {
        mpHintKey = "t_skip_challenges";
        lineWidth = 112;
        showSkip = true;
    }
    // Done before the hint is placed, because its position further down depends on the fitted
    // size.
    FitHint(KitText(mpHintKey), static_cast<float>(lineWidth));
    if (mpSkipButton)
        mpSkipButton->setVisible(showSkip);
    // Remembers whether the table is currently shortened, so each branch below resizes it only on
    // a real change and repeated refreshes do not add up.
    const bool buyMoreShown = mpBuyMoreButton && mpBuyMoreButton->isVisible();
    if (!showSkip) {
        mpHintLabel->setPositionX(w / 2);
        if (buyMoreShown) {
            mpBuyMoreButton->setVisible(false);
            mpBuyMoreButton->setEnabled(false);
            ResizeTable(kGenericTabBuyMoreShift);
        }
        return;
    }
    if (mpSkipButton)
        mpSkipButton->setPositionX(w / 2 + mpSkipButton->getContentSize().width / 2 + 5);
    // Hint and button meet around the middle of the page, each 5 away from it. The bounding box is
    // used because, unlike the content size, it includes the scale set by FitHint.
    mpHintLabel->setPositionX(w / 2 - mpHintLabel->getBoundingBox().size.width / 2 - 5);
    // Once extra slots are owned the offer goes away and the table gets its height back.
    const bool bought = profile && profile->ExtraChallengeSlots != 0;
    if (!bought && mpBuyMoreButton && !buyMoreShown) {
        mpBuyMoreButton->setVisible(true);
        mpBuyMoreButton->setEnabled(true);
        ResizeTable(-kGenericTabBuyMoreShift);
    } else if (bought && buyMoreShown) {
        mpBuyMoreButton->setVisible(false);
        mpBuyMoreButton->setEnabled(false);
        ResizeTable(kGenericTabBuyMoreShift);
    }
}

void GenericChallengesTab::FitHint(const std::string& text, float width)
{
    // Whole words on at most two lines of the width: where a word or the
    // lines run longer, the hint is drawn smaller (a word wider than its
    // line was broken in two, and a third line ran off the band).
    mpHintLabel->setScale(1.0f);
    mpHintLabel->setString(text);
    const float widest = genericTabWidestWord(text, kFontConfig20);
    // Measures one line with a sample that has both a tall and a descending letter. If the label
    // cannot be made, the height is 0 and the check on the number of lines is passed.
    const kiln::Label* line = CreateKitLabel("Ag", kFontConfig20, 0, 0);
    const float lineHeight = line ? line->getContentSize().height : 0.0f;
    float scale = 1.0f;
    for (;;) {
        // The label is shrunk after wrapping, so the text may wrap at a wider line: at scale 0.5 a
        // width of 112 allows lines of 224.
        const float lineWidth = std::max(1.0f, width / scale);
        mpHintLabel->setMaxLineWidth(static_cast<unsigned int>(lineWidth));
        const bool wordsWhole = widest <= lineWidth;
        const bool linesFit = lineHeight <= 0 ||
                              mpHintLabel->getContentSize().height <= kGenericTabHintLines * lineHeight + 1;
        if ((wordsWhole && linesFit) || scale <= kGenericTabSmallestHint)
            break;
        // A word that is too wide sets the scale directly: a word of 140 in a width of 112 leads
        // to 0.8. The factor 0.95 makes sure the scale still falls if rounding leaves the word
        // slightly too wide. When only the number of lines is wrong, it falls by a tenth at a
        // time. Every pass therefore shrinks the scale until the text fits or the lower limit is
        // reached, so the loop ends.
        scale = std::max(kGenericTabSmallestHint, wordsWhole ? scale * 0.9f : std::min(scale * 0.95f, width / widest));
    }
    mpHintLabel->setScale(scale);
}

void GenericChallengesTab::OnSkipChallengesClicked(kiln::Ref*)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!definitions || !profile)
        return;
    const int price = definitions->challenge_reroll_price;
    const int currency = definitions->challenge_reroll_currency;
    MWScene* scene = genericTabScene();
    const int balance = profile->GetCurrencyAmount(currency);
    // Only runes and gold can be charged below, so any other currency ends in the popup even if
    // the balance would cover the price.
    if ((currency != CurrencyRunes && currency != CurrencyGold) || balance < price) {
        if (scene)
            scene->ShowPopupForMoreCurrency(currency, "skip challenges");
        return;
    }
    if (currency == CurrencyRunes)
        profile->AddRunes(-price, "skip challenges");
    else
        profile->AddGold(-price, "skip challenges");
    const ChallengeManager* hub = ChallengeManager::getInstance();
    // Counted before the event goes out, since the reroll may change the number. The balance in
    // the log entry below is likewise the one from before the payment.
    const int replaced = hub ? hub->GetChallengesCount(ChallengeCategoryGeneric, -1) : 0;
    dispatchEvent(new ORVEvent("RerollAllGenericChallenges", kORVEventRerollAllGenericChallenges));
    TopBar* bar = TopBar::GetCurrent();
    if (currency == CurrencyRunes) {
        if (bar)
            bar->Refresh(TopBar::kRunesElement, true);
        FuseboxxHelper::Log("Challenge redraw", "Village ID", std::to_string(profile->CurrentVillage), 29,
                            new FuseboxxChallengesRedrawData{price, replaced, balance, profile->Level});
    } else if (bar) {
        bar->Refresh(TopBar::kCoinsElement, true);
    }
}

void GenericChallengesTab::OnBuyMoreClicked(kiln::Ref*)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    InAppDefinition* offer = definitions ? definitions->GetActiveInAppDefinition(23) : nullptr;
    // Falls back to 34 when offer 23 is absent or disabled, or when there are no definitions.
    // Nothing is bought here: the id only travels with the event.
    const int id = offer && offer->IsEnabled() ? 23 : 34;
    dispatchEvent(new ORVEvent("show in app popup", kORVEventBuyMoreButtonPressed, new ActionIntStringData(id, "almanac")));
}
