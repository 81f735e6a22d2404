/*
 * Shows a kingdom on one page, either the player's own or a friend's, with mpFriendData deciding
 * between them: null means the player. The init methods create the nodes first, and
 * RefreshStatistics then fills in the texts and stacks the nodes from top to bottom, each measured
 * from the one above. The player's page runs RefreshStatistics again when a badge reward is
 * collected or the coat of arms popup closes. It also has the paint button and a touch listener,
 * both of which open that popup.
 */
#include "Almanac/KingdomDescriptionTab.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <climits>

#include "Audio/AudioManager.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/KingdomLevelDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Server/ServerUserKingdomData.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWPopup.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"
#include "kiln/extensions/ScrollView.h"

namespace {

const kiln::Color3B kKingdomPageInk(97, 62, 34);
constexpr float kKingdomPageW = KingdomDescriptionTab::kWidth;
constexpr float kKingdomPageH = KingdomDescriptionTab::kHeight;
// The page's left edge lies under the book's spine: the statistics start
// past the binding and keep a margin from the frame on the right (the
// book's frame covers the page's last dozen points).
constexpr float kStatsLeft = 48;
constexpr float kStatsRight = 24;
// The page's width less 72 points; it is both the wrapping width of the text and the scroll view's
// first width.
constexpr float kStatsWidth = kKingdomPageW - kStatsLeft - kStatsRight;
// Room kept between the paint button and the statistics below it.
constexpr float kStatsBelowButton = 6;
// The statistics' list begins this far above the page's foot.
constexpr float kStatsBottom = 10;
// Room kept between the rank's line and the paint button beside it.
constexpr float kTitleBesideButton = 4;

// Falls back to an empty label when the kit gives none, because the callers use the result without
// a null check.
kiln::Label* kingdomPageLabel(const std::string& text, FontConfigType font, kiln::Color3B colour, kiln::Vec2 anchor)
{
    kiln::Label* label = CreateKitLabel(text, font, 0, 0);
    if (!label)
        label = kiln::Label::create();
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    return label;
}

// Measures as drawn, with the node's scale. A null node counts as 0, so the layout can ask about a
// part that was not created.
float kingdomPageHeight(const kiln::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

float kingdomPageWidth(const kiln::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

// The node's lowest y in its parent's space.
float kingdomPageBottom(const kiln::Node* node)
{
    // The anchor's share of the height lies below the position: a node at y 100, anchored at 0.5
    // and 40 high, has its bottom at 80.
    return node ? node->getPositionY() - node->getAnchorPoint().y * kingdomPageHeight(node) : 0.0f;
}

std::string kingdomPageText(const char* key)
{
    return KitText(key);
}

// The statistics' common part: "stats_kingdom_01" V1 ... V7 "stats_kingdom_08",
// one blank between each piece. Each piece after a number takes the form the
// language gives that number ("1 building in 1 village"). A count left out
// (one a friend's record does not carry) shows as "?", followed by the
// general form.
std::string kingdomStatisticsText(const std::optional<int> (&values)[7])
{
    std::string text = kingdomPageText("stats_kingdom_01");
    for (int i = 0; i < 7; ++i) {
        char key[24];
        // The text after value i has the number i + 2, so the seven values use the keys 02 to 08.
        // A key takes 17 bytes with its terminator, within the 24 reserved.
        std::snprintf(key, sizeof key, "stats_kingdom_%02d", i + 2);
        if (values[i])
            text += " " + std::to_string(*values[i]) + " " + KitTextForCount(key, *values[i]);
        else
            text += " ? " + kingdomPageText(key);
    }
    return text;
}

} // namespace

// Leaves mpFriendData null, which the later methods read as the player's own page.
KingdomDescriptionTab* KingdomDescriptionTab::create()
{
    auto* page = new KingdomDescriptionTab();
    if (!page->initForPlayer()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

KingdomDescriptionTab* KingdomDescriptionTab::createForFriend(ServerUserKingdomData* friendData)
{
    // A null record has to be refused here: the page would otherwise count as the player's, and
    // the friend's header methods dereference the record unchecked.
    if (!friendData)
        return nullptr;
    auto* page = new KingdomDescriptionTab();
    if (!page->initForFriend(friendData)) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

KingdomDescriptionTab::~KingdomDescriptionTab()
{
    // The listener's callback holds a bare pointer to this page, so it must not stay registered
    // after the page is gone.
    if (mpTouchListener)
        if (kiln::Director* director = kiln::Director::getInstance())
            if (kiln::EventDispatcher* dispatcher = director->getEventDispatcher())
                dispatcher->removeEventListener(mpTouchListener);
}

bool KingdomDescriptionTab::initForPlayer()
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(kKingdomPageW, kKingdomPageH));
    CreateBadgeHeader();
    CreateCoatOfArms();
    CreateTextLabels();
    // Comes after the Create methods, since it writes to their labels without checking them and
    // gives the nodes their final places.
    RefreshStatistics();
    RegisterEventTypes();
    // A tap on the coat opens the popup as the paint button does; the touch
    // goes on to the book and the button's menu.
    mpTouchListener = kiln::EventListenerTouchOneByOne::create();
    // Swallowing concerns claimed touches, and onTouchBegan returns false on each path, so this
    // setting holds nothing back from the other listeners.
    mpTouchListener->setSwallowTouches(true);
    mpTouchListener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) {
        return onTouchBegan(touch, event);
    };
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mpTouchListener, this);
    return true;
}

bool KingdomDescriptionTab::initForFriend(ServerUserKingdomData* friendData)
{
    if (!kiln::Node::init())
        return false;
    // Must be set before the Create calls, which read the record or choose the friend's variant by
    // it. The page keeps the bare pointer and does not delete it; RefreshStatistics reads it
    // again, so the record has to live as long as the page may be refreshed.
    mpFriendData = friendData;
    setContentSize(kiln::Size(kKingdomPageW, kKingdomPageH));
    CreateFriendNameHeader();
    CreateFriendLevelRow();
    CreateCoatOfArms();
    CreateTextLabels();
    RefreshStatistics();
    return true;
}

// Called from initForPlayer alone; a friend's page does not follow these events.
void KingdomDescriptionTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventBadgeRewardCollected);
    addEventListener(this, kORVEventPopupClosed);
}

