/*
 * Draws one cell of a list of entities and rebuilds it whenever SetEntity is given another one. A
 * village cell shows how many are built and whether another can be placed, with lock, caravan, new
 * and price signs; a board cell shows how many of a tool the player owns, or a price button when
 * there are none. The factories fix the variant and the size, both of which SetEntity reads. Later
 * calls change parts of the finished cell, through kept pointers for the border and new marker,
 * and through tags for the lock, buy nodes and finger.
 */
#include "UI/EntityTableCell.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

constexpr int kCaravanAction = 19;

// The tile is asked to be 3 units smaller than the cell, then centred by the size it really got.
// In a cell 100 wide, a tile made 97 wide sits at x = 1.5.
MWScale9Node* MakeTile(bool usable, const kiln::Size& cell)
{
    const kiln::Size size(cell.width - 3, cell.height - 3);
    MWScale9Node* tile = usable ? MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png", size)
                                : MWScale9Node::create("tile_02_01.png", "tile_02_02.png", "tile_02_03.png", size);
    if (tile) {
        const kiln::Size& made = tile->getContentSize();
        tile->setPosition((cell.width - made.width) / 2, (cell.height - made.height) / 2);
    }
    return tile;
}

// Starts hidden; SetSelected switches it on and off.
MWScale9Node* MakeSelectionBorder(const kiln::Size& cell)
{
    MWScale9Node* border = MWScale9Node::create("tile_border_01.png", "tile_border_02.png", "", cell);
    if (border)
        border->setVisible(false);
    return border;
}

// Left end, stretched middle and mirrored right end, left to right from 0.
kiln::Node* ThreePartBackground(const char* end, const char* middle, float width)
{
    kiln::Node* node = kiln::Node::create();
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName(end);
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName(end);
    kiln::Sprite* centre = kiln::Sprite::createWithSpriteFrameName(middle);
    const float endWidth = left->getContentSize().width;
    // The same frame serves both ends: this one is mirrored and anchored by its right edge, so it
    // finishes exactly at width.
    right->setFlippedX(true);
    left->setAnchorPoint(kiln::Vec2(0, 0));
    right->setAnchorPoint(kiln::Vec2(1, 0));
    centre->setAnchorPoint(kiln::Vec2(0, 0));
    left->setPosition(0, 0);
    right->setPosition(width, 0);
    centre->setPosition(endWidth, 0);
    // For a width of 110 and ends 20 wide the middle covers 70, so a frame 10 wide is scaled by 7.
    // When the ends alone exceed the width the middle shrinks to nothing instead of taking a
    // negative scale.
    const float stretch = std::max(0.0f, width - 2 * endWidth);
    const float middleWidth = centre->getContentSize().width;
    centre->setScaleX(middleWidth > 0 ? stretch / middleWidth : 0.0f);
    node->addChild(left);
    node->addChild(centre);
    node->addChild(right);
    node->setContentSize(kiln::Size(width, centre->getContentSize().height));
    return node;
}

} // namespace

EntityTableCell::EntityTableCell(bool villageVariant, VillageDefinition* village, VillageRules* rules,
                                 ITableCellDestructionListener* listener)
    : TableCell(listener), mbVillageVariant(villageVariant), mpVillage(village), mpRules(rules)
{
}

EntityTableCell* EntityTableCell::make(bool villageVariant, VillageDefinition* village, VillageRules* rules,
                                       const kiln::Size& size, ITableCellDestructionListener* listener)
{
    auto* cell = new EntityTableCell(villageVariant, village, rules, listener);
    if (!cell->init()) {
        // Not yet the list's cell: it must not hear of its own end.
        cell->mpDestructionListener = nullptr;
        delete cell;
        return nullptr;
    }
    // SetEntity lays everything out from the content size, so the size has to be set before the
    // cell is handed out.
    cell->setContentSize(size);
    cell->autorelease();
    return cell;
}

// A null village is accepted: the cell then has no rules, counts 0 and treats every entity as out
// of reach.
EntityTableCell* EntityTableCell::createForVillage(VillageDefinition* village, const kiln::Size& size,
                                                   ITableCellDestructionListener* listener)
{
    return make(true, village, village ? village->GetRules() : nullptr, size, listener);
}

