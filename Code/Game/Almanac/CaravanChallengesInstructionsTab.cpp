/*
 * Builds the right page for a caravan journey and sells the skip of its obstacle. Creation either
 * puts up a notice, when the challenge list is empty, or lays out instructions, title and journey
 * picture from the top down, each piece placed from an edge of an earlier one. The first listed
 * challenge is then priced once, and a price above zero brings up the skip button. A tap checks
 * the balance against that stored price, closes the book, charges the runes and announces the skip
 * through two events.
 */
#include "Almanac/CaravanChallengesInstructionsTab.h"

#include <algorithm>
#include <cmath>

#include "Almanac/Almanac.h"
#include "Almanac/HeroldInstructions.h"
#include "Almanac/NoChallengesTextField.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "UI/GuiHelpers.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

constexpr int kCaravanChallengeCategory = 3;
// Used for the icons on the button and for the balance check, so the currency shown is the one
// checked. The charge itself goes through AddRunes, which takes no currency id.
constexpr int kCaravanRunes = 2;
const kiln::Color3B kCaravanInk(97, 62, 34);
const char* const kCaravanSkipSource = "almanac caravan challenges";

// Without a localisation manager the key itself comes back, so a caller has a string to show in
// either case.
std::string caravanText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

// Can return null, without a localisation manager or when no label is made, so callers test the
// result before placing it.
kiln::Label* caravanLabel(const std::string& text, FontConfigType font, kiln::TextHAlignment alignment,
                          unsigned int wrap, kiln::Color3B colour)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, alignment, wrap) : nullptr;
    if (label)
        label->setColor(colour);
    return label;
}