// Returns false in all cases, also after acting on the event.
bool KingdomDescriptionTab::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    if (event->GetType() == kORVEventBadgeRewardCollected) {
        RefreshStatistics();
    } else if (event->GetType() == kORVEventPopupClosed) {
        // A popup's closing matters only when it was the coat of arms popup, where the crest may
        // have changed. Any other popup, or an event without the expected data, is ignored.
        auto* data = dynamic_cast<const ORVEventData<MWPopup*>*>(event->GetData());
        if (data && data->GetValue() && data->GetValue()->GetPopupType() == CoatOfArmsPopup::kPopupType)
            RefreshStatistics();
    }
    return false;
}

// The two number labels start empty. Their widths depend on the numbers, so RefreshStatistics sets
// the strings, the places in the row and the header's size.
void KingdomDescriptionTab::CreateBadgeHeader()
{
    mpBadgeTitleLabel =
        kingdomPageLabel(kingdomPageText("stats_kingdom_total"), kFontConfig24Bold, kKingdomPageInk, {0, 0.5f});
    mpBadgeCountLabel = kingdomPageLabel("", kFontConfig30Bold, kiln::Color3B(150, 165, 21), {0, 0.5f});
    mpBadgeTotalLabel = kingdomPageLabel("", kFontConfig24Bold, kiln::Color3B(163, 136, 109), {0, 0.5f});
    mpBadgeHeader = kiln::Node::create();
    mpBadgeHeader->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpBadgeHeader->setPosition(kKingdomPageW / 2, kKingdomPageH - 16);
    mpBadgeHeader->addChild(mpBadgeTitleLabel, 0);
    mpBadgeHeader->addChild(mpBadgeCountLabel, 1);
    mpBadgeHeader->addChild(mpBadgeTotalLabel, 1);
    addChild(mpBadgeHeader);
}

