/*
 * Builds one offer as a framed row, the challenge's bubble at the left and the reward with the
 * start button at the right, and turns a tap on the button into a game event. create runs init,
 * which measures the parts before it sizes the frame around them. A later SetWidth moves both
 * groups to the new edges. A tap either locks the menu and asks for the start, or asks for the
 * currency popup; the row takes no money itself.
 */
#include "Challenges/RoyalQuestCellSmall.h"

#include <algorithm>
#include <string>

#include "Audio/AudioManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Menu.h"
#include "kiln/base/Log.h"

// Null when init fails, as for a quest without a challenge. A returned cell is autoreleased, so
// the caller has to add it to a parent or retain it.
RoyalQuestCellSmall* RoyalQuestCellSmall::create(RoyalQuestDefinition* quest)
{
    auto* cell = new RoyalQuestCellSmall(quest);
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool RoyalQuestCellSmall::init()
{
    if (!kiln::Node::init())
        return false;
    ChallengeDefinition* challenge = mpQuest ? mpQuest->challenge : nullptr;
    if (!challenge) {
        kiln::log("RoyalQuestCellSmall: quest %d has no challenge to offer", mpQuest ? mpQuest->id : -1);
        return false;
    }
    mpChallengeNode = ChallengeRepresentationNode::create(challenge, -1, false, 330);
    if (!mpChallengeNode)
        return false;
    mpChallengeNode->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));

    mpRewardGroup = kiln::Node::create();
    MWRewardButton* reward = MWRewardButton::createForReward(2, challenge->rewards, {}, "", false, 0, 1.0f);
    MWButton* start = MWButton::create(GetButtonStyleForCurrency(mpQuest->priceCurrency),
                                       GetCurrencyPriceIconName(mpQuest->priceCurrency).c_str(),
                                       std::to_string(mpQuest->price).c_str(),
                                       [this](kiln::Ref* sender) { OnStartClicked(sender); }, 0);
    if (!reward || !start)
        return false;
    reward->SetActive(false);
    reward->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size r = reward->getContentSize();
    const kiln::Size b = start->getContentSize();
    // A reward 100 wide and a button 80 wide give a group of 200 with a gap of 20 between them,
    // their centres at 50 and 160.
    const kiln::Size group(r.width + 20 + b.width, std::max(b.height, r.height));
    mpRewardGroup->setContentSize(group);
    mpRewardGroup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    reward->setPosition(r.width * 0.5f, group.height * 0.5f);
    mpRewardGroup->addChild(reward);
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpMenu->setPosition(kiln::Vec2::ZERO);
    start->setPosition(group.width - b.width * 0.5f, group.height * 0.5f);
    mpMenu->addChild(start);
    mpRewardGroup->addChild(mpMenu);

    // Of the extra 45, 12 is the margin at each side and 21 the gap in the middle. A bubble 330
    // wide and a group 200 wide make 575: the bubble covers 12 to 342, the group 363 to 563.
    mfWidth = mpChallengeNode->getContentSize().width + group.width + 33 + 12;
    mpFrame = MWScale9Node::create("tile_border_03.png", "tile_border_04.png", nullptr, kiln::Size(mfWidth, kHeight));
    if (!mpFrame)
        return false;
    mpFrame->setAnchorPoint(kiln::Vec2::ZERO);
    addChild(mpFrame);
    setContentSize(mpFrame->getContentSize());
    mpChallengeNode->setPosition(mpChallengeNode->getContentSize().width * 0.5f + 12, 45);
    mpFrame->addChild(mpChallengeNode, 1);
    mpRewardGroup->setPosition(mfWidth - 12 - group.width * 0.5f, 45);
    mpFrame->addChild(mpRewardGroup, 1);
    return true;
}

void RoyalQuestCellSmall::SetTouchEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void RoyalQuestCellSmall::SetWidth(float width)
{
    // Without a frame init has not finished, and the nodes used below may be null.
    if (width == mfWidth || !mpFrame)
        return;
    mfWidth = width;
    kiln::Size size(width, mpFrame->getContentSize().height);
    mpFrame->SetFrameSize(size);
    mpChallengeNode->setPositionX(mpChallengeNode->getContentSize().width * 0.5f + 12);
    mpRewardGroup->setPositionX(width - 12 - mpRewardGroup->getContentSize().width * 0.5f);
}

void RoyalQuestCellSmall::OnStartClicked(kiln::Ref*)
{
    const Profile* profile = Profile::getInstance();
    // A balance equal to the price is enough; without a profile the tap takes the popup path.
    if (profile && profile->GetCurrencyAmount(mpQuest->priceCurrency) >= mpQuest->price) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(kStartSound);
        // One request per offer: the page gives the touch back when it fails.
        SetTouchEnabled(false);
        // The menu is locked before the event goes out, so a handler that unlocks it during the
        // dispatch has the last word.
        dispatchEvent(new ORVEvent("Start new royal quest", kORVEventStartNewRoyalQuest, new ORVEventData<int>(mpQuest->id)));
        return;
    }
    dispatchEvent(new ORVEvent("ShowPopupForCurrency", kORVEventShowPopupForCurrency,
                               new ActionIntStringData(mpQuest->priceCurrency, "Start royal quest")));
}
