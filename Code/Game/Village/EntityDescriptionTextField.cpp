/*
 * Builds the content of a description field: the localised text of a definition and, depending on
 * its kind, a name, a worker's exchange, an experience amount or a bonus percentage. The content
 * is laid out from the description's bottom edge at y 0, and the extra parts go above or below it.
 * Where a part below must count towards the content's size, all children are shifted up by its
 * depth and the height grows by the same amount. The factory stores the definition, flag and key
 * suffix before init, and a change of definition goes through Reload.
 */
#include "Village/EntityDescriptionTextField.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kDescriptionInk(99, 63, 39);
constexpr float kWorkerLineY = -33;
constexpr float kWorkerIconHeight = 45;

// A negative width is raised to 0 first, because converting a negative float to unsigned is
// undefined.
kiln::Label* descriptionLabel(const std::string& text, FontConfigType font, float width)
{
    kiln::Label* label = CreateKitLabel(text, font, 0, static_cast<unsigned int>(std::max(width, 0.0f)));
    label->setColor(kDescriptionInk);
    return label;
}

// Never hands out null: a missing frame gives an empty sprite, so callers can position and measure
// the result unchecked.
kiln::Sprite* frameOrEmpty(const std::string& name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}

kiln::Sprite* scaledToHeight(kiln::Sprite* sprite, float height)
{
    const float h = sprite->getContentSize().height;
    if (h > 0)
        sprite->setScale(height / h);
    return sprite;
}

// An active puzzle of 0 counts as unset and falls back to the group's lowest one. A null group
// gives 0, so callers may look the group up and check it afterwards.
int activePuzzleOf(const PuzzleGroup* group)
{
    if (!group)
        return 0;
    return group->GetActivePuzzle() != 0 ? group->GetActivePuzzle() : group->GetLowestPuzzle();
}

// A puzzle's own picture 45 points high: the pieces' sheet's small one,
// which every scene has (the full-size pictures come with the boards).
kiln::Sprite* puzzlePicture(const PuzzleDefinition* puzzle)
{
    kiln::Sprite* sprite = puzzle ? puzzle->CreateSprite(false, false, true, false) : nullptr;
    return scaledToHeight(sprite ? sprite : kiln::Sprite::create(), kWorkerIconHeight);
}

// A puzzle group's picture: the group's own icon for a kind-1 puzzle, else
// the puzzle's picture.
kiln::Sprite* groupIcon(int groupId, const PuzzleDefinition* puzzle, bool scaleGroupIcon)
{
    // Only the group icon obeys scaleGroupIcon; the puzzle picture always comes out 45 high. The
    // longest name, with an 11-character int, takes 29 bytes including the terminator, so the
    // buffer suffices.
    if (puzzle && puzzle->category == 1) {
        char name[48];
        std::snprintf(name, sizeof name, "puzzle_group_%i.png", groupId);
        kiln::Sprite* icon = frameOrEmpty(name);
        return scaleGroupIcon ? scaledToHeight(icon, kWorkerIconHeight) : icon;
    }
    return puzzlePicture(puzzle);
}

} // namespace