void KingdomDescriptionTab::CreateFriendNameHeader()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const KingdomLevelDefinition* level =
        definitions ? definitions->GetKingdomLevelDefinition(mpFriendData->KingdomLevel) : nullptr;
    // Stays empty when the level has no definition or there are no texts; the title line is then
    // blank and the name still appears.
    std::string ruler;
    if (level)
        if (LocalisationManager* texts = LocalisationManager::getInstance()) {
            std::string key = level->Text2;
            // Both forms come from the same key: the main text for a male ruler, the alternative
            // text otherwise.
            ruler = mpFriendData->IsMale ? texts->GetMainText(key) : texts->GetAlternativeText(key);
        }
    auto centred = [](kiln::Label* label) {
        label->setAlignment(kiln::TextHAlignment::CENTER);
        return label;
    };
    kiln::Label* title = centred(kingdomPageLabel(ruler, kFontConfig30Bold, kKingdomPageInk, {0.5f, 0}));
    kiln::Label* name = centred(kingdomPageLabel(mpFriendData->Name, kFontConfig30Bold, kKingdomPageInk, {0.5f, 0}));
    // A blank line at the foot of the header. It keeps room below the name, into which
    // RefreshStatistics lets the level row reach by 10 points.
    kiln::Label* spacer = centred(kingdomPageLabel(" ", kFontConfig30Bold, kKingdomPageInk, {0.5f, 0}));
    // The name comes from the friend's record and may be of any length, so it is fitted to the
    // page less 20 points before the widths are compared.
    ScaleNodeToFit(name, kiln::Size(kKingdomPageW - 20, 100));
    const float width = std::max({kingdomPageWidth(title), kingdomPageWidth(name), kingdomPageWidth(spacer)});
    // Lines are set at 0.8 of their height, so they overlap a little. With three unscaled lines of
    // 40 the spacer stands at 0, the name at 32 and the title at 64, and the title's top gives the
    // header's height of 104.
    const float height = 0.8f * kingdomPageHeight(title) + 0.8f * kingdomPageHeight(name) + kingdomPageHeight(title);
    spacer->setPosition(width / 2, 0);
    name->setPosition(width / 2, kingdomPageBottom(spacer) + 0.8f * kingdomPageHeight(spacer));
    title->setPosition(width / 2, kingdomPageBottom(name) + 0.8f * name->getContentSize().height);
    mpNameHeader = kiln::Node::create();
    mpNameHeader->setContentSize(kiln::Size(width, height));
    mpNameHeader->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpNameHeader->addChild(title);
    mpNameHeader->addChild(name);
    mpNameHeader->addChild(spacer);
    addChild(mpNameHeader);
}

void KingdomDescriptionTab::CreateFriendLevelRow()
{
    kiln::Sprite* star = kiln::Sprite::createWithSpriteFrameName("exp_bar_star.png");
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    if (!star || !left || !right)
        return;
    star->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    star->setScale(0.83f);
    const int level = mpFriendData->Level;
    // A level of three digits takes the smaller font: 99 is still drawn at 30, 100 at 24.
    mpLevelLabel = kingdomPageLabel(std::to_string(level), level > 99 ? kFontConfig24Bold : kFontConfig30Bold,
                                    kiln::Color3B::WHITE, {0.5f, 0.5f});
    mpLevelLabel->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
    const kiln::Size starSize = star->getContentSize();
    mpLevelLabel->setPosition(starSize.width / 2, starSize.height / 2 + 2);
    // As the star's child, the number is placed in the star's unscaled space and shrinks with it
    // to 0.83.
    star->addChild(mpLevelLabel);
    left->setAnchorPoint(kiln::Vec2(0, 0.5f));
    // One picture serves both sides; the left one is mirrored.
    left->setFlippedX(true);
    right->setAnchorPoint(kiln::Vec2(0, 0.5f));
    const float decoration = left->getContentSize().width;
    const float starScaled = starSize.width * 0.83f;
    const float h = std::max(starSize.height * 0.83f, left->getContentSize().height);
    // The three parts touch without gaps. With decorations 50 wide and a scaled star of 60, the
    // left one starts at 0, the star's centre is at 80, the right one starts at 110 and the row is
    // 160 wide.
    left->setPosition(0, h / 2);
    star->setPosition(left->getPositionX() + decoration + starScaled / 2, h / 2);
    right->setPosition(star->getPositionX() + starScaled / 2, h / 2);
    mpLevelRow = kiln::Node::create();
    mpLevelRow->setContentSize(kiln::Size(starScaled + 2 * decoration, h));
    mpLevelRow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpLevelRow->addChild(left, 1);
    mpLevelRow->addChild(star, 2);
    mpLevelRow->addChild(right, 1);
    addChild(mpLevelRow);
}