// A row of the journey's dots leading to (or away from) the obstacle.
kiln::Node* createCaravanJourneyDots(bool leading, float width, int count)
{
    kiln::Node* row = kiln::Node::create();
    float height = 0;
    // Each dot sits in the middle of its own equal slot: with width 42 and count 4 a slot is 10.5
    // wide and the dots land at 5.25, 15.75, 26.25 and 36.75. A dot that can't be created leaves
    // its slot empty without shifting the others, and a count of zero never reaches the division.
    for (int i = 0; i < count; ++i) {
        kiln::Sprite* dot = kiln::Sprite::createWithSpriteFrameName("journey_dot.png");
        if (!dot)
            continue;
        height = std::max(height, dot->getContentSize().height);
        const float x = (static_cast<float>(i) + 0.5f) * width / static_cast<float>(count);
        dot->setPosition(kiln::Vec2(x, dot->getContentSize().height / 2));
        // The road already travelled is drawn darker.
        if (leading)
            dot->setColor(kiln::Color3B(120, 96, 72));
        row->addChild(dot);
    }
    // The size can be set only now that the tallest dot is known. init reads this width to place
    // the row beside the obstacle, and the centred anchor makes the row's position its middle.
    row->setContentSize(kiln::Size(width, height));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

// The content size leaves out the node's own scale, so it is multiplied in here; a null node
// counts as zero.
float caravanHeight(const kiln::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

float caravanWidth(const kiln::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

} // namespace

// Returns null when init refuses, which includes a null caravan. The failed tab can be deleted
// directly because it has not been autoreleased yet; on success the caller must add or retain the
// tab to keep it.
CaravanChallengesInstructionsTab* CaravanChallengesInstructionsTab::create(CaravanDefinition* caravan, float width,
                                                                           float height)
{
    auto* tab = new CaravanChallengesInstructionsTab(caravan);
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// Charges the unfinished share of the full price, rounded up: progress 3 of 10 at a price of 25
// leaves 0.7 * 25 = 17.5, so 18 runes. Rounding up keeps an unfinished challenge from becoming
// free.
int CaravanChallengesInstructionsTab::ComputeSkipPrice(int progress, int objective, int skipPrice)
{
    // A challenge without an objective has nothing left to skip.
    if (objective <= 0 || skipPrice <= 0)
        return 0;
    // The cast matters, since integer division would give 0 for any progress short of the
    // objective. The clamp turns progress past the objective into a price of 0 and negative
    // progress into the full price, never more.
    const double done = std::clamp(static_cast<double>(progress) / objective, 0.0, 1.0);
    return static_cast<int>(std::ceil((1.0 - done) * skipPrice));
}

// Fails only without a caravan or when the base initialisation fails. A missing sprite or label
// just leaves its piece out.
bool CaravanChallengesInstructionsTab::init(float width, float height)
{
    if (!mpCaravan)
        return false;
    mPageSize = kiln::Size(width, height);
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const std::vector<ChallengeDefinition*>* found =
        challenges ? challenges->GetChallengeList(kCaravanChallengeCategory, -1) : nullptr;
    // A null list and an empty one become the same empty copy, so the one test below covers both
    // and list.front() further down has an element to return.
    const std::vector<ChallengeDefinition*> list = found ? *found : std::vector<ChallengeDefinition*>();
    if (list.empty()) {
        // This path sets up the plain node instead of the instructions page. It still succeeds,
        // with mpChallenge and mpSkipMenu left null, which is why SetTabEnabled and SkipCallback
        // test them.
        if (!kiln::Node::init())
            return false;
        ShowNoChallenges();
        return true;
    }
    const std::string text = mpCaravan->Text.empty() ? std::string() : caravanText(mpCaravan->Text);
    if (!InstructionsTab::init(text, width, height))
        return false;

    // Without a herald block the title hangs under the legend.
    float titleTop = height - 42 - 38;
    // Half the herald's height is taken off because its position is treated as its centre; the
    // title then starts 11 below its lower edge.
    if (mpHerold)
        titleTop = mpHerold->getPositionY() - mpHerold->getContentSize().height / 2 - 11;
    kiln::Label* title = caravanLabel(caravanText("alm_caravan"), kFontConfig20, kiln::TextHAlignment::CENTER, 300, kCaravanInk);
    float titleBottom = titleTop;
    if (title) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 1));
        title->setPosition(kiln::Vec2(width / 2, titleTop));
        addChild(title, 2);
        titleBottom = titleTop - caravanHeight(title);
    }

    // The journey: the caravan over the obstacle on its road.
    kiln::Sprite* tooltip = kiln::Sprite::createWithSpriteFrameName("journey_caravan_tooltip.png");
    kiln::Sprite* obstacle = kiln::Sprite::createWithSpriteFrameName("journey_dot_obstacle.png");
    // Stands in when either journey sprite is missing, so that the skip offer still has an edge to
    // hang from.
    float obstacleBottom = titleBottom - 62;
    // Both sprites are needed: the obstacle is placed from the tooltip, and the dots from the
    // obstacle.
    if (tooltip && obstacle) {
        const kiln::Size t = tooltip->getContentSize();
        tooltip->setPosition(kiln::Vec2(width / 2, titleTop - 62 - t.height / 2));
        addChild(tooltip, 2);
        if (kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("travel_caravan_arrow.png")) {
            arrow->setPosition(kiln::Vec2(tooltip->getPositionX() + t.width / 2 + 3 + arrow->getContentSize().width / 2,
                                          tooltip->getPositionY() + t.height / 2 - 26));
            addChild(arrow, 2);
        }
        const kiln::Size o = obstacle->getContentSize();
        obstacle->setPosition(kiln::Vec2(width / 2, tooltip->getPositionY() - t.height / 2 - 4 - o.height / 2));
        addChild(obstacle, 2);
        // One row goes on each side, 4 away from the obstacle. For an obstacle 30 wide the offset
        // is 15 + 4 + 21 = 40, negative for the leading row on the left.
        for (bool leading : {true, false}) {
            kiln::Node* dots = createCaravanJourneyDots(leading, 42, 4);
            const float side = o.width / 2 + 4 + dots->getContentSize().width / 2;
            dots->setPosition(kiln::Vec2(obstacle->getPositionX() + (leading ? -side : side), obstacle->getPositionY()));
            addChild(dots, 2);
        }
        obstacleBottom = obstacle->getPositionY() - o.height / 2;
    }

    // Only the first challenge counts towards the offer. Its price is fixed here and is not
    // recomputed if progress changes while the page is open.
    mpChallenge = list.front();
    miSkipPrice = ComputeSkipPrice(mpChallenge->CurrentCount, mpChallenge->targetCount, mpCaravan->SkipPrice);
    if (miSkipPrice > 0)
        CreateSkipOffer(obstacleBottom);
    return true;
}