// Board cells have no village, and SetEntity takes their counts from the profile.
EntityTableCell* EntityTableCell::createForBoard(VillageRules* rules, const kiln::Size& size,
                                                 ITableCellDestructionListener* listener)
{
    if (!rules)
        return nullptr;
    return make(false, nullptr, rules, size, listener);
}

EntityUsability EntityTableCell::GetVillageUsability(const VillageDefinition* village, const VillageRules* rules,
                                                     const EntityDefinition* entity, int count)
{
    EntityUsability u;
    if (!entity)
        return u;
    // The limit counts as reached at equality: with a limit of 3, a count of 2 leaves room and 3
    // does not. Without rules, or with an empty limit list, there is no limit.
    u.limitReached = rules && !rules->EntityLimits.empty() && rules->GetEntityLimitById(entity->id) <= count;
    u.available = village && village->IsEntityOpenToPlayer(entity);
    u.payable = village && village->CanPayForEntity(entity);
    // All three conditions are needed here, but SetEntity also looks at availability alone, so the
    // fields are kept separate: an entity that is only too expensive gets the unusable tile but no
    // lock.
    u.usable = u.payable && u.available && !u.limitReached;
    return u;
}

// Starts from an empty cell each time, so nothing of the previous entity is left in a reused one.
// A null entity leaves it empty.
void EntityTableCell::SetEntity(EntityDefinition* entity)
{
    mpEntity = entity;
    removeAllChildrenWithCleanup(true);
    // The children these pointed to have just been removed, and SetSelected and WobbleNewMarker
    // rely on null to mean that a part is not there.
    mpTile = nullptr;
    mpIcon = nullptr;
    mpSelectionBorder = nullptr;
    mpNewMarker = nullptr;
    mpCounterLabel = nullptr;
    mpCounterBackground = nullptr;
    if (!entity)
        return;
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const Profile* profile = Profile::getInstance();

    miCount = mbVillageVariant ? (mpVillage ? mpVillage->GetEntityCount(entity->id) : 0)
                               : (profile ? profile->GetToolCount(entity->id) : 0);
    EntityUsability usability;
    if (mbVillageVariant) {
        usability = GetVillageUsability(mpVillage, mpRules, entity, miCount);
    } else {
        // On the board, owning at least one tool is what makes it usable. The limit only changes
        // the colour of the counter.
        usability.limitReached =
            mpRules && !mpRules->EntityLimits.empty() && mpRules->GetEntityLimitById(entity->id) <= miCount;
        usability.available = true;
        usability.usable = miCount >= 1;
    }
    mbUsable = usability.usable;

    mpTile = MakeTile(usability.usable, getContentSize());
    if (mpTile)
        addChild(mpTile, -2);

    // Children are layered by z order: tile and border at -2, this picture at the default, the
    // counter at 1, buy nodes and the new marker at 2, caravan sign and lock at 3.
    mpIcon = EntityGraphicalRepresentation::create(entity);
    if (mpIcon) {
        mpIcon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (mbVillageVariant) {
            // One matching effect action is enough to show the sign. Its frame depends on whether
            // the village's caravan is present, and it sits in the lower left corner.
            const bool caravan = std::any_of(entity->effectActions.begin(), entity->effectActions.end(),
                                             [](const ActionData& a) { return a.mAction == kCaravanAction; });
            if (caravan) {
                kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName(
                    mpVillage && mpVillage->caravanPresent ? "gui_list_caravan_icon.png"
                                                              : "gui_list_caravan_02_icon.png");
                marker->setAnchorPoint(kiln::Vec2(0, 0));
                marker->setPosition(6, 6);
                addChild(marker, 3);
            }
        }
        if (mbVillageVariant && !usability.available) {
            // Not yet within reach: a faded flat picture under a lock.
            kiln::Sprite* flat = RenderNodeToSprite(mpIcon);
            // If no flat copy could be made, the original picture stays in use and is faded
            // instead. A flat copy fades as one image, whereas overlapping parts would show
            // through one another.
            if (flat) {
                flat->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                mpIcon = flat;
            }
            mpIcon->setOpacity(100);
            AddLockIcon();
        } else {
            mpIcon->setOpacity(229);
        }
        // Measured after the possible swap above, so the scale fits the picture that is really
        // added.
        const float iw = mpIcon->getContentSize().width;
        const float ih = mpIcon->getContentSize().height;
        if (!mbVillageVariant) {
            mpIcon->setScale(0.9f);
        } else if (iw > 0 && ih > 0) {
            // Type 3 has to cover the cell, the others have to fit inside it and are not enlarged.
            // In a 100 by 100 cell, a 200 by 100 picture of type 3 gets max(0.55, 1.1) = 1.1,
            // while another type gets min(0.45, 0.9) = 0.45. A 50 by 50 picture of another type
            // stays at 1.
            float scale = 1.0f;
            if (entity->entityType == 3)
                scale = std::max(W * 1.1f / iw, H * 1.1f / ih);
            else
                scale = std::min(std::min(iw, W * 0.9f) / iw, std::min(ih, H * 0.9f) / ih);
            // A mirrored picture stays mirrored.
            mpIcon->setScaleX(std::copysign(scale, mpIcon->getScaleX()));
            mpIcon->setScaleY(std::copysign(scale, mpIcon->getScaleY()));
        }
        mpIcon->setPosition(W / 2, H / 2);
        addChild(mpIcon);
    }

    mpSelectionBorder = MakeSelectionBorder(getContentSize());
    if (mpSelectionBorder)
        addChild(mpSelectionBorder, -2);

    // A tool the player has run out of shows a price button and a badge in place of the counter,
    // hence the early return.
    if (!mbVillageVariant && miCount == 0) {
        kiln::Node* button = CreateToolButtonBackground(entity);
        kiln::Node* price = CreatePriceNode(entity);
        price->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(price);
        button->setAnchorPoint(kiln::Vec2(0.5f, 0));
        button->setPosition(W / 2, 6);
        kiln::Node* badge = CreateUseToolBadge(entity, W - 16);
        badge->setAnchorPoint(kiln::Vec2(0, 1));
        badge->setPosition(8, H - 8);
        // Badge, button and the village's price icon share one tag so that RemoveBuyNodes can take
        // them all off.
        addChild(badge, 2, kBuyNodeTag);
        addChild(button, 2, kBuyNodeTag);
        return;
    }

    if (mbVillageVariant && entity->isNew)
        AddNewMarker();
    // Has to come before the price icon, which is sized by the counter's background.
    AddCounter(usability.limitReached);
    // The currency icon is shown only for entities with a price of at least 1 and no resource
    // costs.
    if (mbVillageVariant && entity->GetPrice() >= 1 && entity->resourceCosts.empty()) {
        kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(entity->priceCurrency));
        // A corner badge as high as the count's across from it: the price
        // icon at its own size (a button's) hid a corner of the building.
        const kiln::Size& own = icon->getContentSize();
        // Only ever shrinks: an icon 40 high beside a counter 30 high is scaled by 0.75, and a
        // lower one keeps its size.
        if (mpCounterBackground && own.height > mpCounterBackground->getContentSize().height)
            icon->setScale(mpCounterBackground->getContentSize().height / own.height);
        // The scaled size is needed to keep the icon's edges 10 units from the left and bottom of
        // the cell, level with the counter opposite.
        const kiln::Size s = icon->getScaledContentSize();
        icon->setPosition(s.width / 2 + 10, s.height / 2 + 10);
        addChild(icon, 2, kBuyNodeTag);
    }
}