void KingdomDescriptionTab::CreateCoatOfArms()
{
    // A friend's record may be short or name a level we do not know: the
    // coat then falls back to the plain one (see CoatOfArms).
    mpCoatOfArms = mpFriendData
                       ? CoatOfArms::createFromDescription(mpFriendData->KingdomLevel, mpFriendData->CrestDescription, false)
                       : CoatOfArms::createForPlayer(false);
    if (mpCoatOfArms) {
        mpCoatOfArms->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // A provisional height: RefreshStatistics moves the coat once the parts above it can be
        // measured.
        mpCoatOfArms->setPosition(kKingdomPageW / 2, 440);
        addChild(mpCoatOfArms);
    }
    // A friend's crest cannot be painted, so that page has no menu. Later methods therefore test
    // mpMenu before they look for the button.
    if (mpFriendData)
        return;
    mpMenu = kiln::Menu::create();
    kiln::Sprite* normal = kiln::Sprite::createWithSpriteFrameName("coat_paint_button.png");
    kiln::Sprite* selected = kiln::Sprite::createWithSpriteFrameName("coat_paint_button.png");
    if (normal && selected) {
        // The pressed state is the same picture at 0.9 of its size.
        selected->setScale(0.9f);
        kiln::MenuItemSprite* paint = kiln::MenuItemSprite::create(
            normal, selected, [this](kiln::Ref* sender) { OnCoatPaintButton(sender); });
        // No member points to the button; RefreshStatistics and SetRankTitle find it in the menu
        // by this tag.
        paint->setTag(kPaintButtonTag);
        mpMenu->addChild(paint);
    }
    mpMenu->setPosition(kKingdomPageW * 0.85f, 320);
    addChild(mpMenu);
}

// The owner's line exists on a friend's page only and the rank's line on the player's page only.
// RefreshStatistics branches on the same condition, so neither is touched while null.
void KingdomDescriptionTab::CreateTextLabels()
{
    if (mpFriendData) {
        mpOwnerLabel = kingdomPageLabel("", kFontConfig24Bold, kKingdomPageInk, {0.5f, 0.5f});
        addChild(mpOwnerLabel);
    }
    mpKingdomNameLabel = kingdomPageLabel("", kFontConfig30Bold, kKingdomPageInk, {0.5f, 0.5f});
    addChild(mpKingdomNameLabel);
    if (!mpFriendData) {
        mpKingdomTitleLabel = kingdomPageLabel("", kFontConfig24Bold, kKingdomPageInk, {0.5f, 0.5f});
        mpKingdomTitleLabel->setAlignment(kiln::TextHAlignment::CENTER);
        addChild(mpKingdomTitleLabel);
    }
    mpStatsLabel = kingdomPageLabel("", kFontConfig18, kKingdomPageInk, {0, 0});
    // The wrapping width must be set before the text is measured, as the text's height depends on
    // it.
    mpStatsLabel->setMaxLineWidth(static_cast<unsigned int>(kStatsWidth));
    // The view has no height yet; LayOutStatistics gives it one when the space left below the
    // other lines is known.
    mpStatsScrollView = kiln::extension::ScrollView::create(kiln::Size(kStatsWidth, 0), mpStatsLabel);
    mpStatsScrollView->setAnchorPoint(kiln::Vec2::ZERO);
    mpStatsScrollView->setPosition(kStatsLeft, kStatsBottom);
    mpStatsScrollView->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    addChild(mpStatsScrollView);
}

// Zero is a real count and is shown as such; a negative one becomes a question mark. A record with
// 12 buildings and -1 elsewhere shows 12 and six question marks, while one with -1 throughout
// gives an empty text.
std::string KingdomDescriptionTab::FriendStatisticsText(const ServerUserKingdomData& record)
{
    // A count the record does not carry stays at its -1.
    const int counts[7] = {record.BuildingsCount, record.VillagesCount, record.WorkersCount, record.GoldCount,
                           record.RunesCount,     record.ResourcesCount, record.ToolsCount};
    std::optional<int> values[7];
    for (int i = 0; i < 7; ++i)
        if (counts[i] >= 0)
            values[i] = counts[i];
    // A record that carries none of them says nothing of them.
    if (std::none_of(std::begin(values), std::end(values), [](const std::optional<int>& v) { return v.has_value(); }))
        return std::string();
    return kingdomStatisticsText(values);
}

