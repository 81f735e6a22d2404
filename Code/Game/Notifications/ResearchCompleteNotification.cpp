#include "Notifications/ResearchCompleteNotification.h"

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "Stand-ins/BottomBarPopupDataStandIn.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

constexpr unsigned kResearchHeaderWidth = 203;
constexpr float kResearchImageScale = 0.3f;
// The almanac popup, its puzzlepedia mode.
constexpr MWPopupType kResearchAlmanacPopup = 17;

} // namespace

ResearchCompleteNotification* ResearchCompleteNotification::create(int puzzleId)
{
    auto* notice = new ResearchCompleteNotification();
    notice->miPuzzleId = puzzleId;
    if (!notice->BuildHerold()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

kiln::Node* ResearchCompleteNotification::CreateContentNode()
{
    kiln::Node* node = kiln::Node::create();
    node->setCascadeOpacityEnabled(true);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(miPuzzleId) : nullptr;
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!puzzle || !texts)
        return node;
    kiln::Label* header = CreateScrollLabel(texts->GetText("puzzle_info_researched"),
                                            kiln::TextHAlignment::CENTER, kResearchHeaderWidth);
    kiln::Sprite* image = kiln::Sprite::create(puzzle->GetImageFileName());
    kiln::Label* name = CreateScrollLabel(texts->GetText(puzzle->nameKey), kiln::TextHAlignment::LEFT, 0);
    if (!header || !image || !name)
        return node;
    image->setScale(kResearchImageScale);
    const kiln::Size imageSize(image->getContentSize().width * kResearchImageScale,
                               image->getContentSize().height * kResearchImageScale);
    image->setPosition(kiln::Vec2(imageSize.width / 2, imageSize.height / 2));
    const kiln::Size nameSize = name->getContentSize();
    name->setPosition(kiln::Vec2(image->getPositionX() + imageSize.width / 2 + 2 + nameSize.width / 2,
                                 image->getPositionY()));
    const kiln::Size headerSize = header->getContentSize();
    const float width = std::max(headerSize.width, imageSize.width + 2 + nameSize.width);
    header->setPosition(kiln::Vec2(width / 2, image->getPositionY() + imageSize.height / 2 + headerSize.height / 2));
    node->addChild(header);
    node->addChild(image);
    node->addChild(name);
    node->setContentSize(kiln::Size(width, headerSize.height + imageSize.height));
    return node;
}

void ResearchCompleteNotification::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    HeroldNotification::onTouchEnded(touch, event);
    auto* scene = dynamic_cast<MWScene*>(getParent());
    if (!scene || !IsTouchInside(touch))
        return;
    MWPopup* top = scene->GetTopPopup();
    if (!top || top->GetPopupType() != kResearchAlmanacPopup) {
        if (top) {
            for (MWPopupType enter : {5, 8})
                scene->ClosePopup(enter);
            scene->HideAllPopups();
        }
        scene->TryToAddPopup(kResearchAlmanacPopup, new AlmanacPopupData(scene->GetVillageDefinition()), true);
    }
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    dispatchEvent(new ORVEvent("SelectPuzzle", kORVEventSelectPuzzleInPuzzlepedia,
                               new ORVEventData<PuzzleDefinition*>(
                                   definitions ? definitions->GetPuzzleDefinition(miPuzzleId) : nullptr)));
}
