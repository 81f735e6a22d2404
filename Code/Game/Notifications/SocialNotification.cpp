/*
 * Builds a courier with a speech bubble for two sorts of news: presents from friends (kind 0) and
 * a royal quest's state (kinds 1 to 3). The constructor copies what the notice needs, and
 * initSocial picks the content by kind. The flag mbHidden steers the rest: OnShowFinish clears it
 * and OnHideFinish sets it, and Show, Hide and the touch handler test it first. A touch while the
 * notice is up and not busy hides it, and one on the bubble also leads on to the quest or the gift
 * popup.
 */
#include "Notifications/SocialNotification.h"

#include <algorithm>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Gifts/GiftMessengerManager.h"
#include "Kingdom/CoatOfArms.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerQuestData.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/SpeechBubble.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"

namespace {

// The courier leans in from the left edge, a third of the way up.
const kiln::Vec2 kSocialNoticeAnchor(0.f, 0.3f);
const kiln::Color3B kSocialNoticeInk(113, 92, 38);
const kiln::Color3B kSocialQuestInk(97, 62, 34);
constexpr float kSocialQuestWidth = 372.f;
constexpr float kSocialCoatGap = 14.f;
// Narrowing stops before a step would take the message below this width.
constexpr float kSocialNarrowestMessage = 40.f;
constexpr int kSocialOpenSound = 104;
constexpr int kSocialBookPopup = 31;

kiln::Label* socialLabel(const std::string& text, FontConfigType font, unsigned maxWidth)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, maxWidth) : nullptr;
}

} // namespace

// The quest is copied, so the notice does not depend on the caller's object living on. A null
// quest stays null, and initSocial then builds no quest content.
SocialNotification::SocialNotification(int kind, const ServerQuestData* quest, std::vector<std::string> friendIds)
    : Notification(kTypeId), mvFriendIds(std::move(friendIds)),
      mpQuest(quest ? std::make_unique<ServerQuestData>(*quest) : nullptr), miKind(kind)
{
}

// Defined here, where ServerQuestData is a complete type, as the unique_ptr needs to delete it.
SocialNotification::~SocialNotification() = default;

SocialNotification* SocialNotification::create(int kind, const ServerQuestData* quest,
                                               std::vector<std::string> friendIds)
{
    auto* notice = new SocialNotification(kind, quest, std::move(friendIds));
    if (!notice->initSocial()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

std::string SocialNotification::GetTextKey(int kind)
{
    switch (kind) {
    case 0:
        return "gift_received";
    case 1:
        return "sq_notif_almostdone";
    case 2:
        return "sq_notif_lastplace";
    case 3:
        return "sq_notif_newquest";
    // Other kinds get an empty key. initSocial asks for quest content only for kinds 1 to 3, so
    // that path does not meet it.
    default:
        return std::string();
    }
}

bool SocialNotification::initSocial()
{
    if (!kiln::Node::init())
        return false;
    kiln::Node* content = nullptr;
    if (miKind == 0)
        content = CreateGiftContent();
    else if (miKind >= 1 && miKind <= 3 && mpQuest)
        content = CreateQuestContent();
    // An unknown kind, a quest kind without its quest, or a gift label that could not be made ends
    // here with an empty bubble content instead of a failed notice.
    if (!content)
        content = kiln::Node::create();
    return mLayout.Build(this, kSocialNoticeAnchor, "worker_courier.png", content, 1);
}

kiln::Node* SocialNotification::CreateGiftContent() const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(KitText("gift_received"), kFontConfig20,
                                                    kiln::TextHAlignment::CENTER, 270)
                               : nullptr;
    if (!label)
        return nullptr;
    label->setColor(kSocialNoticeInk);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return label;
}

// Narrows a label in steps of 10 and notices a new line by the label growing higher. The first
// growth is accepted; the second ends the loop, and the width before that step is restored. With a
// room of 80, a label 200 wide that grows at 190 and again at 100 ends at a set width of 110. A
// node that is not a label gives 0, and a label that already fits is left untouched.
float SocialNotification::FitMessageWidth(kiln::Node* message, float room)
{
    auto* label = dynamic_cast<kiln::Label*>(message);
    if (!label)
        return 0.f;
    float width = label->getContentSize().width;
    if (width <= room)
        return width;
    const unsigned height = static_cast<unsigned>(label->getDimensions().height);
    float previous = width;
    float lastHeight = label->getContentSize().height;
    int grown = 0;
    while (width > room && grown <= 1 && width - 10.f >= kSocialNarrowestMessage) {
        previous = width;
        width -= 10.f;
        label->setDimensions(static_cast<unsigned>(width), height);
        const float now = label->getContentSize().height;
        if (now > lastHeight)
            ++grown;
        lastHeight = now;
    }
    label->setDimensions(static_cast<unsigned>(previous), height);
    return label->getContentSize().width;
}

kiln::Node* SocialNotification::CreateQuestContent() const
{
    kiln::Node* container = kiln::Node::create();
    const ServerQuestParticipantData* owner = mpQuest->getOwner();
    // The owner's entry in the participant list is the one used; if the list lacks it, the
    // container stays empty.
    if (owner)
        owner = mpQuest->findParticipant(owner->UserID);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!owner || !definitions)
        return container;
    const ServerUserKingdomData kingdom = owner->KingdomData;
    // The coat is made only for a kingdom level that has a definition and a crest description of
    // at least three elements.
    if (!definitions->GetKingdomLevelDefinition(kingdom.KingdomLevel) || kingdom.CrestDescription.size() < 3)
        return container;

    CoatOfArms* coat = CoatOfArms::createFromDescription(kingdom.KingdomLevel, kingdom.CrestDescription, true);
    kiln::Size coatSize;
    if (coat) {
        coat->setScale(0.8f);
        // The box is scaled by hand with the same 0.8 as the coat. Without a coat the size stays
        // zero and the texts start at the gap alone, x = 14.
        coatSize = coat->GetShapeBoundingBox().size * 0.8f;
        container->addChild(coat);
    }
    kiln::Label* name = socialLabel(kingdom.Name, kFontConfig24Bold, 0);
    LocalisationManager* texts = LocalisationManager::getInstance();
    std::string key = GetTextKey(miKind);
    // The wording follows the owner: the main text for a male ruler, the alternative text
    // otherwise.
    kiln::Label* message = socialLabel(texts ? (kingdom.IsMale ? texts->GetMainText(key)
                                                               : texts->GetAlternativeText(key))
                                             : key,
                                       kFontConfig20, 0);
    MWButton* help = MWButton::create(2, nullptr, KitText("sq_help_button").c_str(), nullptr, 0);
    if (!name || !message || !help)
        return container;
    for (kiln::Label* label : {name, message}) {
        label->setColor(kSocialQuestInk);
        label->setAnchorPoint(kiln::Vec2(0.f, 0.f));
        container->addChild(label);
    }
    // Must run before the sizes are read below, since narrowing can change both the width and the
    // height of the message.
    FitMessageWidth(message, kSocialQuestWidth - coatSize.width - kSocialCoatGap);
    container->addChild(help);
    const kiln::Size messageSize = message->getContentSize();
    const kiln::Size nameSize = name->getContentSize();
    const kiln::Size buttonSize = help->getContentSize();
    const float width = std::max(messageSize.width + coatSize.width + kSocialCoatGap, kSocialQuestWidth);
    // The 12 is two gaps of 5 plus the 2 by which the coat rises above the name. With a button 50
    // high, a message 40 and a name 28, the stack is 130 and the container 100, so the content
    // overhangs it by 15 at top and bottom. The button's middle is then at y = 10, the message
    // starts at 40 and the name at 85.
    const float stacked = buttonSize.height + messageSize.height + nameSize.height + 12.f;
    const float height = stacked - 30.f;
    container->setContentSize(kiln::Size(width, height));
    help->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    help->setPosition(kiln::Vec2(width / 2, height / 2 - stacked / 2 + buttonSize.height / 2));
    message->setPosition(kiln::Vec2(coatSize.width + kSocialCoatGap, help->getPositionY() + buttonSize.height / 2 + 5));
    name->setPosition(kiln::Vec2(coatSize.width + kSocialCoatGap, message->getPositionY() + messageSize.height + 5));
    // The coat hangs from 2 above the name's top: in the same example a coat 80 high is centred at
    // y = 75 and reaches from 35 to 115.
    if (coat)
        coat->setPosition(kiln::Vec2(coatSize.width / 2, name->getPositionY() + nameSize.height - coatSize.height / 2 + 2));
    container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return container;
}