// The seven values must stand in the same order as in FriendStatisticsText, because
// kingdomStatisticsText pairs them with the text keys by position. Without a profile the text is
// empty.
std::string KingdomDescriptionTab::PlayerStatisticsText()
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return std::string();
    // Every number is read before the text is put together.
    const std::optional<int> values[7] = {profile->ConstructionsInAllVillagesCount,
                                          profile->GetStartedVillagesCount(),
                                          profile->GetTotalWorkerCount(),
                                          profile->GetCurrencyAmount(1),
                                          profile->GetCurrencyAmount(2),
                                          profile->ResourcesCountInCurrentVillage,
                                          profile->GetTotalToolCount()};
    const int landPuzzles = profile->CountUnlockedPuzzlesOfKinds1To3();
    const int seaPuzzles = profile->CountUnlockedPuzzlesOfKind4();
    // The puzzle counts follow as a paragraph of their own, after a blank line. Only the player's
    // page has them.
    return kingdomStatisticsText(values) + " \n\n" + kingdomPageText("stats_kingdom_09") + " " +
           std::to_string(landPuzzles) + " " + KitTextForCount("stats_kingdom_10", landPuzzles) + " " +
           std::to_string(seaPuzzles) + " " + KitTextForCount("stats_kingdom_11", seaPuzzles);
}