// Adds the button, its badge and the menu that receives the taps. mpSkipButton and mpSkipMenu stay
// null if the amount nodes or the button can't be created.
void CaravanChallengesInstructionsTab::CreateSkipOffer(float obstacleBottom)
{
    const float width = mPageSize.width;
    if (kiln::Label* orLabel = caravanLabel(caravanText("caravan_or"), kFontConfig24Bold, kiln::TextHAlignment::LEFT, 0, kCaravanInk)) {
        orLabel->setPosition(kiln::Vec2(width / 2, obstacleBottom - 34));
        addChild(orLabel, 2);
    }
    kiln::Node* normal = CreateAmountWithCurrencyIcon(miSkipPrice, kCaravanRunes);
    kiln::Node* selected = CreateAmountWithCurrencyIcon(miSkipPrice, kCaravanRunes);
    if (!normal || !selected)
        return;
    mpSkipButton = MWButton::createWithNodes(1, normal, selected, [this](kiln::Ref* sender) { SkipCallback(sender); },
                                             normal->getContentSize().width + 28);
    if (!mpSkipButton)
        return;
    // The badge: the skip sign on the store's badge, overlapping the button.
    kiln::Node* badge = kiln::Node::create();
    kiln::Sprite* ground = kiln::Sprite::createWithSpriteFrameName("store_badge_ico_01.png");
    kiln::Sprite* sign = kiln::Sprite::createWithSpriteFrameName("journey_caravan_skip.png");
    // The sign's size serves only when the ground is missing; otherwise the ground's scaled size
    // rules, since the ground is drawn at 0.85.
    kiln::Size badgeSize = sign ? sign->getContentSize() : kiln::Size::ZERO;
    if (ground) {
        ground->setScale(0.85f);
        badgeSize = kiln::Size(caravanWidth(ground), caravanHeight(ground));
    }
    badge->setContentSize(badgeSize);
    badge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    for (kiln::Sprite* part : {ground, sign})
        if (part) {
            part->setPosition(kiln::Vec2(badgeSize.width / 2, badgeSize.height / 2));
            badge->addChild(part, 3);
        }
    const float buttonWidth = mpSkipButton->getContentSize().width;
    // Button and badge are centred as one group, overlapping by 22. With a badge 60 wide and a
    // button 120 wide the total is 158: the button's right edge falls 41 right of the page's
    // middle and the badge's left edge 19 right of it.
    const float total = badgeSize.width + buttonWidth - 22;
    mpSkipButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpSkipButton->setPosition(kiln::Vec2(width / 2 - total / 2 + buttonWidth / 2, 73));
    badge->setPosition(kiln::Vec2(width / 2 + total / 2 - badgeSize.width / 2, 73));
    // The badge goes in at order 2 and the menu at 1, so that the badge covers the button's edge
    // and not the reverse.
    addChild(badge, 2);
    mpSkipMenu = kiln::Menu::create();
    // With the menu at the origin, the button's position can be given in page coordinates, the
    // same as the badge's.
    mpSkipMenu->setPosition(kiln::Vec2(0, 0));
    mpSkipMenu->setAnchorPoint(kiln::Vec2(0, 0));
    mpSkipMenu->addChild(mpSkipButton, 2);
    addChild(mpSkipMenu, 1);
}

// Runs when the instructions page was not initialised, so it must not count on anything that page
// builds, such as the herald block.
void CaravanChallengesInstructionsTab::ShowNoChallenges()
{
    if (NoChallengesTextField* notice = NoChallengesTextField::create(kiln::Size(300, 90))) {
        notice->setAnchorPoint(kiln::Vec2(0.5f, 1));
        notice->setPosition(kiln::Vec2(13, 309));
        addChild(notice);
    }
    if (kiln::Label* hint = caravanLabel(caravanText("info_missions_t2"), kFontConfig20, kiln::TextHAlignment::LEFT, 0,
                                         kiln::Color3B(183, 167, 152))) {
        hint->setAnchorPoint(kiln::Vec2(0.5f, 0));
        hint->setPosition(kiln::Vec2(13, 1));
        addChild(hint);
    }
}

void CaravanChallengesInstructionsTab::SetTabEnabled(bool enabled)
{
    if (mpSkipMenu)
        mpSkipMenu->setEnabled(enabled);
}

// Works only while the tab is a direct child of the book and the book a direct child of the scene;
// otherwise the tap does nothing. A balance equal to the price is enough.
void CaravanChallengesInstructionsTab::SkipCallback(kiln::Ref*)
{
    auto* book = dynamic_cast<Almanac*>(getParent());
    MWScene* scene = book ? dynamic_cast<MWScene*>(book->getParent()) : nullptr;
    Profile* profile = Profile::getInstance();
    if (!scene || !profile || !mpChallenge)
        return;
    // Too few runes leads to the popup with nothing charged and the book left open.
    if (profile->GetCurrencyAmount(kCaravanRunes) < miSkipPrice) {
        scene->ShowPopupForMoreCurrency(kCaravanRunes, kCaravanSkipSource);
        return;
    }
    // The purchase closes the book, so the page never shows a stale price.
    const int price = miSkipPrice;
    ChallengeDefinition* challenge = mpChallenge;
    // Closing the popup can drop the last other reference to this tab while the method is still
    // running. The extra reference keeps it alive up to the matching release, and the locals above
    // already hold what the events need.
    retain();
    scene->ClosePopup(17);
    profile->AddRunes(-price, kCaravanSkipSource);
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(0x20, true);
    // Both events go out after the charge: the first carries the challenge, the second the price
    // paid.
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventForceCaravanChallengeFinish", kORVEventForceCaravanChallengeFinish,
                               new ORVEventData<ChallengeDefinition*>(challenge)));
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventSkipCaravanObstacleRequest", kORVEventSkipCaravanObstacleRequest,
                               new ORVEventData<int>(price)));
    // Must stay last, because the tab may be destroyed here.
    release();
}