void EntityTableCell::AddCounter(bool limitReached)
{
    const float W = getContentSize().width;
    mpCounterLabel = CreateKitLabel(std::to_string(miCount), kFontConfig24Bold, 0, 0);
    mpCounterLabel->setColor(limitReached ? kiln::Color3B(242, 189, 47) : kiln::Color3B(243, 231, 217));
    // A count of zero is still shown, but dimmed to 76 of 255, about 30 percent.
    if (miCount == 0)
        mpCounterLabel->setOpacity(76);
    // The label is made first because the bar's width follows from its text.
    mpCounterBackground =
        MWScaleBar::create("tile_counter_01.png", "tile_counter_02.png", mpCounterLabel->getContentSize().width + 4);
    if (!mpCounterBackground)
        return;
    const kiln::Size bar = mpCounterBackground->getContentSize();
    // Right-aligned, so a wider number grows to the left: in a cell 120 wide, a bar of 40 starts
    // at 70 and ends at 110.
    mpCounterBackground->setPosition(W - 10 - bar.width, 10);
    mpCounterLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpCounterLabel->setPosition(bar.width / 2, bar.height / 2);
    mpCounterBackground->addChild(mpCounterLabel, 2);
    addChild(mpCounterBackground, 1);
}

void EntityTableCell::AddNewMarker()
{
    mpNewMarker = kiln::Sprite::createWithSpriteFrameName("gui_new.png");
    mpNewMarker->setAnchorPoint(kiln::Vec2(0.67f, 1));
    mpNewMarker->setPosition(23, getContentSize().height);
    // Each marker starts at its own angle and pace, through the game's one
    // random source.
    mpNewMarker->setRotation(static_cast<float>(GameRandom::NextUnit() * 10.0));
    const float first = static_cast<float>(GameRandom::NextUnit());
    // A single lead-in turns the marker from its random angle to -10, the angle from which the
    // endless wobble starts. The callback runs on the marker, a child of this cell.
    mpNewMarker->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateTo::create(first, -10)),
                                                  kiln::CallFunc::create([this] { WobbleNewMarker(); }), nullptr));
    addChild(mpNewMarker, 2);
}

