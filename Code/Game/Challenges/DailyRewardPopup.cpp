/*
 * Shows up to five days of the reward calendar, pays today's card and closes. init finds today's
 * reward, decides whether its special prize is due and builds the cards. A tap on the claim button
 * sets off a hidden reward button, whose claim callback has the manager record the claim through
 * an event and leaves the outcome in mbPaid. A currency prize then goes straight to
 * OnRewardReceived, while a special prize waits for the discovery popup to be destroyed. On the
 * last day of a block the next cards slide in before the popup closes.
 */
#include "Challenges/DailyRewardPopup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Almanac/PuzzleInfoLine.h"
#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Challenges/DailyRewardsManager.h"
#include "Data/DailyRewardDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/GeometryHelpers.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/FileUtils.h"

namespace {

constexpr int kDailyRewardShowSound = 122;
constexpr int kDailyRewardDiscoveryPopup = 16;
// Five cards of 150 with four gaps of 12 make 798, the calendar width set in BuildCalendar. Change
// them together.
const kiln::Size kDailyRewardCardSize(150, 258);

// An empty name gives null without asking for a frame. CreateRewardNode relies on this for the
// ordinary upper card, which has no centre picture.
kiln::Sprite* dailyRewardSprite(const std::string& name)
{
    return name.empty() ? nullptr : kiln::Sprite::createWithSpriteFrameName(name);
}

// The daily rewards manager, which records a claim.
DailyRewardsManager* dailyRewardsManager()
{
    Profile* profile = Profile::getInstance();
    return profile ? profile->DailyRewards.get() : nullptr;
}

} // namespace

DailyRewardPopup::DailyRewardPopup(MWScene* scene) : MWPopup(scene, kType) {}

DailyRewardPopup::~DailyRewardPopup()
{
    // The dispatcher was given this object as listener, so it has to be taken out before the
    // object goes.
    removeEventListenerFromAllTypes(this);
}