EntityDescriptionTextField* EntityDescriptionTextField::create(BaseEntity* definition, const kiln::Size& size,
                                                               bool showToolName, const std::string& keySuffix)
{
    // The fields are set before init so that they are in place for anything it builds. A failed
    // init deletes the field and returns null; otherwise the field is autoreleased, and the caller
    // has to retain it or add it to a parent to keep it.
    auto* field = new EntityDescriptionTextField();
    field->mpDefinition = definition;
    field->mbShowToolName = showToolName;
    field->msKeySuffix = keySuffix;
    if (!field->init(size)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

void EntityDescriptionTextField::SetDefinition(BaseEntity* definition)
{
    // Compares pointers only, so passing the same object again rebuilds nothing, even if its data
    // changed. Null is accepted and leads to empty content.
    if (definition == mpDefinition)
        return;
    mpDefinition = definition;
    Reload();
}

std::string EntityDescriptionTextField::DescriptionText() const
{
    if (!mpDefinition)
        return std::string();
    // The joined key is looked up in lower case: "Tool_Axe" with the suffix "_Desc" becomes
    // "tool_axe_desc". The lambda takes an unsigned char because tolower is undefined for negative
    // values.
    std::string key = mpDefinition->nameKey + msKeySuffix;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts || !texts->HasText(key))
        return LocalisationManager::kNoText;
    return texts->GetText(key);
}

// Adds the row showing what a worker turns into what, built from left to right under the
// description and lifted at the end. The definition must be an EntityDefinition, since the cast
// here is unchecked; CreateContentNode has tested this before calling. The content must already
// hold the description and its height.
void EntityDescriptionTextField::AddWorkerLine(kiln::Node* content, float width) const
{
    const auto* worker = static_cast<const EntityDefinition*>(mpDefinition);
    kiln::Label* now = descriptionLabel(KitText("worker_now"), kFontConfig24Bold, 0);
    now->setAnchorPoint(kiln::Vec2(0, 0.5f));
    now->setPosition(0, kWorkerLineY);
    content->addChild(now);

    // The first entry with action 17 or 18 decides the row; later ones are ignored. For both, the
    // first parameter is the puzzle group's id.
    const ActionData* action = nullptr;
    for (const ActionData& entry : worker->effectActions)
        if (entry.mAction == 18 || entry.mAction == 17) {
            action = &entry;
            break;
        }
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!action || !definitions)
        return;
    const int groupId = static_cast<int>(action->mParam1);
    const PuzzleGroup* group = definitions->GetPuzzleGroup(groupId);
    const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(activePuzzleOf(group));
    if (!group || !puzzle)
        return;

    // Tracks the deepest bottom edge of the counts, in the content's coordinates. The icon must be
    // positioned before its count is placed, as the count is set relative to it: an icon at y -33
    // puts its count at y -66. Counts have z-order 2, over the icons at 1.
    float lowest = 0;
    auto placeCount = [&](kiln::Node* icon, int count) {
        MWCounter* counter = MWCounter::createWithText(std::to_string(count), 0, MWCounter::DefaultFontConfig());
        if (!counter)
            return;
        counter->setPosition(icon->getPosition() + kiln::Vec2(25, -33));
        content->addChild(counter, 2);
        lowest = std::min(lowest, counter->getBoundingBox().getMinY());
    };
    // Each part starts at the right edge of the one before, so a part must have its anchor, scale
    // and position before the next is placed.
    auto rightOf = [](kiln::Node* node) { return node->getBoundingBox().getMaxX(); };

    kiln::Sprite* first = groupIcon(groupId, puzzle, false);
    first->setAnchorPoint(kiln::Vec2(0, 0.5f));
    first->setPosition(rightOf(now) + 5, kWorkerLineY);
    content->addChild(first, 1);
    kiln::Sprite* second = nullptr;
    // Action 18 shows pieces exchanged for a resource: with 4 pieces per resource, the row reads a
    // puzzle with 4, an equals sign and the resource with 1.
    if (action->mAction == 18) {
        placeCount(first, puzzle->GetPiecesPerResource());
        kiln::Label* equals = descriptionLabel("=", kFontConfig30Bold, 0);
        equals->setAnchorPoint(kiln::Vec2(0, 0.5f));
        equals->setPosition(rightOf(first) + 10, kWorkerLineY);
        content->addChild(equals, 1);
        const ResourceDefinition* resource = definitions->GetResourceDefinition(puzzle->resourceId);
        second = scaledToHeight(frameOrEmpty(resource ? resource->IconFrameName() : std::string()), kWorkerIconHeight);
        second->setAnchorPoint(kiln::Vec2(0, 0.5f));
        second->setPosition(rightOf(equals) + 5, kWorkerLineY);
    } else {
        // Action 17 shows a chain turning into a puzzle of the result group: a chain length of 5
        // puts 5 on the first icon, then an arrow and the result with 1.
        placeCount(first, puzzle->GetChainLengthPerResult());
        kiln::Sprite* arrow = frameOrEmpty("resource_tooltip_05.png");
        arrow->setAnchorPoint(kiln::Vec2(0, 0.5f));
        arrow->setPosition(rightOf(first) + 10, kWorkerLineY - 10);
        content->addChild(arrow, 1);
        const PuzzleGroup* resultGroup = definitions->GetPuzzleGroup(puzzle->resultGroupId);
        const PuzzleDefinition* next = definitions->GetPuzzleDefinition(activePuzzleOf(resultGroup));
        // For category 1 the current puzzle is passed only to select the group icon, while the id
        // is the result group's. Otherwise the result group's active or lowest puzzle is pictured,
        // or an empty sprite if there is none.
        second = puzzle->category == 1 ? groupIcon(puzzle->resultGroupId, puzzle, true) : puzzlePicture(next);
        second->setAnchorPoint(kiln::Vec2(0, 0.5f));
        second->setPosition(rightOf(arrow) + 5, kWorkerLineY);
    }
    content->addChild(second, 1);
    placeCount(second, 1);

    // The lowest count touches the bottom: everything moves up by its depth.
    const float rise = -lowest;
    // The description is a child too and moves along, so the spacing stays. If the deepest count
    // ends at -80, a content 60 high becomes 140 high and starts at 0 again.
    for (kiln::Node* child : content->getChildren())
        child->setPositionY(child->getPositionY() + rise);
    content->setContentSize(kiln::Size(width, content->getContentSize().height + rise));
}