// Swings between -10 and 0 degrees, one second each way. The way back turns to an absolute angle,
// so small errors do not add up over the repeats.
void EntityTableCell::WobbleNewMarker()
{
    // SetSelected may have released the marker already.
    if (!mpNewMarker)
        return;
    mpNewMarker->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(1.0f, 10)),
                               kiln::EaseSineInOut::create(kiln::RotateTo::create(1.0f, -10)), nullptr)));
}

// Selecting the cell for the first time also retires the new marker; deselecting only hides the
// border.
void EntityTableCell::SetSelected(bool selected)
{
    if (mpSelectionBorder)
        mpSelectionBorder->setVisible(selected);
    if (!selected || !mpNewMarker)
        return;
    // The field is cleared before the exit animation starts, so selecting again cannot replay it.
    // Stopping the actions ends the wobble, which would otherwise go on turning the marker as it
    // leaves.
    kiln::Sprite* marker = mpNewMarker;
    mpNewMarker = nullptr;
    marker->stopAllActions();
    const float height = marker->getContentSize().height;
    // Dips by 10, then rises by 1.1 times its height and removes itself. A marker 50 high rises 55
    // and so ends 45 above where it began.
    marker->runAction(kiln::Sequence::create(
        kiln::EaseSineOut::create(kiln::MoveBy::create(0.05f, kiln::Vec2(0, -10))),
        kiln::EaseSineIn::create(kiln::MoveBy::create(0.1f, kiln::Vec2(10, 1.1f * height))),
        kiln::RemoveSelf::create(true), nullptr));
    // The flag belongs to the entity definition and not to the cell, so a later SetEntity with the
    // same entity adds no marker.
    if (mpEntity)
        mpEntity->isNew = false;
    dispatchEvent(new ORVEventNewMarkerRemoved());
}

void EntityTableCell::AddLockIcon()
{
    // Makes repeated calls harmless: the cell has one lock at most.
    if (getChildByTag(kLockTag))
        return;
    kiln::Sprite* lock = kiln::Sprite::createWithSpriteFrameName("gui_locked.png");
    const kiln::Size& s = lock->getContentSize();
    lock->setPosition(getContentSize().width - s.width / 2 - 6, s.height / 2 + 6);
    addChild(lock, 3, kLockTag);
}