DailyRewardPopup* DailyRewardPopup::create(MWScene* scene)
{
    auto* popup = new DailyRewardPopup(scene);
    if (!popup->init()) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool DailyRewardPopup::IsSpecial(const DailyRewardDefinition* reward)
{
    const Profile* profile = Profile::getInstance();
    // A prize already taken turns the day into an ordinary one. Without a profile nothing counts
    // as taken.
    return reward && reward->specialPrize != -1 && !(profile && profile->IsDailyAlternativeRewardTaken(reward->id));
}

// Finds the table index at which the block of five holding today starts. Day index 7 gives
// blockStart 5; the entries for days 1 to 5 are counted and the loop stops at day 8, so the result
// is 5. Entries are counted instead of returning blockStart, so with day 3 absent from the table
// the result is 4, still the entry of day 6. Expects the table in order of days.
int DailyRewardPopup::FirstShownIndexFor(const std::vector<DailyRewardDefinition*>& rewards, int currentDayIndex)
{
    const int blockStart = (currentDayIndex / 5) * 5;
    int first = 0;
    for (const DailyRewardDefinition* reward : rewards) {
        if (reward->day == currentDayIndex + 1)
            break;
        if (reward->day <= blockStart)
            ++first;
    }
    return first;
}

// A cycle length of 0 means no wrapping, and a negative one restarts at 0. Otherwise the index
// wraps: with length 30, index 29 is followed by 0.
int DailyRewardPopup::NextIndex(int index, int cycleLength)
{
    if (cycleLength == 0)
        return index + 1;
    if (cycleLength < 0)
        return 0;
    return (index + 1) % cycleLength;
}

bool DailyRewardPopup::init()
{
    if (!MWPopup::init())
        return false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (definitions)
        mvRewards = definitions->GetDailyRewardDefinitions();
    const Profile* profile = Profile::getInstance();
    miCurrentDayIndex = profile ? profile->GetDailyRewardDay() : 0;
    // Takes the last entry's day as the cycle length, so the table must be sorted by day: a last
    // day of 30 gives a cycle of 30.
    miCycleLength = mvRewards.empty() ? 0 : mvRewards.back()->day;
    // Days in the table count from 1, the profile's index from 0, hence the + 1 here and in the
    // other comparisons.
    for (DailyRewardDefinition* reward : mvRewards)
        if (reward->day == miCurrentDayIndex + 1) {
            mpTodayReward = reward;
            break;
        }
    // Nothing to offer (a broken table or an index outside the cycle): no
    // popup rather than a calendar without today.
    if (!mpTodayReward) {
        kiln::log("DailyRewardPopup: no reward for day index %d", miCurrentDayIndex);
        return false;
    }
    miFirstShownIndex = FirstShownIndexFor(mvRewards, miCurrentDayIndex);
    // Today's prize is paid only when the manager will record it as taken,
    // so that it is never handed out twice.
    const int nextAlternative = profile ? profile->GetNextDailyAlternativeReward() : -1;
    // When this is false, today's card shows and pays the currency amount even if the entry names
    // a special prize.
    mbTodaySpecial = IsSpecial(mpTodayReward) && nextAlternative == mpTodayReward->id;
    if (definitions && nextAlternative != -1)
        mpNextSpecialPrize = definitions->GetDailyRewardDefinition(nextAlternative);

    // The extra 75 in height makes room for the line about the next special prize, which
    // AddBottomLine puts at the bottom.
    const kiln::Size frameSize(857, mpNextSpecialPrize ? 557 : 482);
    mpFrame = MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                "gui_book_02.png", "gui_book_12.png", "gui_book_09.png", frameSize);
    if (!mpFrame)
        return false;
    addChild(mpFrame);
    const kiln::Size frame = mpFrame->getContentSize();

    // Set before the ribbon is loaded, because the title is placed by it even when the ribbon
    // picture is not there.
    kiln::Vec2 ribbonAt(frame.width * 0.5f, frame.height - 18);
    if (kiln::Sprite* ribbon = dailyRewardSprite("ribbon.png")) {
        const kiln::Size r = ribbon->getContentSize();
        // Stretched to 872 against a frame of 857, so it stands out a little on both sides. The
        // check avoids dividing by zero.
        if (r.width > 0)
            ribbon->setScaleX(872 / r.width);
        ribbonAt.y = frame.height - 18 - r.height * 0.5f;
        ribbon->setPosition(ribbonAt);
        mpFrame->addChild(ribbon, 5);
    }
    const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
    mpRightRibbon = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
    mpLeftRibbon = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
    for (SamAnim::SamAnimNode* end : {mpRightRibbon, mpLeftRibbon}) {
        if (!end)
            continue;
        const kiln::Size e = end->getContentSize();
        const float y = frame.height - 62 - e.height * 0.5f;
        // Each end stands outside the frame with 6 points tucked in. The negative layer draws it
        // behind the frame, which hides that overlap.
        if (end == mpRightRibbon) {
            end->setPosition(frame.width + e.width * 0.5f - 6, y);
        } else {
            end->setPosition(-e.width * 0.5f + 6, y);
            end->SetFlipX(true);
        }
        mpFrame->addChild(end, -5);
    }
    if (kiln::Label* title = CreateKitLabel(KitText("dailyreward_h"), kFontConfig40Bold, 1, 0)) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setColor(kiln::Color3B(250, 241, 229));
        title->setPosition(ribbonAt + kiln::Vec2(0, 4));
        mpFrame->addChild(title, 5);
    }

    // Must follow the choice of mbTodaySpecial, which the cards read. As a side effect it fills
    // mpCardMenu, mpRewardButton and mpClaimButton when today's card is made.
    mpCalendar = BuildCalendar(miFirstShownIndex, miCycleLength, mvRewards, miCurrentDayIndex);
    const kiln::Size calendar = mpCalendar->getContentSize();
    const float stencilWidth = frame.width - 48;
    // The stencil bounds what is drawn of the calendar, so that the next block can wait unseen at
    // the right until OnRewardReceived slides it in. Its colour is not meant to be seen.
    kiln::LayerColor* stencil = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 255), stencilWidth, calendar.height);
    mpClip = kiln::ClippingNode::create(stencil);
    mpClip->setPosition(frame.width * 0.5f - stencilWidth * 0.5f, frame.height - 424);
    mpFrame->addChild(mpClip, 1);
    mpCalendar->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpCalendar->setPosition(stencilWidth * 0.5f, 0);
    mpClip->addChild(mpCalendar);

    AddBottomLine();

    mpFrame->setScale(0.1f);
    mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(frame);
    mpFrame->setPosition(frame.width * 0.5f, frame.height * 0.5f);
    // Comes last, so a popup whose init failed never starts listening.
    RegisterEventTypes();
    return true;
}

