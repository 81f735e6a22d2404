/*
 * Builds the scroll for one puzzle and turns a touch on it into a jump to that puzzle in the
 * almanac. The notice carries the puzzle's id, and the definition is looked up afresh for the
 * content and again for the touch. The content is a header above a row of picture and name,
 * measured first and placed afterwards. A touch brings the almanac to the puzzlepedia and then
 * sends the event that selects the puzzle.
 */
#include "Notifications/ResearchCompleteNotification.h"

#include <algorithm>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacPopupData.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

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
    // The id is set before this call so that content built during it can read it. On failure the
    // notice is not yet autoreleased, so it is deleted by hand.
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
    // An empty node, not null, comes back when the definition or the texts are absent.
    if (!puzzle || !texts)
        return node;
    kiln::Label* header = CreateScrollLabel(texts->GetText("puzzle_info_researched"),
                                            kiln::TextHAlignment::CENTER, kResearchHeaderWidth);
    // The piece's picture, when its sheet is loaded here; the texts alone
    // otherwise.
    const std::string picture = puzzle->GetImageFileName();
    kiln::Sprite* image = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture)
        ? kiln::Sprite::createWithSpriteFrameName(picture)
        : nullptr;
    kiln::Label* name = CreateScrollLabel(texts->GetText(puzzle->nameKey), kiln::TextHAlignment::LEFT, 0);
    if (!header || !name)
        return node;
    // Both stay zero without a picture, so the formulas below still hold and the name starts 2
    // from the left edge.
    kiln::Size imageSize;
    kiln::Vec2 imageAt;
    if (image) {
        image->setScale(kResearchImageScale);
        // The content size ignores the scale, so it is applied by hand: a 200 by 100 picture takes
        // 60 by 30.
        imageSize = kiln::Size(image->getContentSize().width * kResearchImageScale,
                               image->getContentSize().height * kResearchImageScale);
        imageAt = kiln::Vec2(imageSize.width / 2, imageSize.height / 2);
        image->setPosition(imageAt);
        node->addChild(image);
    }
    const kiln::Size nameSize = name->getContentSize();
    const float row = std::max(imageSize.height, nameSize.height);
    if (!image)
        imageAt.y = row / 2;
    // With a 60 by 30 picture and a name 80 by 20, the row is 30 high and the name's middle lies
    // at x = 30 + 30 + 2 + 40 = 102, y = 15. A header of 150 by 24 then goes to (75, 42), and the
    // node measures 150 by 54.
    name->setPosition(kiln::Vec2(imageAt.x + imageSize.width / 2 + 2 + nameSize.width / 2, imageAt.y));
    const kiln::Size headerSize = header->getContentSize();
    const float width = std::max(headerSize.width, imageSize.width + 2 + nameSize.width);
    header->setPosition(kiln::Vec2(width / 2, row + headerSize.height / 2));
    node->addChild(header);
    node->addChild(name);
    node->setContentSize(kiln::Size(width, headerSize.height + row));
    return node;
}

void ResearchCompleteNotification::onTouchEnded(kiln::Touch* touch, kiln::Event* event)
{
    HeroldNotification::onTouchEnded(touch, event);
    auto* scene = dynamic_cast<MWScene*>(getParent());
    if (!scene || !IsTouchInside(touch))
        return;
    MWPopup* top = scene->GetTopPopup();
    // Only an almanac on top of the popups is reused. Under another popup it does not count, and
    // the popups are cleared first.
    if (!top || top->GetPopupType() != kResearchAlmanacPopup) {
        if (top) {
            for (MWPopupType enter : {5, 8})
                scene->ClosePopup(enter);
            scene->HideAllPopups();
        }
        // The book opens on the puzzlepedia, where the research is shown.
        Profile* profile = Profile::getInstance();
        if (profile)
            profile->LastAlmanacTab = kAlmanacModePuzzlepedia;
        scene->TryToAddPopup(kResearchAlmanacPopup,
                             new AlmanacPopupData(profile ? profile->CurrentVillageDefinition : nullptr), true);
    } else if (auto* book = dynamic_cast<Almanac*>(top)) {
        book->SwitchToTab(kAlmanacModePuzzlepedia);
    }
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // Sent on both paths, after the tab has been chosen. The payload is null when the definition
    // cannot be found, so listeners must allow for that.
    dispatchEvent(new ORVEvent("SelectPuzzle", kORVEventSelectPuzzleInPuzzlepedia,
                               new ORVEventData<PuzzleDefinition*>(
                                   definitions ? definitions->GetPuzzleDefinition(miPuzzleId) : nullptr)));
}