// Can be run any number of times: it rewrites the strings and places of existing nodes instead of
// creating them anew. The order matters, since each part is placed by the bottom edge of the one
// above, which must have its new size and place by then.
void KingdomDescriptionTab::RefreshStatistics()
{
    if (mpBadgeHeader) {
        std::vector<AchievementDefinition*> badges;
        if (const AchievementManager* achievements = AchievementManager::getInstance())
            badges = achievements->GetAllBadges();
        // Counts the badges whose reward was collected, so one that is earned but not yet claimed
        // is not in the number.
        const auto taken = std::count_if(badges.begin(), badges.end(),
                                         [](const AchievementDefinition* badge) { return badge && badge->RewardTaken; });
        mpBadgeCountLabel->setString(std::to_string(taken));
        mpBadgeTotalLabel->setString("/" + std::to_string(badges.size()));
        const float title = kingdomPageWidth(mpBadgeTitleLabel);
        const float count = kingdomPageWidth(mpBadgeCountLabel);
        const float total = kingdomPageWidth(mpBadgeTotalLabel);
        const float h = std::max({kingdomPageHeight(mpBadgeTitleLabel), kingdomPageHeight(mpBadgeCountLabel),
                                  kingdomPageHeight(mpBadgeTotalLabel)});
        // The strings are set before this point because the row is built from their widths. With a
        // title of 100, a count of 20 and a total of 40, the count starts at 105, the total at
        // 125, and the row is 165 wide and stays centred on the page.
        mpBadgeHeader->setContentSize(kiln::Size(title + 5 + count + total, h));
        mpBadgeTitleLabel->setPosition(0, h / 2);
        mpBadgeCountLabel->setPosition(title + 5, h / 2);
        mpBadgeTotalLabel->setPosition(title + 5 + count, h / 2);
    }
    if (mpNameHeader)
        mpNameHeader->setPosition(kKingdomPageW / 2, kKingdomPageH - kingdomPageHeight(mpNameHeader) / 2 - 10);
    // The 10 points added move the row up into the header's blank last line.
    if (mpLevelRow)
        mpLevelRow->setPosition(kKingdomPageW / 2,
                                kingdomPageBottom(mpNameHeader) - kingdomPageHeight(mpLevelRow) / 2 + 10);
    if (mpCoatOfArms) {
        // On a friend's page the coat's top reaches 25 points above the level row's bottom; on the
        // player's page it keeps 10 points below the badge header.
        const float coat = kingdomPageHeight(mpCoatOfArms);
        if (mpFriendData)
            mpCoatOfArms->setPosition(kKingdomPageW / 2, kingdomPageBottom(mpLevelRow) - coat / 2 + 25);
        else
            mpCoatOfArms->setPosition(kKingdomPageW / 2, kingdomPageBottom(mpBadgeHeader) - coat / 2 - 10);
    }
    // The paint button's mark while the almanac has new crests to show.
    if (kiln::Node* paint = mpMenu ? mpMenu->getChildByTag(kPaintButtonTag) : nullptr) {
        const Profile* profile = Profile::getInstance();
        // Stays 0 when there is no profile or no entry under 1, and a mark that is still there is
        // then removed.
        int fresh = 0;
        if (profile)
            if (const auto it = profile->NewlyUnlockedObjects.find(1); it != profile->NewlyUnlockedObjects.end())
                fresh = static_cast<int>(it->second.size());
        // The tag shows whether the button already has its mark, so repeated refreshes do not
        // stack several dots.
        kiln::Node* mark = paint->getChildByTag(kPaintMarkTag);
        if (!mark && fresh > 0) {
            if (kiln::Sprite* dot = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png")) {
                const kiln::Size size = paint->getContentSize();
                dot->setPosition(size.width * 0.2f, size.height * 0.9f);
                dot->setTag(kPaintMarkTag);
                dot->runAction(CreateBreathingAction());
                paint->addChild(dot);
            }
        } else if (mark && fresh == 0) {
            mark->removeFromParentAndCleanup(true);
        }
    }

    // Without a coat the lines below are placed as if one of no height stood at 440.
    const float coatY = mpCoatOfArms ? mpCoatOfArms->getPositionY() : 440;
    const float coatHeight = kingdomPageHeight(mpCoatOfArms);
    if (mpFriendData) {
        mpOwnerLabel->setString(kingdomPageText("hq_of"));
        mpKingdomNameLabel->setString(mpFriendData->KingdomName);
        mpStatsLabel->setString(FriendStatisticsText(*mpFriendData));
        mpOwnerLabel->setPosition(kKingdomPageW / 2,
                                  coatY - coatHeight / 2 - kingdomPageHeight(mpOwnerLabel) / 2 + 5);
        mpKingdomNameLabel->setPosition(
            kKingdomPageW / 2, kingdomPageBottom(mpOwnerLabel) - kingdomPageHeight(mpKingdomNameLabel) / 2 + 5);
        // The third line's lower edge less 10 points is the top of the statistics. The return that
        // follows keeps the friend's page away from the rank's label, which it does not have.
        LayOutStatistics(mpKingdomNameLabel->getPositionY() - kingdomPageHeight(mpKingdomNameLabel) / 2 - 10, 0);
        return;
    }
    const Profile* profile = Profile::getInstance();
    mpKingdomNameLabel->setString(profile ? profile->GetKingdomName() : std::string());
    std::string rank;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (const KingdomLevelDefinition* level =
            definitions && profile ? definitions->GetKingdomLevelDefinition(profile->KingdomLevel) : nullptr)
        rank = kingdomPageText(level->TitleKey.c_str());
    // Must come before the title's height is measured: the rank may go onto two lines or be scaled
    // down, and both change where the statistics begin.
    SetRankTitle(rank);
    mpStatsLabel->setString(PlayerStatisticsText());
    const float nameHeight = kingdomPageHeight(mpKingdomNameLabel);
    mpKingdomNameLabel->setPosition(kKingdomPageW / 2, coatY - coatHeight / 2 - nameHeight / 2 - 10);
    const float titleHeight = kingdomPageHeight(mpKingdomTitleLabel);
    mpKingdomTitleLabel->setPosition(kKingdomPageW / 2,
                                     mpKingdomNameLabel->getPositionY() - nameHeight / 2 - titleHeight / 2);
    float v = mpKingdomTitleLabel->getPositionY() - titleHeight / 2 - 10;
    // The statistics begin below the paint button, which stands over the
    // page's right side.
    if (kiln::Node* paint = mpMenu ? mpMenu->getChildByTag(kPaintButtonTag) : nullptr) {
        const kiln::Rect button = paint->getBoundingBox();
        // The button's box is in the menu's space, so the menu's y is added. With the menu at 320
        // and the box starting at -30, the statistics begin no higher than 320 - 30 - 6 = 284.
        v = std::min(v, mpMenu->getPositionY() + button.getMinY() - kStatsBelowButton);
    }
    LayOutStatistics(v, 0);
    kiln::log("heightLeft=%f, descriptionContentSize=%f", v, mpStatsLabel->getContentSize().height);
}