void DailyRewardPopup::AddBottomLine()
{
    if (!mpNextSpecialPrize)
        return;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle =
        definitions ? definitions->GetPuzzleDefinition(mpNextSpecialPrize->specialPrize) : nullptr;
    kiln::Sprite* background = dailyRewardSprite("store_ico_bg.png");
    kiln::Sprite* icon = puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
    char text[512];
    std::snprintf(text, sizeof text, "%s %i %s", KitText("dailyreward_specialprize_1").c_str(), mpNextSpecialPrize->day,
                  KitText("dailyreward_specialprize_2").c_str());
    kiln::Label* label = CreateKitLabel(text, kFontConfig24Bold, 0, 0);
    // The line appears complete or not at all. When it is left out mpPrizeIcon stays null, and
    // onTouchBegan then has nothing to react to.
    if (!icon || !background || !label)
        return;
    label->setColor(kiln::Color3B(110, 77, 56));
    background->setScale(0.8f);
    icon->setScale(0.8f);
    const kiln::Size t = label->getContentSize();
    // Scaling a node does not change its content size, so the 0.8 is applied by hand: a picture
    // 100 wide counts as 80 in the line.
    const kiln::Size b(background->getContentSize().width * 0.8f, background->getContentSize().height * 0.8f);
    const kiln::Size size(t.width + 8 + b.width, std::max(b.height, t.height));
    kiln::Node* line = kiln::Node::create();
    line->setContentSize(size);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    label->setPosition(t.width * 0.5f, size.height * 0.5f);
    background->setPosition(t.width + 8 + b.width * 0.5f, size.height * 0.5f);
    icon->setPosition(background->getPosition());
    line->addChild(label);
    line->addChild(background);
    line->addChild(icon, 1);
    line->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    line->setPosition(mpFrame->getContentSize().width * 0.5f, 76);
    mpFrame->addChild(line, 2);
    // Kept for onTouchBegan, which opens the info bubble when this picture is touched.
    mpPrizeIcon = icon;
}

// Used for the block shown first and again for the one that slides in, so the block to show comes
// as arguments. The cards themselves still read miCurrentDayIndex from the popup.
kiln::Node* DailyRewardPopup::BuildCalendar(int firstIndex, int cycleLength,
                                            const std::vector<DailyRewardDefinition*>& rewards, int currentDayIndex)
{
    kiln::Node* calendar = kiln::Node::create();
    float top = kDailyRewardCardSize.height;
    int index = firstIndex;
    for (int k = 0; k < 5 && !rewards.empty(); ++k) {
        // A table shorter than the block, or a start outside it, gives fewer than five cards
        // instead of reading past the end.
        if (index < 0 || index >= static_cast<int>(rewards.size()))
            break;
        const float x = k * (kDailyRewardCardSize.width + 12);
        kiln::Node* card = CreateRewardNode(kDailyRewardCardSize, rewards[static_cast<size_t>(index)]);
        card->setPosition(x, 0);
        // The tag carries the table index, so a card can be looked up by its day's index; the day
        // label does the same with its own base.
        calendar->addChild(card, 1, kCardTag + index);
        char text[256];
        std::snprintf(text, sizeof text, "%s %i", KitText("dailyreward_day").c_str(), index + 1);
        if (kiln::Label* day = CreateKitLabel(text, kFontConfig30Bold, 1, 130)) {
            ScaleNodeToFit(day, kiln::Size(130, 50));
            day->setColor(index == currentDayIndex ? kiln::Color3B(110, 77, 56) : kiln::Color3B(165, 130, 102));
            day->setPosition(x + 75, kDailyRewardCardSize.height + 22);
            calendar->addChild(day, 2, kDayLabelTag + index);
            // The calendar must reach the top of the tallest label, or the clip, which takes its
            // height from it, would cut the text. A label 40 high scaled to 0.5 gives 258 + 22 +
            // 10 = 290.
            top = std::max(top, kDailyRewardCardSize.height + 22 + day->getContentSize().height * day->getScaleY() / 2);
        }
        // A block may run over the end of the cycle: starting at 28 in a cycle of 30 it shows 28,
        // 29, 0, 1, 2.
        index = NextIndex(index, cycleLength);
    }
    calendar->setContentSize(kiln::Size(798, top));
    return calendar;
}

