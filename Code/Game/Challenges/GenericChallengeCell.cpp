/*
 * Builds the table row of one generic challenge, either as the challenge with its reward area or
 * as a panel that waits for the next one. The form is chosen from the challenge's state when the
 * row is created and nothing here switches it later, so a change of state needs a new row. In the
 * waiting form the countdown, the price on the button and the click all read the remaining time of
 * one time event, found by the tag from GetWaitTag. A click pays in runes first and then finishes
 * that event.
 */
#include "Challenges/GenericChallengeCell.h"

#include <cmath>

#include "Challenges/TimeEventHandler.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Profile/Profile.h"
#include "Scenes/InAppPopupData.h"
#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TimerLabel.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

constexpr int kGenericCellWaitingState = 2;

} // namespace

GenericChallengeCell* GenericChallengeCell::create(ITableCellDestructionListener* listener, const kiln::Size& size,
                                                   ChallengeDefinition* challenge)
{
    if (!challenge)
        return nullptr;
    auto* cell = new GenericChallengeCell(listener);
    if (!cell->init(size, challenge->State == kGenericCellWaitingState ? 1 : 0, challenge)) {
        // The cell goes to the release pool only after init has succeeded, so deleting it here
        // leaves no dead pointer in the pool.
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool GenericChallengeCell::init(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge)
{
    if (!initCell(size, mode, challenge))
        return false;
    if (mode == 1)
        return initWaiting();
    // A mode other than 0 or 1 keeps the bare cell that initCell made and counts as success.
    if (mode != 0)
        return true;
    if (!AddChallengeFrame(true) || !AddRepresentation(285))
        return false;
    AddRewardArea(40, "reward button - challenge", false);
    // Only fills a gap: a menu that is already set by this point is kept, not replaced.
    if (!mpMenu) {
        const kiln::Size frame = mpFrame->getContentSize();
        mpMenu = kiln::Menu::create();
        mpMenu->setAnchorPoint(kiln::Vec2(1, 1));
        mpMenu->setPosition(frame.width, frame.height);
        addChild(mpMenu, 1);
    }
    return true;
}

uint64_t GenericChallengeCell::GetWaitTag() const
{
    return TimeEventHandler::MakeChallengeTimerTag(mpChallenge ? mpChallenge->id : 0);
}

// Gives 0 without a time manager, which SpeedUpPrice then turns into a price of 0.
int GenericChallengeCell::RemainingSeconds() const
{
    const TimeManager* time = TimeManager::getInstance();
    return time ? static_cast<int>(time->GetRemainingTime(GetWaitTag())) : 0;
}

int GenericChallengeCell::SpeedUpPrice(int seconds)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const float perRune = definitions ? definitions->challenge_skip_seconds_per_rune : 0.0f;
    // Tested before the rate, so a wait that has run out is free even when the tables give no
    // rate.
    if (seconds <= 0)
        return 0;
    // Without a rate from the tables every wait costs a single rune rather
    // than a division by zero.
    if (!(perRune > 0.0f))
        return 1;
    // Rounds up: at a rate of 600 seconds per rune, 600 seconds cost 1 rune and 601 seconds cost
    // 2.
    return static_cast<int>(std::ceil(static_cast<double>(seconds) / perRune));
}

kiln::Node* GenericChallengeCell::CreateSpeedUpPriceNode(int seconds)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = CreateKitLabel(std::to_string(SpeedUpPrice(seconds)), kFontConfig24Bold, 0, 0);
    // Running x position: each part that could be created starts here and moves it on by its own
    // width plus a gap of 4, so a missing label lets the rune icon start at 0.
    float width = 0;
    if (label) {
        label->setColor(kiln::Color3B(240, 243, 217));
        label->setAnchorPoint(kiln::Vec2(0, 0.5f));
        label->setPosition(0, 23);
        node->addChild(label);
        width = label->getContentSize().width + 4;
    }
    if (kiln::Sprite* rune = kiln::Sprite::createWithSpriteFrameName("gui_rune.png")) {
        rune->setAnchorPoint(kiln::Vec2(0, 0.5f));
        rune->setPosition(width, 23);
        node->addChild(rune);
        width += rune->getContentSize().width + 4;
    }
    node->setContentSize(kiln::Size(width, 46));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

bool GenericChallengeCell::initWaiting()
{
    const kiln::Size size(getContentSize().width, 150);
    mpFrame = MWScale9Node::create("tile_border_10.png", "tile_border_11.png", "tile_border_12.png", size);
    if (!mpFrame)
        return false;
    mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(mpFrame, -2);
    // Read once: the timer starts from this value and the price on the button is worked out from
    // it, so the button keeps this price while the timer runs.
    const int remaining = RemainingSeconds();
    const kiln::Color3B light(246, 241, 232);
    if (kiln::Label* title = CreateKitLabel(KitText("ch_new_in"), kFontConfig24Bold, 1, 0)) {
        title->setColor(light);
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setPosition(size.width * 0.5f, size.height * 0.82f);
        mpFrame->addChild(title, 1);
    }
    if (TimerLabel* timer = TimerLabel::createWithMode(kFontConfig30Bold, 0, 1, static_cast<float>(remaining))) {
        timer->setColor(light);
        timer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        timer->setPosition(size.width * 0.5f, size.height * 0.6f);
        mpFrame->addChild(timer, 1);
    }
    MWButton* button = MWButton::createWithNodes(1, CreateSpeedUpPriceNode(remaining),
                                                 CreateSpeedUpPriceNode(remaining),
                                                 [this](kiln::Ref* sender) { OnSpeedUpClicked(sender); }, 0);
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(1, 0.5f));
    // With the menu at the origin, the button and the label beside it, which is a child of the
    // cell, share the same coordinates.
    mpMenu->setPosition(kiln::Vec2::ZERO);
    addChild(mpMenu, 1);
    const float x = size.width * 0.95f;
    // Stays 0 when no button could be made, and the label then moves right into its place.
    float width = 0;
    if (button) {
        button->setAnchorPoint(kiln::Vec2(1, 0.5f));
        button->setPosition(x, 40);
        mpMenu->addChild(button);
        mpSpeedUpButton = button;
        width = button->getContentSize().width;
    }
    if (kiln::Label* label = CreateKitLabel(KitText("ch_speed_up"), kFontConfig24Bold, 2, 0)) {
        label->setColor(kiln::Color3B(97, 62, 34));
        label->setAnchorPoint(kiln::Vec2(1, 0.5f));
        label->setPosition(x - width - 8, 40);
        addChild(label, 1);
    }
    return true;
}

void GenericChallengeCell::OnSpeedUpClicked(kiln::Ref*)
{
    // Worked out afresh, so a player who waited before clicking pays for the time still left,
    // which can be less than the button shows.
    const int price = SpeedUpPrice(RemainingSeconds());
    Profile* profile = Profile::getInstance();
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = dynamic_cast<MWScene*>(director ? director->getRunningScene() : nullptr);
    if (!profile)
        return;
    if (profile->GetCurrencyAmount(CurrencyRunes) < price) {
        if (scene)
            scene->ShowConfirmationPopupForShop(10, new InAppPopupData(1, "does not work - challenge"));
        return;
    }
    profile->AddRunes(-price, "caravan sped up");
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kRunesElement, true);
    // Comes after the payment because the price depends on the time left, which finishing the
    // event would use up.
    if (TimeManager* time = TimeManager::getInstance())
        time->FinishEventNow(GetWaitTag());
}
