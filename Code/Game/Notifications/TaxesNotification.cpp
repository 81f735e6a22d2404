/*
 * Builds the herald's notices about taxes, runes and help, with the type id choosing the text,
 * whether a village is named and what a tap does. The create functions store the village before
 * the base class builds the notice, and CreateContentNode lays out the labels. Showing adds a
 * sound to the base behaviour, and a tap inside the notice may leave the village for the kingdom
 * map.
 */
#include "Notifications/TaxesNotification.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"

namespace {

constexpr int kTaxesNoticeSound = 21;
constexpr unsigned kTaxesLineWidth = 235;

std::string taxesText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

} // namespace

TaxesNotification* TaxesNotification::create(int type)
{
    // Passes -1 as the village, for notices that name none.
    return create(type, -1);
}

TaxesNotification* TaxesNotification::create(int type, int villageId)
{
    auto* notice = new TaxesNotification(type);
    notice->miVillageId = villageId;
    if (!notice->BuildHerold()) {
        // Not yet autoreleased at this point, so a failed build has to be deleted by hand.
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

kiln::Node* TaxesNotification::CreateContentNode()
{
    kiln::Node* node = kiln::Node::create();
    // Lets a fade of this node reach the labels inside it.
    node->setCascadeOpacityEnabled(true);
    const int type = GetTypeId();
    // Any type not listed, 1012 among them, falls through to the text for all taxes.
    const char* key = type == 1005 ? "herold_taxes" : type == 1006 ? "herold_runes" : type == 1008 ? "herold_help"
                                                                                                   : "herold_taxes_all";
    kiln::Label* text = CreateScrollLabel(taxesText(key), kiln::TextHAlignment::CENTER, kTaxesLineWidth);
    kiln::Label* name = nullptr;
    if (type == 1005 || type == 1008) {
        Profile* profile = Profile::getInstance();
        name = CreateScrollLabel(profile ? profile->GetVillageName(miVillageId) : std::string(),
                                 kiln::TextHAlignment::CENTER, kTaxesLineWidth);
    }
    // Without the main text the node stays empty, even if a name label was made.
    if (!text)
        return node;
    const kiln::Size textSize = text->getContentSize();
    node->addChild(text);
    if (!name) {
        node->setContentSize(textSize);
        text->setPosition(kiln::Vec2(textSize.width / 2, textSize.height / 2));
        return node;
    }
    const kiln::Size nameSize = name->getContentSize();
    // The labels are stacked and centred on the wider one, the name above the text. A 200 by 40
    // text with a 120 by 20 name gives a 200 by 60 node, with the text at (100, 20) and the name
    // at (100, 50).
    const float width = std::max(textSize.width, nameSize.width);
    text->setPosition(kiln::Vec2(width / 2, textSize.height / 2));
    name->setPosition(kiln::Vec2(width / 2, nameSize.height / 2 + textSize.height));
    node->addChild(name);
    node->setContentSize(kiln::Size(width, textSize.height + nameSize.height));
    return node;
}

void TaxesNotification::Show(MWScene* scene)
{
    HeroldNotification::Show(scene);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kTaxesNoticeSound);
}

void TaxesNotification::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    // A touch that ends outside is left to the base class.
    if (!IsTouchInside(touch)) {
        HeroldNotification::onTouchEnded(touch, event);
        return;
    }
    // Inside, the notice stays; in a village every kind but the one
    // village's taxes leads to the kingdom map, where they are collected.
    auto* village = dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene());
    // In any other scene a tap inside does nothing.
    if (!village)
        return;
    const int type = GetTypeId();
    if (type == 1006 || type == 1008 || type == 1012)
        village->LeaveVillageAndGoToAnotherScene([] { return VillageScene::CreateKingdomTransition(); });
}