// Builds one half of a card: a bar along the top, two sides made from the bar's edge picture
// turned upright, and a stretched centre. The bottom stays open, because the other half joins
// there. A picture that cannot be loaded is left out.
kiln::Node* DailyRewardPopup::CreateCardFrame(const kiln::Size& size, const std::string& barEnd,
                                              const std::string& edge, const std::string& centre)
{
    kiln::Node* frame = kiln::Node::create();
    frame->setContentSize(size);
    MWScaleBar* bar = MWScaleBar::create(barEnd.c_str(), edge.c_str(), size.width);
    float barHeight = 0;
    if (bar) {
        barHeight = bar->getContentSize().height;
        bar->setAnchorPoint(kiln::Vec2(0, 1));
        bar->setPosition(0, size.height);
        frame->addChild(bar);
    }
    // What remains beneath the bar. Kept at 0 or more, since a negative length would flip the
    // pieces scaled by it.
    const float side = std::max(0.0f, size.height - barHeight);
    float thickness = 0;
    for (float angle : {-90.0f, 90.0f}) {
        kiln::Sprite* piece = dailyRewardSprite(edge);
        if (!piece)
            continue;
        const kiln::Size p = piece->getContentSize();
        thickness = p.height;
        // Scaled along its own width, which the rotation turns into height: a piece 30 wide for a
        // side of 150 gets 5.
        if (p.width > 0)
            piece->setScaleX(side / p.width);
        piece->setRotation(angle);
        // Turned, the piece's height is the side's thickness.
        piece->setPosition(angle < 0 ? p.height * 0.5f : size.width - p.height * 0.5f, side * 0.5f);
        frame->addChild(piece);
    }
    if (kiln::Sprite* middle = dailyRewardSprite(centre)) {
        const kiln::Size m = middle->getContentSize();
        // The centre fills the space between the sides. Without side pieces the thickness is still
        // 0 and it takes the full width.
        const float width = std::max(0.0f, size.width - 2 * thickness);
        if (m.width > 0 && m.height > 0) {
            middle->setScaleX(width / m.width);
            middle->setScaleY(side / m.height);
        }
        middle->setAnchorPoint(kiln::Vec2(0, 0));
        middle->setPosition(thickness, 0);
        frame->addChild(middle, -1);
    }
    return frame;
}