void KingdomDescriptionTab::SetRankTitle(const std::string& rank)
{
    // The rank's line stands in the paint button's row: centred on the page,
    // it keeps clear of the button, on two lines where one runs under it
    // (the longer languages), and smaller only where a word alone would.
    float room = kKingdomPageW - 20;
    if (kiln::Node* paint = mpMenu ? mpMenu->getChildByTag(kPaintButtonTag) : nullptr) {
        const float buttonLeft = mpMenu->getPositionX() + paint->getBoundingBox().getMinX();
        room = std::min(room, 2 * (buttonLeft - kTitleBesideButton - kKingdomPageW / 2));
    }
    const std::string heading = kingdomPageText("kingdom_is");
    mpKingdomTitleLabel->setString(heading + " " + rank);
    // Compares the unscaled width of the single line just set, so a scale left by an earlier
    // refresh does not affect the choice.
    if (mpKingdomTitleLabel->getContentSize().width > room)
        mpKingdomTitleLabel->setString(heading + "\n" + rank);
    // Passing the label's own height leaves the width as the only limit that can shrink it.
    ScaleNodeToFit(mpKingdomTitleLabel, kiln::Size(room, mpKingdomTitleLabel->getContentSize().height));
}

void KingdomDescriptionTab::LayOutStatistics(float v, float)
{
    // The scroll view reaches from the page's foot up to the lowest line
    // above it and shows the top of the text first.
    const kiln::Size text = mpStatsLabel->getContentSize();
    // Clamped at 0, in case the lines above reach down to the page's foot.
    const float height = std::max(0.0f, v - kStatsBottom);
    mpStatsScrollView->setViewSize(kiln::Size(text.width, height));
    // The offset puts the text's top at the view's top. With v at 284 the view is 274 high: a text
    // of 500 gets the offset -226 and scrolls, one of 100 gets 174 and hangs from the top.
    mpStatsScrollView->setContentOffset(kiln::Vec2(0, height - text.height), false);
    // The container's size again: brings the scroll limits up to date.
    mpStatsScrollView->setContentSize(text);
}

// Switches the page's input on or off. The menu and the listener are null on a friend's page,
// hence the checks; the coat is refreshed on enabling only.
void KingdomDescriptionTab::SetTabEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (enabled && mpCoatOfArms)
        mpCoatOfArms->Refresh();
    if (mpTouchListener)
        mpTouchListener->setEnabled(enabled);
    if (mpStatsScrollView)
        mpStatsScrollView->setTouchEnabled(enabled);
}

bool KingdomDescriptionTab::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (!touch || !mpCoatOfArms)
        return false;
    // The coat is a direct child of the page, so its bounding box is in the page's space and the
    // touch has to be brought there too. The popup opens as the finger goes down, not when it
    // lifts.
    const kiln::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (mpCoatOfArms->getBoundingBox().containsPoint(at))
        OnCoatPaintButton(nullptr);
    // Never claimed: the paint button's menu and the book still hear it.
    return false;
}

// The sender is not used, which is why onTouchBegan can pass null. When the popup closes,
// HandleEvent refreshes the page. If the running scene is not an MWScene, only the sound is
// played.
void KingdomDescriptionTab::OnCoatPaintButton(kiln::Ref*)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1, false, 0, 1);
    if (auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
        scene->TryToAddPopup(CoatOfArmsPopup::kPopupType, nullptr, false);
}

void KingdomDescriptionTab::ShowTutorialFinger()
{
    // The finger is created once and kept as a child, so later calls just fade it in again where
    // it stands.
    if (mpTutorialFinger) {
        mpTutorialFinger->fadeIn();
        return;
    }
    if (!mpCoatOfArms)
        return;
    mpTutorialFinger = FingerPointer::create(0, -40);
    if (!mpTutorialFinger)
        return;
    const kiln::Size coat = mpCoatOfArms->getContentSize();
    // The coat's lower right corner goes through world space into the page's space, which takes
    // the coat's scale and anchor into account. The finger then stands 45 points left of that
    // corner and 20 above it.
    const kiln::Vec2 corner = convertToNodeSpace(mpCoatOfArms->convertToWorldSpace(kiln::Vec2(coat.width, 0)));
    mpTutorialFinger->setPosition(corner + kiln::Vec2(-45, 20));
    // The highest possible order keeps the finger in front of the page's other children.
    addChild(mpTutorialFinger, INT_MAX);
}

void KingdomDescriptionTab::HideTutorialFinger()
{
    // The finger fades but stays a child and mpTutorialFinger keeps pointing to it, so
    // ShowTutorialFinger can bring it back.
    if (mpTutorialFinger)
        mpTutorialFinger->fadeOut();
}