void SocialNotification::Show(MWScene* scene)
{
    if (!mbHidden)
        return;
    Notification::Show(scene);
    SetTouchEnabled(true);
    MWScene::PlayGameSound(kSocialOpenSound, false);
    mLayout.RunShow(this);
}

void SocialNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    // Until this point Hide returns without effect and touches are ignored, so a notice still
    // coming in cannot be sent away.
    mbHidden = false;
}

void SocialNotification::Hide()
{
    if (mbHidden)
        return;
    Notification::Hide();
    mLayout.RunHide(this);
}

void SocialNotification::OnHideFinish()
{
    mbHidden = true;
    // Presents count as seen once the notice has gone, whether or not it was touched.
    if (miKind == 0)
        if (GiftMessengerManager* gifts = GiftMessengerManager::getInstance())
            for (const std::string& id : mvFriendIds)
                gifts->MarkPresentSeen(id);
    Notification::OnHideFinish();
}

// Returns true on each path, so the touch is claimed even when it misses the bubble or the notice
// is hidden or busy.
bool SocialNotification::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (mbHidden || IsBusy())
        return true;
    bool hit = false;
    if (touch && mLayout.bubble) {
        // The bubble's box is compared in this node's own space, so the bubble has to be placed
        // directly in it.
        const kiln::Vec2 at = convertToNodeSpace(touch->getLocation());
        hit = mLayout.bubble->getBoundingBox().containsPoint(at);
    }
    if (hit) {
        if (miKind >= 1 && miKind <= 3 && mpQuest) {
            dispatchEvent(new ORVEvent("open royal quests", kORVEventOpenRoyalQuests,
                                       new ActionStringIntData(mpQuest->QuestID, 1)));
        } else if (miKind == 0) {
            kiln::Director* director = kiln::Director::getInstance();
            auto* village = dynamic_cast<VillageScene*>(director ? director->getRunningScene() : nullptr);
            // The popup is asked for only in a village, and only when it is neither open nor
            // waiting, so repeated notices do not stack it.
            if (village && !village->FindPopup(kSocialBookPopup) && !village->IsPopupTypeQueued(kSocialBookPopup)) {
                MWScene::PlayGameSound(1, false);
                village->TryToAddPopup(kSocialBookPopup, nullptr, true);
            }
        }
    }
    // Quest news is logged for touches on and off the bubble, with 1 for a hit and 0 for a miss.
    // Gift news is not logged.
    if (miKind >= 1 && miKind <= 3) {
        const char* value = miKind == 1 ? "last_chance" : miKind == 2 ? "last_slot" : "new_quest";
        FuseboxxHelper::Log("Royal Quest Notification", "Type", value, 61,
                            new FuseboxxRoyalQuestNotificationData{hit ? 1 : 0});
    }
    Hide();
    return true;
}