// Makes the card of one day: past and future days get a mark and return early, and only today's
// card goes on to the menu and the two buttons.
kiln::Node* DailyRewardPopup::CreateRewardNode(const kiln::Size& cardSize, DailyRewardDefinition* reward)
{
    kiln::Node* card = kiln::Node::create();
    card->setContentSize(cardSize);
    const bool today = reward->day == miCurrentDayIndex + 1;
    // With day index 3, day 4 is today, day 5 is in the future and day 3 is past.
    const bool future = miCurrentDayIndex < reward->day - 1;
    // Today uses the stricter decision from init, so the card shows the same prize that the button
    // below pays.
    const bool special = today ? mbTodaySpecial : IsSpecial(reward);
    const float upperHeight = 182;
    // 258 - 182 leaves 76 for the lower half.
    const float lowerHeight = cardSize.height - upperHeight;
    const char* const* names;
    static const char* const kSpecial[] = {"daily_bg_03.png", "daily_bg_04.png", "daily_bg_12.png",
                                           "daily_bg_09.png", "daily_bg_10.png", "daily_bg_15.png"};
    static const char* const kToday[] = {"daily_bg_05.png", "daily_bg_06.png", "daily_bg_13.png",
                                         "daily_bg_07.png", "daily_bg_08.png", "daily_bg_14.png"};
    static const char* const kOther[] = {"daily_border_01.png", "daily_border_02.png", "",
                                         "daily_bg_01.png",     "daily_bg_02.png",     "daily_bg_11.png"};
    // Special wins over today. The first three names belong to the upper half and the last three
    // to the lower: bar end, edge, centre.
    names = special ? kSpecial : today ? kToday : kOther;
    kiln::Node* upper = CreateCardFrame(kiln::Size(cardSize.width, upperHeight), names[0], names[1], names[2]);
    upper->setAnchorPoint(kiln::Vec2(0, 1));
    upper->setPosition(0, cardSize.height);
    card->addChild(upper, 0);
    kiln::Node* lower = CreateCardFrame(kiln::Size(cardSize.width, lowerHeight), names[3], names[4], names[5]);
    // Flipped so that its bar runs along the bottom of the card. Anchored at its own bottom and
    // placed at 76, the flipped half reaches down from there to 0.
    lower->setScaleY(-1);
    lower->setAnchorPoint(kiln::Vec2(0, 0));
    lower->setPosition(0, lowerHeight);
    card->addChild(lower, 1);

    kiln::Label* label = nullptr;
    kiln::Node* icon = nullptr;
    kiln::Sprite* background = nullptr;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (special) {
        label = CreateKitLabel(KitText("dailyreward_specialprize_h"), kFontConfig24Bold, 1,
                               static_cast<unsigned int>(std::max(1.0f, cardSize.width - 26)));
        if (label)
            ScaleNodeToFit(label, kiln::Size(cardSize.width - 26, 47));
        const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(reward->specialPrize) : nullptr;
        icon = puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
        background = dailyRewardSprite("yellow_ray.png");
    } else {
        label = CreateKitLabel("+" + std::to_string(reward->amount), kFontConfig40Bold, 1, 0);
        background = dailyRewardSprite("store_ico_bg.png");
        if (background)
            background->setScale(0.9f);
        if (kiln::Sprite* picture = dailyRewardSprite(reward->icon + ".png")) {
            picture->setScale(0.8f);
            icon = picture;
        }
    }
    if (label) {
        label->setColor(special ? kiln::Color3B(236, 153, 22) : kiln::Color3B(110, 77, 56));
        label->setPosition(cardSize.width * 0.5f, cardSize.height - 30);
        card->addChild(label, 2);
    }
    kiln::Vec2 iconAt(cardSize.width * 0.5f, 140);
    // Picture and backdrop appear together or not at all.
    if (icon && background) {
        background->setPosition(iconAt);
        card->addChild(background, 2);
        icon->setPosition(iconAt);
        card->addChild(icon, 3);
    }

    if (!today) {
        kiln::Sprite* mark = dailyRewardSprite(future ? "gui_lock.png" : "gui_almanac_check_sign.png");
        if (mark) {
            if (future)
                mark->setScale(0.8f);
            mark->setPosition(cardSize.width * 0.5f, 40);
            card->addChild(mark, 2);
        }
        return card;
    }

    mpCardMenu = kiln::Menu::create();
    mpCardMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpCardMenu->setPosition(kiln::Vec2::ZERO);
    card->addChild(mpCardMenu, 2);
    std::vector<RewardEntry*> entries;
    // Has to follow the same flag as the card's face: a special day pays the puzzle as a chest,
    // any other day the amount in its currency.
    if (special)
        entries.push_back(new RewardEntry{kRewardChest, -1, reward->specialPrize, 0});
    else
        entries.push_back(new RewardEntry{GetRewardTypeForCurrency(reward->currency), -1, reward->amount, 0});
    mpRewardButton = MWRewardButton::create(2, entries, nullptr, "daily reward popup", false, false, 0, 1);
    if (mpRewardButton) {
        // The manager records the claim (and starts the next day's window)
        // before anything is paid; a claim it does not take pays nothing.
        mpRewardButton->SetClaim([this] {
            DailyRewardsManager* manager = dailyRewardsManager();
            // No manager or no pending reward means there is nothing to claim, and the reward
            // button is told so by false.
            if (!manager || !manager->rewardPending)
                return false;
            dispatchEvent(new ORVEvent("DailyRewardCollected", kORVEventDailyRewardCollected));
            // The flag doubles as the answer: if it is still set after the event, nobody recorded
            // the claim. This needs the handler to have finished when dispatchEvent returns.
            mbPaid = !manager->rewardPending;
            return mbPaid;
        });
        mpRewardButton->setPosition(iconAt);
        // Not for tapping: it only carries the payout and is set off by OnClaimClicked. It sits at
        // the icon's place.
        mpRewardButton->setVisible(false);
        mpCardMenu->addChild(mpRewardButton);
    }
    kiln::Label* normal = CreateButtonLabel(KitText("dailyreward_claim").c_str());
    kiln::Label* selected = CreateButtonLabel(KitText("dailyreward_claim").c_str());
    // Both labels are fitted to the same box, so the text keeps its size while the button is
    // pressed.
    ScaleNodeToFit(normal, kiln::Size(108, 45));
    ScaleNodeToFit(selected, kiln::Size(108, 45));
    mpClaimButton = MWButton::createWithNodes(2, normal, selected, [this](kiln::Ref* sender) { OnClaimClicked(sender); },
                                              130);
    if (mpClaimButton) {
        mpClaimButton->setPosition(cardSize.width * 0.5f, 40);
        mpCardMenu->addChild(mpClaimButton);
    }
    return card;
}