void EntityTableCell::RemoveBuyNodes()
{
    // A tag lookup yields one child at a time and several nodes carry this tag, so it repeats
    // until none is left.
    while (kiln::Node* node = getChildByTag(kBuyNodeTag))
        node->removeFromParentAndCleanup(true);
}

bool EntityTableCell::HasFinger() const
{
    return getChildByTag(kFingerTag) != nullptr;
}

// During the fade the finger is still a child of the cell, but HasFinger already answers false
// because the tag is gone.
void EntityTableCell::RemoveFinger(bool animated)
{
    kiln::Node* finger = getChildByTag(kFingerTag);
    if (!finger)
        return;
    if (!animated) {
        finger->removeFromParentAndCleanup(true);
        return;
    }
    // Tagged off at once, so a second call finds no finger to fade.
    finger->setTag(-1);
    finger->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)),
                                             kiln::RemoveSelf::create(true), nullptr));
}

kiln::Node* EntityTableCell::CreatePriceNode(const EntityDefinition* entity)
{
    kiln::Node* node = kiln::Node::create();
    // Without a priced entity an empty node is returned rather than null, so SetEntity can place
    // it without a test.
    if (!entity || entity->priceCurrency == -1)
        return node;
    // The price the purchase charges.
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    kiln::Label* label = CreateKitLabel(std::to_string(store ? store->GetBoardToolPrice(entity) : 0), kFontConfig20, 0, 0);
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(entity->priceCurrency));
    icon->setScale(0.7f);
    icon->setAnchorPoint(kiln::Vec2(0, 0));
    // Read after the scale is set, since the layout needs the drawn size. With a label 30 wide and
    // an icon 40 wide, drawn at 28, the node is 30 + 5 + 28 = 63 wide.
    const kiln::Size iconSize = icon->getScaledContentSize();
    const float labelWidth = label->getContentSize().width;
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    label->setPosition(0, iconSize.height / 2);
    icon->setPosition(labelWidth + 5, 0);
    node->addChild(label);
    node->addChild(icon);
    node->setContentSize(kiln::Size(labelWidth + iconSize.width + 5, iconSize.height));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

kiln::Node* EntityTableCell::CreateToolButtonBackground(const EntityDefinition* entity)
{
    if (!entity || entity->priceCurrency == -1)
        return kiln::Node::create();
    // Gold has its own pair of frames; any other currency uses the second pair.
    const bool coins = entity->priceCurrency == CurrencyGold;
    kiln::Node* node = ThreePartBackground(coins ? "gui_tool_btn_01.png" : "gui_tool_btn_03.png",
                                           coins ? "gui_tool_btn_02.png" : "gui_tool_btn_04.png", 110);
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

kiln::Node* EntityTableCell::CreateUseToolBadge(const EntityDefinition* entity, float maxWidth)
{
    kiln::Label* text = CreateKitLabel(KitText("use_tool"), kFontConfig20, 0, 0);
    // Made only to measure the end piece and is not added to the badge.
    kiln::Sprite* probe = kiln::Sprite::createWithSpriteFrameName("tile_counter_01.png");
    const float endWidth = probe->getContentSize().width;
    // The badge keeps to its tile: a longer word is drawn smaller.
    if (maxWidth > 2 * endWidth)
        ScaleNodeToFit(text, kiln::Size(maxWidth - 2 * endWidth, text->getContentSize().height));
    // The content size ignores scaling, so the scale is multiplied in to make the badge hug the
    // text as drawn.
    const float width = 2 * endWidth + text->getContentSize().width * text->getScaleX();
    kiln::Node* badge = ThreePartBackground("tile_counter_01.png", "tile_counter_02.png", width);
    badge->setContentSize(kiln::Size(width, probe->getContentSize().height));
    text->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    text->setPosition(width / 2, badge->getContentSize().height / 2);
    badge->addChild(text, 1);
    // An entity without a currency still gets a badge, only hidden, so the caller can position it
    // in any case.
    badge->setVisible(entity && entity->priceCurrency != -1);
    return badge;
}
