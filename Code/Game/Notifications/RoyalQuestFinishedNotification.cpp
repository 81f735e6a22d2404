/*
 * Builds a scroll with one centred text for a finished royal quest and sends the player to that
 * quest when touched. Showing it marks the quest as seen and saves that, apart from any touch. A
 * touch inside picks its event by the kind of the running scene, and both events carry the quest
 * id.
 */
#include "Notifications/RoyalQuestFinishedNotification.h"

#include "Challenges/ChallengeManager.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"

namespace {

constexpr unsigned kRoyalQuestNoticeLineWidth = 203;
constexpr int kRoyalQuestKingdomSceneKind = 1;
constexpr int kRoyalQuestVillageSceneKind = 2;

} // namespace

RoyalQuestFinishedNotification* RoyalQuestFinishedNotification::create(const std::string& questId)
{
    auto* notice = new RoyalQuestFinishedNotification(questId);
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

// Runs after the constructor, when virtual calls reach this class's overrides; from a base
// constructor they would not.
bool RoyalQuestFinishedNotification::init()
{
    return BuildHerold();
}

kiln::Node* RoyalQuestFinishedNotification::CreateContentNode()
{
    kiln::Node* node = kiln::Node::create();
    node->setCascadeOpacityEnabled(true);
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Without the localisation manager the key itself is shown.
    kiln::Label* label = CreateScrollLabel(texts ? texts->GetText("herold_social_quest") : "herold_social_quest",
                                           kiln::TextHAlignment::CENTER, kRoyalQuestNoticeLineWidth);
    if (!label)
        return node;
    node->setContentSize(label->getContentSize());
    // The node takes the label's size and the label its middle: a 180 by 40 label goes to (90,
    // 20).
    label->setPosition(kiln::Vec2(label->getContentSize().width / 2, label->getContentSize().height / 2));
    node->addChild(label);
    return node;
}

void RoyalQuestFinishedNotification::Show(MWScene* scene)
{
    HeroldNotification::Show(scene);
    // Announced once, even when never touched.
    if (ChallengeManager* challenges = ChallengeManager::getInstance()) {
        // Marking comes before saving, or the saved state would lack this quest.
        challenges->MarkRoyalQuestNotificationSeen(msQuestId);
        challenges->SaveRoyalQuests();
    }
}

void RoyalQuestFinishedNotification::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    kiln::Director* director = kiln::Director::getInstance();
    auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    // The event is sent before the base class handles the touch. A touch outside, or a scene of
    // another kind, sends nothing but still reaches the base class.
    if (scene && touch && IsTouchInside(touch)) {
        if (scene->GetSceneKind() == kRoyalQuestKingdomSceneKind)
            dispatchEvent(new ORVEvent("EnterLastVillageFromKingdom", kORVEventEnterLastActiveVillageOnRoyalQuests,
                                       new ORVEventData<std::string>(msQuestId)));
        else if (scene->GetSceneKind() == kRoyalQuestVillageSceneKind)
            dispatchEvent(new ORVEvent("open royal quests", kORVEventOpenRoyalQuests,
                                       new ActionStringIntData(msQuestId, 0)));
    }
    HeroldNotification::onTouchEnded(touch, event);
}