// Returns a new node each time, empty without a definition. The village sheet is loaded before any
// sprite is requested by frame name.
kiln::Node* EntityDescriptionTextField::CreateContentNode()
{
    auto* content = kiln::Node::create();
    if (!mpDefinition)
        return content;
    LoadVillageGuiSheet();
    const float width = mViewSize.width;
    kiln::Label* description = descriptionLabel(DescriptionText(), kFontConfig20, width);
    description->setAnchorPoint(kiln::Vec2::ZERO);
    description->setPosition(0, 0);
    content->addChild(description);
    const float descriptionHeight = description->getContentSize().height;
    content->setContentSize(kiln::Size(width, descriptionHeight));

    if (auto* entity = dynamic_cast<EntityDefinition*>(mpDefinition)) {
        // The order of these branches matters: a type 3 entity whose name is not wanted, and the
        // portal worker, fall through to the experience line, which appears from 1 point up.
        if (entity->entityType == 3 && mbShowToolName) {
            kiln::Label* name = descriptionLabel(KitText(entity->nameKey.c_str()), kFontConfig30Bold, width);
            name->setAnchorPoint(kiln::Vec2::ZERO);
            name->setPosition(0, descriptionHeight + 3);
            content->addChild(name);
            content->setContentSize(kiln::Size(width, descriptionHeight + 3 + name->getContentSize().height));
        } else if (entity->entityType == 2 && entity->id != kPortalWorker) {
            AddWorkerLine(content, width);
        } else if (const int experience = entity->GetExperienceWithBonus(); experience >= 1) {
            // Under the description, outside the content's box.
            kiln::Label* plus = descriptionLabel("+" + std::to_string(experience), kFontConfig30Bold, 0);
            plus->setAnchorPoint(kiln::Vec2::ZERO);
            plus->setPosition(0, -plus->getContentSize().height);
            content->addChild(plus);
            const Profile* profile = Profile::getInstance();
            const bool boost = profile && profile->IsXPBonusBoostActive();
            kiln::Sprite* star = frameOrEmpty(boost ? "gui_exp_star_03.png" : "gui_exp_star_01.png");
            star->setAnchorPoint(kiln::Vec2::ZERO);
            star->setScale(0.8f);
            star->setPosition(plus->getContentSize().width, plus->getPositionY());
            content->addChild(star);
        }
    } else if (auto* castle = dynamic_cast<CastleEntityDefinition*>(mpDefinition); castle && castle->experienceBonus > 0) {
        char text[32];
        // The bonus is stored as a fraction: 0.05 reads "+5%".
        std::snprintf(text, sizeof text, "+%.0f%%", castle->experienceBonus * 100);
        kiln::Label* bonus = descriptionLabel(text, kFontConfig30Bold, 0);
        kiln::Sprite* icon = frameOrEmpty("gui_exp_bonus_01.png");
        // The taller of label and icon sets the line's height, and both are centred on it.
        const float line = std::max(bonus->getContentSize().height, icon->getContentSize().height);
        bonus->setAnchorPoint(kiln::Vec2(0, 0.5f));
        bonus->setPosition(0, line / 2);
        icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
        icon->setPosition(bonus->getContentSize().width, line / 2);
        // Everything above moves up to make room for the bonus line.
        const float rise = line + 10;
        for (kiln::Node* child : content->getChildren())
            child->setPositionY(child->getPositionY() + rise);
        content->addChild(bonus);
        content->addChild(icon);
        content->setContentSize(kiln::Size(width, content->getContentSize().height + rise));
    }
    return content;
}