void DailyRewardPopup::ClosePrizeBubble()
{
    if (!mpPrizeBubble)
        return;
    // The bubble fades and removes itself, so the pointer is dropped at once and a second call
    // finds nothing to close.
    mpPrizeBubble->fadeOutAndCleanup(true);
    mpPrizeBubble = nullptr;
}

void DailyRewardPopup::OnClaimClicked(kiln::Ref*)
{
    // Claimed once: taps that arrive before the menu turns off do nothing.
    if (mbClaimed)
        return;
    // Set before SetTouchEnabled, which reads it. From then on the card menu stays off, even if
    // touch is enabled again later.
    mbClaimed = true;
    SetTouchEnabled(false);
    if (mpClaimButton)
        mpClaimButton->setEnabled(false);
    ClosePrizeBubble();
    const bool special = mbTodaySpecial;
    // Runs the claim callback from CreateRewardNode, which sets mbPaid; the flag is therefore read
    // only after this call. Without a reward button it stays false.
    if (mpRewardButton)
        mpRewardButton->Activate();
    const bool paid = mbPaid;
    // The claim and what it paid are written together, at once.
    if (Profile* profile = Profile::getInstance())
        profile->SaveWithAchievements();
    // Only currency that was really paid is logged here; a special prize or a refused claim is
    // not.
    if (paid && !special && mpTodayReward)
        FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(mpTodayReward->currency),
                            41,
                            FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kDailyReward,
                                                                  mpTodayReward->amount));
    // The prize shows in the discovery popup; this one closes after it.
    if (paid && special && mpScene && mpScene->FindPopup(kDailyRewardDiscoveryPopup)) {
        // The popup now stays open until HandleEvent sees the discovery popup destroyed.
        mbWaitingForPrize = true;
        return;
    }
    // Reached when there is nothing to wait for: a currency prize, a refused claim, or a special
    // prize whose discovery popup is not open. Waiting in the last case would leave this popup
    // open, as no event would come.
    OnRewardReceived();
}

void DailyRewardPopup::OnRewardReceived()
{
    // Cleared first, so that another destroyed popup cannot run this a second time.
    mbWaitingForPrize = false;
    // Only day indices 4, 9, 14 and so on end a block; on the other days the popup closes straight
    // away.
    if (miCurrentDayIndex % 5 != 4 || !mpCalendar || !mpClip) {
        Close();
        return;
    }
    // The fifth card of a block: the next five days slide in.
    int next = miFirstShownIndex + 5;
    // Wraps the start of the next block: 25 + 5 in a cycle of 30 becomes 0.
    if (miCycleLength != 0)
        next %= miCycleLength;
    mpNextCalendar = BuildCalendar(next, miCycleLength, mvRewards, miCurrentDayIndex);
    mpNextCalendar->setAnchorPoint(kiln::Vec2(0.5f, 0));
    const float oldWidth = mpCalendar->getContentSize().width;
    // Starts one calendar width plus 10 to the right. With a clip 809 wide and calendars of 798,
    // its left edge is at 813.5, just out of sight.
    mpNextCalendar->setPosition(mpCalendar->getPositionX() + oldWidth + 10, mpCalendar->getPositionY());
    mpClip->addChild(mpNextCalendar);
    // Both calendars move by the same distance, so the new one stops exactly where the old one
    // stood.
    for (kiln::Node* calendar : {mpCalendar, mpNextCalendar})
        calendar->runAction(kiln::EaseExponentialOut::create(kiln::Sequence::create(
            kiln::DelayTime::create(0.3f), kiln::MoveBy::create(1.0f, kiln::Vec2(-10 - oldWidth, 0)), nullptr)));
    // The slide takes 1.3 seconds with its delay, which leaves one second to look at the new days
    // before closing.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.3f), kiln::CallFunc::create([this] { Close(); }),
                                     nullptr));
}

