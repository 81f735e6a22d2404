/*
 * Shows the messenger pool as three stacked labels and keeps the countdown going. Refresh reads
 * the manager, hands the numbers to SetState and books its own next call as an action; SetState
 * only fills and places the labels. A new counter reads "0/0" until one of the two is called.
 */
#include "Gifts/GiftMessengerCounter.h"

#include <string>

#include "Gifts/GiftMessengerManager.h"
#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"
#include "UI/KitText.h"
#include "UI/TimerLabel.h"
#include "kiln/kiln.h"

GiftMessengerCounter* GiftMessengerCounter::create()
{
    auto* counter = new GiftMessengerCounter();
    if (!counter->init()) {
        delete counter;
        return nullptr;
    }
    counter->autorelease();
    return counter;
}

bool GiftMessengerCounter::init()
{
    if (!kiln::Node::init())
        return false;
    mpCount = CreateKitLabel("0/0", kFontConfig40Bold, 0, 0);
    mpNextIn = CreateKitLabel(MWScene::GetText("hq_next_in"), kFontConfig24Bold, 0, 0);
    mpTimer = TimerLabel::createWithMode(kFontConfig24Bold, 0, 0, 0);
    if (!mpCount || !mpNextIn || !mpTimer)
        return false;
    mpCount->setColor(kiln::Color3B(150, 165, 21));
    mpNextIn->setColor(kiln::Color3B(163, 136, 109));
    mpTimer->setColor(kiln::Color3B(150, 165, 21));
    for (kiln::Label* label : {mpCount, mpNextIn, static_cast<kiln::Label*>(mpTimer)}) {
        label->setAnchorPoint(kiln::Vec2(0.5f, 0));
        addChild(label);
    }
    setContentSize(kiln::Size(85, mpCount->getContentSize().height + mpNextIn->getContentSize().height +
                                       mpTimer->getContentSize().height));
    // The labels are anchored at their bottom centre and stacked upwards: timer at 0, the caption
    // on top of it, the count above both. 42.5 is half the width of 85.
    mpTimer->setPosition(kiln::Vec2(42.5f, 0));
    mpNextIn->setPosition(kiln::Vec2(42.5f, mpTimer->getContentSize().height));
    return true;
}

void GiftMessengerCounter::Refresh()
{
    const GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    if (!gifts)
        return;
    const int64_t now = TimeManager::GetCurrentTime();
    const int64_t next = gifts->GetNextRegenerationTime();
    // No messenger on its way: nothing to count down, and the display waits
    // for the manager's next change (the row is rebuilt with it).
    const int64_t seconds = gifts->GetAvailableMessengers() < gifts->GetMaxMessengers() ? next - now : 0;
    // The time can be negative when a trip is over but the manager has not yet counted the
    // messenger home; the timer then shows 0.
    SetState(static_cast<int>(std::max<int64_t>(seconds, 0)), gifts->GetAvailableMessengers(),
             gifts->GetMaxMessengers());
    // Drops the call booked by an earlier Refresh, so that one at most is pending. The new one
    // comes a second after the due time: with 30 seconds left it runs after 31, when the manager
    // can have taken the messenger in.
    stopAllActions();
    if (seconds > 0)
        runAction(kiln::Sequence::create(kiln::DelayTime::create(static_cast<float>(seconds + 1)),
                                         kiln::CallFunc::create([this] { Refresh(); }), nullptr));
}

void GiftMessengerCounter::SetState(int secondsToNext, int available, int maximum)
{
    mpCount->setString(std::to_string(available) + "/" + std::to_string(maximum));
    // With the pool full the count stands alone in the middle of the node.
    if (available == maximum) {
        mpCount->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpCount->setPosition(kiln::Vec2(getContentSize().width / 2, getContentSize().height / 2));
        mpNextIn->setVisible(false);
        mpTimer->setVisible(false);
        mpTimer->SetTime(0);
        return;
    }
    // Sets the anchor again because an earlier call with a full pool may have centred it.
    mpCount->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpCount->setPosition(kiln::Vec2(42.5f, mpNextIn->getPositionY() + mpNextIn->getContentSize().height));
    mpNextIn->setVisible(true);
    mpTimer->SetTime(static_cast<float>(secondsToNext));
    mpTimer->setVisible(true);
}