bool DailyRewardPopup::HandleEvent(const ORVEvent* event)
{
    // Popups are destroyed for many reasons, so the event counts only while a special prize is
    // awaited, and below only for the discovery popup's type.
    if (event->GetType() != kORVEventPopupDestroyed || !mbWaitingForPrize)
        return false;
    if (const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>())
        if (data->GetValue() && data->GetValue()->GetPopupType() == kDailyRewardDiscoveryPopup)
            OnRewardReceived();
    return false;
}

void DailyRewardPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventPopupDestroyed);
}

void DailyRewardPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    // A claim made earlier keeps the menu off whatever is asked for, so today's button cannot be
    // used twice.
    if (mpCardMenu)
        mpCardMenu->setEnabled(enabled && !mbClaimed);
}

bool DailyRewardPopup::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    // Any touch first closes an open bubble. A touch on the prize picture then opens a new one, so
    // at most one is held at a time.
    ClosePrizeBubble();
    // Without a prize line there is nothing to touch, and the touch is not taken.
    if (!mpTodayReward || !mpPrizeIcon || !mpNextSpecialPrize)
        return false;
    const kiln::Vec2 world = touch->getLocation();
    // The picture where its line draws it (scaled, by its middle).
    kiln::Rect box = mpPrizeIcon->getBoundingBox();
    ConvertRectToWorldSpace(mpPrizeIcon, box);
    if (box.containsPoint(world) && mpScene) {
        mpPrizeBubble = CreatePrizeInfoBubble(mpNextSpecialPrize->specialPrize);
        if (mpPrizeBubble) {
            // Added to the scene, on the highest layer, so that neither the frame nor the clip
            // covers it.
            mpScene->addChild(mpPrizeBubble, INT_MAX);
            // The picture's position is relative to its line, so the line has to convert it.
            mpPrizeBubble->setPosition(mpPrizeIcon->getParent()->convertToWorldSpace(mpPrizeIcon->getPosition()));
            mpPrizeBubble->show();
        }
    }
    return true;
}

// Collects text keys, first those of the puzzle's properties and then its own extra ones, and
// stacks one line for each. Null for an unknown puzzle, in which case no bubble opens.
EntityBubble* DailyRewardPopup::CreatePrizeInfoBubble(int puzzleId)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(puzzleId) : nullptr;
    if (!puzzle)
        return nullptr;
    std::vector<std::string> keys;
    // Tests the nine property bits 1, 2, 4 up to 256; a property without a text adds no line.
    for (int bit = 1; bit <= 256; bit <<= 1)
        if (puzzle->HasProperty(bit)) {
            const std::string key = GetPuzzlePropertyTextKey(bit, puzzle);
            if (!key.empty())
                keys.push_back(key);
        }
    keys.insert(keys.end(), puzzle->infoTextKeys.begin(), puzzle->infoTextKeys.end());
    kiln::Node* lines = kiln::Node::create();
    float y = 0;
    // Lines are stacked upwards from 0, so the keys are walked backwards to bring the first one to
    // the top.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        kiln::Node* line = CreatePuzzleInfoLine(4, *it, true, 230);
        if (!line)
            continue;
        line->setAnchorPoint(kiln::Vec2::ZERO);
        line->setPosition(0, y);
        lines->addChild(line);
        y += line->getContentSize().height + 5;
    }
    lines->setContentSize(kiln::Size(230, y));
    return EntityBubble::createWithNode(KitText(puzzle->nameKey.c_str()), lines, false);
}

// Adds only the sound; the entrance itself is left to the base class.
void DailyRewardPopup::ShowPopup(float duration)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kDailyRewardShowSound);
    MWPopup::ShowPopup(duration);
}

kiln::FiniteTimeAction* DailyRewardPopup::CreateShowAnimationAction(float)
{
    // The returned action ends at once. The frame's 0.2 second bounce runs on the frame itself, so
    // whatever is queued behind this action does not wait for it. The requested duration is
    // ignored.
    return kiln::CallFunc::create([this] {
        if (mpFrame)
            mpFrame->runAction(kiln::Sequence::create(
                kiln::EaseSineOut::create(kiln::ScaleTo::create(0.1f, 1.085f)),
                kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.0f)), nullptr));
        PlayRibbonAnimations();
    });
}

void DailyRewardPopup::PlayRibbonAnimations()
{
    // Either end is null when the animation file was not found, and is then skipped.
    for (SamAnim::SamAnimNode* end : {mpRightRibbon, mpLeftRibbon}) {
        if (!end)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}
