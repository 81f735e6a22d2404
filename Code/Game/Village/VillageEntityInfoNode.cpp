/*
 * Shows one village entity with its picture, costs, missing requirements and owned count, and
 * passes clicks on the build and buy buttons to two callbacks. SetDefinition is the centre: it
 * stores the entity and rebuilds the parts in a fixed order, because later steps read what earlier
 * ones left, such as whether the village can afford the entity. The requirement checks leave their
 * results in flags, which then decide the buttons' visibility. Apart from this, a touch on a
 * resource cell opens a bubble in the running scene, which goes when the touch ends.
 */
#include "Village/VillageEntityInfoNode.h"

#include <algorithm>
#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Tutorial/FingerPointer.h"
#include "Social/SocialManager.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/PuzzleToResourceBubble.h"
#include "Village/EntityBubble.h"
#include "Village/EntityDescriptionTextField.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

const kiln::Color3B kInfoPanelInk(99, 63, 39);
const kiln::Color3B kInfoPanelMissing(255, 42, 0);
// This resource is treated apart: its cell shows the need without the stock, its icon is not
// scaled, and a touch on it opens a text bubble instead of a puzzle one.
constexpr int kInfluenceResourceId = 32;

DefinitionsManager* infoStore()
{
    return DefinitionsManager::getInstance();
}

// Null when no scene runs or the running one is not an MWScene, so callers have to check.
MWScene* infoRunningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

// Negative widths are raised to 0 first, because converting a negative float to unsigned is
// undefined. The anchor is the top left corner, so positions given to these labels name their
// upper edge.
kiln::Label* requirementLabel(const std::string& text, const kiln::Color3B& colour, float maxWidth)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, static_cast<unsigned int>(std::max(maxWidth, 0.0f)));
    label->setColor(colour);
    label->setAnchorPoint(kiln::Vec2(0, 1));
    return label;
}

// Measures with a label that is not added to any parent. It uses the same font as
// requirementLabel, so the widths agree with what is drawn.
float textWidth(const std::string& text)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, 0);
    return label ? label->getContentSize().width : 0;
}

} // namespace

VillageEntityInfoNode* VillageEntityInfoNode::create(VillageDefinition* village, EntityDefinition* entity,
                                                     std::function<void()> onBuild, std::function<void()> onBuy,
                                                     const kiln::Size& size)
{
    auto* panel = new VillageEntityInfoNode();
    if (!panel->initPanel(village, entity, std::move(onBuild), std::move(onBuy), size)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// The touch callbacks capture this, so touches are switched off before the object goes.
VillageEntityInfoNode::~VillageEntityInfoNode()
{
    SetTouchEnabled(false);
}

bool VillageEntityInfoNode::initPanel(VillageDefinition* village, EntityDefinition* entity,
                                      std::function<void()> onBuild, std::function<void()> onBuy,
                                      const kiln::Size& size)
{
    if (!InfoNode::init(size))
        return false;
    LoadVillageGuiSheet();
    mpDescription = EntityDescriptionTextField::create(entity, kiln::Size(250, 115), false, "_DESC");
    if (mpDescription) {
        mpDescription->setAnchorPoint(kiln::Vec2::ZERO);
        mpDescription->setPosition(135, 292);
        addChild(mpDescription, 2);
    }
    mOnBuild = std::move(onBuild);
    mOnBuy = std::move(onBuy);
    // Has to be set before SetDefinition, which reads prices, counts and limits from the village.
    mpVillage = village;
    StartListening();
    // Comes before SetTouchEnabled, so that the buttons have their visibility when that call
    // enables the visible ones.
    SetDefinition(entity);
    SetTouchEnabled(true);
    return true;
}

void VillageEntityInfoNode::RegisterEventTypes()
{
    addEventListener(this, kORVEventToolBought);
    addEventListener(this, kORVEventToolBoughtGold);
}

// Records just how the last tool was paid for. Nothing moves here: the next PlaceBuyMoreButton
// call reads the flag.
bool VillageEntityInfoNode::HandleEvent(const ORVEvent* event)
{
    if (event && event->GetType() == kORVEventToolBought)
        mbLastToolBoughtWithResources = true;
    else if (event && event->GetType() == kORVEventToolBoughtGold)
        mbLastToolBoughtWithResources = false;
    return false;
}

void VillageEntityInfoNode::Refresh()
{
    // Copied first, because the null pass overwrites mpEntity. That pass empties the panel and the
    // second one fills it again.
    EntityDefinition* entity = mpEntity;
    SetDefinition(nullptr);
    SetDefinition(entity);
}

void VillageEntityInfoNode::SetDefinition(BaseEntity* definition)
{
    // A definition of another type becomes null here, and the panel is then emptied as it is for a
    // null argument.
    auto* entity = dynamic_cast<EntityDefinition*>(definition);
    mpDefinition = entity;
    mpEntity = entity;
    if (mpDescription)
        mpDescription->SetDefinition(entity);
    // Made the first time an entity of type 3 is shown, then kept and reused. It starts hidden and
    // disabled until ShowRequirements decides about it.
    if (entity && entity->entityType == 3 && !mpBuyMoreButton) {
        mpBuyMoreButton = MWButton::create(2, "", KitText("buy_more_button").c_str(),
                                           [this](kiln::Ref*) { OnBuyMoreClicked(); }, 0);
        if (mpBuyMoreButton) {
            mpBuyMoreButton->setVisible(false);
            mpBuyMoreButton->setEnabled(false);
            mpMenu->addChild(mpBuyMoreButton, 1);
            PlaceBuyMoreButton();
        }
    }
    if (mpTitle)
        mpTitle->setString(entity ? KitText(entity->nameKey.c_str()) : std::string());
    ShowPicture();

    const bool caravan = entity && std::any_of(entity->effectActions.begin(), entity->effectActions.end(),
                                               [](const ActionData& action) { return action.mAction == 19; });
    // Removed by tag on each call, so badges do not pile up and one from the previous entity does
    // not stay.
    removeChildByTag(kCaravanTag);
    removeChildByTag(kCaravanArrowTag);
    if (caravan) {
        kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("travel_caravan_arrow.png");
        kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("travel_caravan.png");
        if (arrow && badge) {
            arrow->setAnchorPoint(kiln::Vec2(1, 0));
            // Centres the arrow on the badge's height: a badge 60 high and an arrow 20 high give
            // (60 - 20) / 2 + 270 = 290, while the badge's foot is at 270. Both are anchored at
            // their right edge, so the badge ends where the arrow begins.
            arrow->setPosition(getContentSize().width - 15,
                               (badge->getContentSize().height - arrow->getContentSize().height) / 2 + 270);
            addChild(arrow, 5, kCaravanArrowTag);
            badge->setAnchorPoint(kiln::Vec2(1, 0));
            badge->setPosition(arrow->getPositionX() - arrow->getContentSize().width, 270);
            addChild(badge, 5, kCaravanTag);
        }
    }

    // An entity that is both unique and a decoration gets the unique text, but no icon.
    const bool unique = entity && entity->IsUniqueTool();
    const bool decoration = entity && entity->IsDecoration();
    if (mpGridLines)
        mpGridLines->setVisible(!unique && !decoration);
    if (mpLockOverlay) {
        mpLockOverlay->setVisible(unique || decoration);
        if (mpLockText && (unique || decoration))
            mpLockText->setString(KitText(unique ? "tool_unique_t" : "sh_decoration_t"));
        if (mpLockIcon)
            mpLockIcon->setVisible(!decoration);
    }

    // The order matters from here. The new price button must exist before ShowRequirements sets
    // its visibility, and ShowResourceCells must run before it too, since it works out
    // mbCanAfford.
    RebuildPriceButton();
    if (mpBuildButton && entity)
        mpBuildButton->SetText(KitText(entity->entityType == 3 ? "sh_craft" : entity->entityType == 2 ? "sh_hire" : "sh_build"));
    ShowResourceCells();
    ShowRequirements();
    ShowOwnedBadge();
}

void VillageEntityInfoNode::ShowPicture()
{
    if (mpIcon) {
        mpIcon->removeFromParentAndCleanup(true);
        mpIcon = nullptr;
    }
    if (!mpEntity || !mpIconFrame)
        return;
    EntityGraphicalRepresentation* picture = EntityGraphicalRepresentation::create(mpEntity);
    if (!picture)
        return;
    const kiln::Size frame = mpIconFrame->getContentSize();
    const kiln::Size size = picture->getContentSize();
    float scale = 1;
    // A picture without a size keeps scale 1, which avoids a division by zero.
    if (size.width > 0 && size.height > 0) {
        // Type 3 takes the larger ratio and so covers the frame: a picture of 50 by 100 in a frame
        // of 100 by 100 gets max(2.2, 1.1) = 2.2. Other types must fit within nine tenths of the
        // frame and are not enlarged: the same picture gets min(1, 0.9) = 0.9.
        if (mpEntity->entityType == 3)
            scale = std::max(frame.width * 1.1f / size.width, frame.height * 1.1f / size.height);
        else
            scale = std::min(std::min(size.width, 0.9f * frame.width) / size.width,
                             std::min(size.height, 0.9f * frame.height) / size.height);
    }
    picture->setScale(scale);
    picture->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    picture->setPosition(frame.width / 2, frame.height / 2);
    mpIconFrame->addChild(picture, 2);
    mpIcon = picture;
}

// Replaces the price button for the current entity, as its style and price nodes are fixed when it
// is created. The new button knows nothing of the old one's visibility or enabled state, which
// ShowRequirements sets afterwards.
void VillageEntityInfoNode::RebuildPriceButton()
{
    if (!mpBuildButton)
        return;
    const kiln::Vec2 build = mpBuildButton->getPosition();
    const float buildWidth = mpBuildButton->getContentSize().width;
    if (mpBuyButton)
        mpBuyButton->removeFromParentAndCleanup(true);
    // Assigned right after the old button is removed, so the member does not keep pointing at it,
    // even when creation fails. Without an entity the style is asked for currency -1.
    mpBuyButton = MWButton::createWithNodes(GetButtonStyleForCurrency(mpEntity ? mpEntity->priceCurrency : -1),
                                            CreatePriceNode(), CreatePriceNode(),
                                            [this](kiln::Ref*) { OnBuyClicked(); }, 147);
    if (!mpBuyButton)
        return;
    const float width = mpBuyButton->getContentSize().width;
    // Mirrors the build button to the right side, 6 points further in. In a panel 300 wide, a
    // build button centred at 70 and 100 wide has its left edge at 20, so the price button ends at
    // 300 - 26 = 274; if it is 80 wide, its centre is at 234.
    mpBuyButton->setPosition(getContentSize().width - (build.x - buildWidth / 2 + 6) - width / 2, build.y);
    mpMenu->addChild(mpBuyButton, 0);
    PlaceBuyMoreButton();
}

// Takes its place from the box of another button, so it has to run again whenever the price button
// is rebuilt. If the last purchase was with resources but there is no price button, it falls back
// to the build button's place.
void VillageEntityInfoNode::PlaceBuyMoreButton()
{
    if (!mpBuyMoreButton)
        return;
    // At the right of the button area after a purchase with resources, at
    // its left after one with gold.
    if (mbLastToolBoughtWithResources && mpBuyButton) {
        const kiln::Rect price = mpBuyButton->getBoundingBox();
        mpBuyMoreButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
        mpBuyMoreButton->setPosition(price.getMaxX(), price.getMidY());
    } else if (mpBuildButton) {
        const kiln::Rect build = mpBuildButton->getBoundingBox();
        mpBuyMoreButton->setAnchorPoint(kiln::Vec2(0, 0.5f));
        mpBuyMoreButton->setPosition(build.getMinX(), build.getMidY());
    }
}

void VillageEntityInfoNode::ShowResourceCells()
{
    for (kiln::Node* cell : mCells)
        cell->removeFromParentAndCleanup(true);
    // The two lists are cleared and filled together: onTouchBegan uses a cell's index to find its
    // resource, so they must keep the same length and order.
    mCells.clear();
    mCellResources.clear();
    DefinitionsManager* definitions = infoStore();
    // Set before the early return, so that an emptied panel counts as unaffordable and does not
    // keep the previous answer.
    mbCanAfford = mpVillage && mpEntity && mpVillage->CanAffordEntity(mpEntity);
    if (!mpEntity || !definitions)
        return;
    const float width = GetColumnWidth();
    for (const auto& [resourceId, amount] : mpEntity->resourceCosts) {
        ResourceDefinition* resource = definitions->GetResourceDefinition(resourceId);
        // mCells.size() is the index of the next free place. An unknown resource takes no place,
        // and with 4 origins a fifth known cost is left out.
        if (!resource || mCells.size() >= mCellOrigins.size())
            continue;
        auto* cell = kiln::Node::create();
        cell->setContentSize(kiln::Size(width, width));
        cell->setPosition(mCellOrigins[mCells.size()]);
        addChild(cell, 2);
        if (kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName())) {
            icon->setPosition(width / 2, width / 2);
            if (resourceId == kInfluenceResourceId)
                icon->setPositionY(width / 2 + 10);
            else
                icon->setScale(0.55f);
            cell->addChild(icon, 0);
        }
        // The village's price takes precedence over the listed amount, which serves only when
        // there is no village. The stock then counts as 0.
        const int need = mpVillage ? mpVillage->GetEntityPrice(resourceId, mpEntity) : amount;
        const int have = mpVillage ? mpVillage->GetResourceQuantity(resourceId) : 0;
        char text[32];
        if (resourceId == kInfluenceResourceId)
            std::snprintf(text, sizeof text, "%i", need);
        else
            std::snprintf(text, sizeof text, "%i/%i", have, need);
        // The style shows whether the stock is enough: 3/5 gets style 2, 5/5 gets style 1.
        if (MWCounter* badge = MWCounter::createWithText(text, have < need ? 2 : 1, kFontConfig20)) {
            // Only a badge wider than its cell is fitted; its own height is passed, so the width
            // is the limit.
            if (badge->getContentSize().width > width)
                ScaleNodeToFit(badge, kiln::Size(width, badge->getContentSize().height));
            badge->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            badge->setPosition(width / 2, 18);
            cell->addChild(badge, 1);
        }
        mCells.push_back(cell);
        mCellResources.push_back(resource);
    }
}

void VillageEntityInfoNode::ShowOwnedBadge()
{
    if (mpOwnedBar)
        mpOwnedBar->removeFromParentAndCleanup(true);
    // The label is a child of the bar and goes with it, so both pointers are cleared together.
    mpOwnedBar = nullptr;
    mpOwnedLabel = nullptr;
    if (!mpEntity || !mpVillage || !mpIconFrame)
        return;
    // Uses the village's own count and limit. A unique tool shows the count alone, others show
    // both, such as 2/3.
    const int owned = mpVillage->GetEntityCount(mpEntity->id);
    const int limit = mpVillage->GetEntityLimit(mpEntity->id);
    char text[32];
    if (mpEntity->IsUniqueTool())
        std::snprintf(text, sizeof text, "%i", owned);
    else
        std::snprintf(text, sizeof text, "%i/%i", owned, limit);
    mpOwnedLabel = CreateKitLabel(text, kFontConfig24Bold, 1, 0);
    mpOwnedLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Reaching the limit changes the colour, and owning none fades the label to 76 of 255, about
    // 30 percent. At 0/0 both apply.
    mpOwnedLabel->setColor(owned == limit ? kiln::Color3B(242, 189, 47) : kiln::Color3B(243, 231, 217));
    if (owned == 0)
        mpOwnedLabel->setOpacity(76);
    mpOwnedBar = MWScaleBar::create("tile_counter_01.png", "tile_counter_02.png", mpOwnedLabel->getContentSize().width + 4);
    if (!mpOwnedBar)
        return;
    const kiln::Size bar = mpOwnedBar->getContentSize();
    mpOwnedLabel->setPosition(bar.width / 2, bar.height / 2);
    mpOwnedBar->addChild(mpOwnedLabel, 2);
    // Keeps the bar's right edge 10 points inside the frame: with a frame of 120 and a bar of 40,
    // x is 70.
    mpOwnedBar->setPosition(mpIconFrame->getContentSize().width - 10 - bar.width, 10);
    mpIconFrame->addChild(mpOwnedBar, 3);
}

// Checks what the entity still needs, lists it in up to two lines, then sets the visibility of
// each button from the results. It reads mbCanAfford and the current price button, so both must be
// up to date before the call.
void VillageEntityInfoNode::ShowRequirements()
{
    for (kiln::Node* node : {static_cast<kiln::Node*>(mpRequiredLabel), static_cast<kiln::Node*>(mpFirstLine),
                             static_cast<kiln::Node*>(mpSecondLine), mpInfluenceNode})
        if (node)
            node->removeFromParentAndCleanup(true);
    mpRequiredLabel = mpFirstLine = mpSecondLine = nullptr;
    mpInfluenceNode = nullptr;
    // Each flag starts as met and is cleared by a failed check. Without a village, profile or
    // definitions the checks are skipped and all stay met.
    mbLevelMet = mbEntitiesMet = mbCollectionsMet = mbUpgradeMet = mbInfluenceMet = mbSlotMet = true;
    EntityDefinition* e = mpEntity;
    const Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = infoStore();
    const int owned = mpVillage && e ? mpVillage->GetEntityCount(e->id) : 0;
    // A limit of 0 counts as reached with nothing owned. Without a village or entity it is false.
    const bool limitReached = mpVillage && e && mpVillage->GetEntityLimit(e->id) <= owned;

    auto setVisible = [](kiln::Node* node, bool visible) {
        if (node)
            node->setVisible(visible);
    };
    // Unique tools are not for sale here: the buttons and markers are hidden and the method ends
    // before a requirement is listed.
    if (e && e->IsUniqueTool()) {
        for (MWButton* button : {mpBuyMoreButton, mpBuyButton, mpBuildButton})
            setVisible(button, false);
        if (mpBuyMoreButton)
            mpBuyMoreButton->setEnabled(false);
        setVisible(mpTriangle, false);
        setVisible(mpLockedMarker, false);
        return;
    }

    std::vector<std::string> missing;
    if (e && mpVillage && profile && definitions) {
        const int level = mpVillage->GetEntityUnlockLevel(e);
        if (level > profile->Level) {
            mbLevelMet = false;
            char item[96];
            std::snprintf(item, sizeof item, "%s %i", KitText("id_lvl").c_str(), level);
            missing.emplace_back(item);
        }
        for (int id : e->requiredEntityIds) {
            const EntityDefinition* needed = definitions->GetEntityDefinition(id);
            // A needed entity is missing when the village has none but could have one. With a
            // limit of 0 it could not be built here, so it does not block.
            if (needed && mpVillage->GetEntityLimit(id) != 0 && mpVillage->GetEntityCount(id) == 0) {
                mbEntitiesMet = false;
                missing.push_back(KitText(needed->nameKey.c_str()));
            }
        }
        for (int id : e->requiredCollectionIds) {
            const CollectionDefinition* collection = definitions->GetCollectionDefinition(id);
            if (collection && !profile->IsCollectionComplete(id)) {
                mbCollectionsMet = false;
                missing.push_back(KitText(collection->nameKey.c_str()));
            }
        }
        // Not added to the names, because it is drawn after them as a number with an icon.
        mbInfluenceMet = e->influence <= static_cast<float>(profile->MaxInfluence);
        for (int id : e->slotVariants) {
            const EntityDefinition* from = definitions->GetEntityDefinition(id);
            if (!from || mpVillage->GetEntityLimit(id) < 1)
                continue;
            // The village must have more of the variant than of this entity: with 1 owned, 1 of
            // the variant is too few and 2 are enough. The break below ends the search at the
            // first variant the village allows, so later ones are not looked at.
            if (mpVillage->GetEntityCount(id) <= owned) {
                mbUpgradeMet = false;
                missing.push_back(KitText(from->nameKey.c_str()));
            }
            break;
        }
        // Without an MWScene running, neither slot check is made and the slot counts as free.
        if (const MWScene* scene = infoRunningScene()) {
            if (const EntityDefinition* opener = scene->FindUnlockingEntity(e)) {
                mbSlotMet = false;
                missing.push_back(KitText(opener->nameKey.c_str()));
            } else if (mpVillage->entityBlockedBySlot && mpVillage->entityBlockedBySlot(e)) {
                // Every slot of its kind is taken and none waits to be
                // opened: nothing bought could be placed, so nothing is
                // offered (the shop's cell shows it locked).
                mbSlotMet = false;
            }
        }
    }

    const bool allMet = mbLevelMet && mbEntitiesMet && mbCollectionsMet && mbUpgradeMet && mbInfluenceMet && mbSlotMet;
    // A slot alone that no building opens has nothing to name.
    if (!allMet && (!missing.empty() || !mbInfluenceMet)) {
        // Separators go in before measuring, so the widths include them. Writing i + 1 < size()
        // matters for an empty list, where size() - 1 would wrap round to a huge number.
        for (size_t i = 0; i + 1 < missing.size(); ++i)
            missing[i] += ", ";
        mpRequiredLabel = requirementLabel(KitText("SH_REQUIRED"), kInfoPanelInk, 0);
        mpRequiredLabel->setPosition(17, 80);
        addChild(mpRequiredLabel, 3);
        const float requiredWidth = mpRequiredLabel->getContentSize().width;
        // The items that fit beside the heading make the first line; the
        // rest go on the second.
        std::string first, second;
        // The first name goes on the first line even if it is too wide. After that, if the room is
        // 140 and the names measure 90 and 60, the second no longer fits. It and all names after
        // it go to the second line, which keeps their order.
        size_t i = 0;
        for (; i < missing.size(); ++i) {
            if (!first.empty() && textWidth(first + missing[i]) > kRequirementWidth - requiredWidth)
                break;
            first += missing[i];
        }
        for (; i < missing.size(); ++i)
            second += missing[i];
        // Tracks the label that ends the list, so the influence number can follow it. With no
        // names listed, that is the heading.
        kiln::Label* last = mpRequiredLabel;
        if (!first.empty()) {
            mpFirstLine = requirementLabel(first, kInfoPanelMissing, kRequirementWidth - requiredWidth);
            mpFirstLine->setPosition(requiredWidth + 17, 80);
            addChild(mpFirstLine, 3);
            last = mpFirstLine;
        }
        if (!second.empty()) {
            mpSecondLine = requirementLabel(second, kInfoPanelMissing, kRequirementWidth);
            mpSecondLine->setPosition(17, mpRequiredLabel->getPositionY() - mpRequiredLabel->getContentSize().height);
            addChild(mpSecondLine, 4);
            last = mpSecondLine;
        }
        if (!mbInfluenceMet && e) {
            char text[32];
            // The comma is added only when names come before it. The cast drops the fraction: 12.5
            // shows as 12.
            std::snprintf(text, sizeof text, missing.empty() ? "%i" : ", %i", static_cast<int>(e->influence));
            kiln::Label* number = requirementLabel(text, kInfoPanelMissing, 0);
            kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName("gui_influence_02.png");
            // An empty sprite takes the place of a missing frame, so the number is still laid out
            // and shown.
            if (!icon)
                icon = kiln::Sprite::create();
            const kiln::Size n = number->getContentSize(), c = icon->getContentSize();
            const float h = std::max(n.height, c.height);
            mpInfluenceNode = kiln::Node::create();
            mpInfluenceNode->setContentSize(kiln::Size(n.width + 5 + c.width, h));
            number->setAnchorPoint(kiln::Vec2(0, 0.5f));
            number->setPosition(0, h / 2);
            icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
            icon->setPosition(n.width + 5, h / 2);
            mpInfluenceNode->addChild(number);
            mpInfluenceNode->addChild(icon);
            mpInfluenceNode->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // The labels hang from their top left corner while this node is centred. After a label
            // at (17, 80) of size 100 by 20, a node 40 wide goes to (17 + 100 + 20, 80 - 10) =
            // (137, 70).
            mpInfluenceNode->setPosition(last->getPosition() + kiln::Vec2(last->getContentSize().width +
                                                                               mpInfluenceNode->getContentSize().width / 2,
                                                                           -last->getContentSize().height / 2));
            addChild(mpInfluenceNode, 4);
        }
    }

    const int price = e ? e->GetPrice() : 0;
    const bool priceOnly = e && e->IsBoughtWithCurrencyOnly();
    bool priceVisible = false;
    // These conditions hold for any purchase: below the limit, building allowed in this village
    // and a slot available.
    if (e && !limitReached && profile && profile->IsBuildingAllowedInCurrentVillage() && mbSlotMet) {
        // Type 1 may skip the upgrade check if it costs no resources: with a price of 50 and the
        // variant missing it can still be bought, but with resource costs it cannot. For other
        // types, an entity sold for currency alone needs just the level, and the rest need a price
        // of at least 1 and every check met.
        if (e->entityType == 1)
            priceVisible = mbLevelMet && mbEntitiesMet && mbCollectionsMet && mbInfluenceMet &&
                           ((price >= 1 && e->resourceCosts.empty()) || (price >= 1 && mbUpgradeMet));
        else
            priceVisible = (mbLevelMet && priceOnly) ||
                           (price >= 1 && mbLevelMet && mbEntitiesMet && mbCollectionsMet && mbUpgradeMet && mbInfluenceMet);
    }
    setVisible(mpBuyButton, priceVisible);
    if (mpBuyButton)
        mpBuyButton->setEnabled(mbTouchEnabled);
    // An entity sold for currency alone has no build button, even when all is met.
    const bool buildVisible = allMet && !limitReached && e && !priceOnly;
    if (mpBuildButton) {
        mpBuildButton->setVisible(buildVisible);
        // An unaffordable entity keeps its build button in view but disabled, with the locked
        // marker over the panel's usual signs.
        mpBuildButton->setEnabled(mbCanAfford && mbTouchEnabled);
    }
    if (mpBuyMoreButton) {
        // Offered at the limit while the profile's multiplier is still 1. If InAppsUnlocked is
        // false the button shows, but cannot be pressed.
        const bool offer = limitReached && profile && profile->ToolLimitMultiplier == 1;
        mpBuyMoreButton->setVisible(offer);
        mpBuyMoreButton->setEnabled(offer && profile->InAppsUnlocked);
        PlaceBuyMoreButton();
    }
    setVisible(mpTriangle, buildVisible);
    setVisible(mpLockedMarker, buildVisible && !mbCanAfford);
}

// The listener is switched only when the value changes, but the buttons are updated on each call.
// Hidden buttons are passed over here, as ShowRequirements sets their state when it runs.
void VillageEntityInfoNode::SetTouchEnabled(bool enabled)
{
    if (enabled != mbTouchEnabled) {
        mbTouchEnabled = enabled;
        MWPopup::SwitchTouchListener(
            this, mpTouchListener, enabled, 0,
            [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); },
            [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); });
    }
    if (mpBuildButton && mpBuildButton->isVisible())
        mpBuildButton->setEnabled(mbCanAfford && mbTouchEnabled);
    if (mpBuyButton && mpBuyButton->isVisible())
        mpBuyButton->setEnabled(mbTouchEnabled);
}

void VillageEntityInfoNode::OnBuildClicked()
{
    // PointAtButton may have put the pointer on either button, so both are searched. The callback
    // comes last, and nothing here reads the panel after it returns.
    for (MWButton* button : {mpBuildButton, mpBuyButton})
        if (button)
            button->removeChildByTag(kPointerTag);
    if (mOnBuild)
        mOnBuild();
}

void VillageEntityInfoNode::OnBuyClicked()
{
    for (MWButton* button : {mpBuildButton, mpBuyButton})
        if (button)
            button->removeChildByTag(kPointerTag);
    if (mOnBuy)
        mOnBuy();
}

void VillageEntityInfoNode::PointAtButton()
{
    // The build button is preferred while it is visible. As a child of the button the pointer
    // moves with it, and one on the price button is lost when RebuildPriceButton replaces that
    // button.
    MWButton* target = mpBuildButton && mpBuildButton->isVisible() ? mpBuildButton : mpBuyButton;
    if (!target)
        return;
    FingerPointer* pointer = FingerPointer::create(0, -40);
    if (!pointer)
        return;
    const kiln::Size size = target->getContentSize();
    pointer->setPosition(size.width / 2, size.height / 2);
    target->addChild(pointer, 1, kPointerTag);
    pointer->setOpacity(0);
    pointer->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

int VillageEntityInfoNode::ToolRoomOfferId()
{
    const DefinitionsManager* definitions = infoStore();
    const InAppDefinition* offer = definitions ? definitions->GetActiveInAppDefinition(33) : nullptr;
    // Offer 33 is used only if it is active and enabled; 34 is the fallback and is returned
    // unchecked.
    return offer && offer->IsEnabled() ? 33 : 34;
}

void VillageEntityInfoNode::OnBuyMoreClicked()
{
    // The click only announces which offer is wanted; this panel does not open the shop itself.
    dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(ToolRoomOfferId(), "tool shop")));
}

// Gives back the reference taken in onTouchBegan. Clearing the pointer makes a second call do
// nothing.
void VillageEntityInfoNode::RemoveTouchBubble()
{
    if (mpTouchBubble) {
        mpTouchBubble->removeFromParentAndCleanup(true);
        mpTouchBubble->release();
        mpTouchBubble = nullptr;
    }
}

// Returns true only when a bubble has been put up. A touch outside the cells, or one whose bubble
// cannot be made, returns false.
bool VillageEntityInfoNode::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    MWScene* scene = infoRunningScene();
    if (!touch || !scene || !isVisible())
        return false;
    const kiln::Vec2 at = touch->getLocation();
    for (size_t i = 0; i < mCells.size(); ++i) {
        kiln::Node* cell = mCells[i];
        const kiln::Size size = cell->getContentSize();
        // Both corners are converted to world coordinates, so the panel's position and scale are
        // counted in the comparison with the touch.
        const kiln::Vec2 a = cell->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Vec2 b = cell->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        if (!kiln::Rect(a.x, a.y, b.x - a.x, b.y - a.y).containsPoint(at))
            continue;
        ResourceDefinition* resource = mCellResources[i];
        // Any earlier bubble goes first, since there is a single pointer to hold one.
        RemoveTouchBubble();
        if (resource->resourceId == kInfluenceResourceId) {
            const Profile* profile = Profile::getInstance();
            const char* text = "no_influence_t2";
            // Village 1 comes first and gets its own text, even if leaderboards could be shown.
            if (mpVillage && mpVillage->GetId() == 1)
                text = "no_influence_t1";
            else if (profile && profile->CanShowLeaderboardsIcon() && SocialManager::isAnySocialFrameworkAvailable())
                text = "no_influence_t";
            EntityBubble* bubble = EntityBubble::create(KitText("no_influence_h1"), KitText(text), false);
            if (!bubble)
                return false;
            bubble->setAnchorPoint(kiln::Vec2(0.5f, 0));
            bubble->setPosition(at);
            bubble->show();
            mpTouchBubble = bubble;
        } else {
            DefinitionsManager* definitions = infoStore();
            PuzzleDefinition* puzzle =
                definitions ? definitions->GetPuzzleDefinition(resource->GetSourcePuzzleId()) : nullptr;
            if (!puzzle)
                return false;
            PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(puzzle);
            if (!bubble)
                return false;
            bubble->setAnchorPoint(kiln::Vec2(0.5f, 0));
            bubble->SetProgress(mpVillage ? mpVillage->GetCollectibleQuantity(puzzle->id) : 0);
            const float screenWidth = kiln::Director::getInstance()->getWinSize().width;
            const float half = bubble->getContentSize().width / 2;
            float x = at.x;
            // Keeps the bubble inside the right screen edge: on a screen 480 wide, a touch at 460
            // and a half width of 50 would end at 510, so x becomes 430. The arrow is moved by 30
            // to stay at the finger.
            if (x + half > screenWidth) {
                x = screenWidth - half;
                bubble->MoveArrow(at.x - x);
            }
            bubble->setPosition(x, at.y + 38);
            mpTouchBubble = bubble;
        }
        // The panel holds its own reference because the bubble belongs to the scene. The pointer
        // thus stays valid until RemoveTouchBubble, even if the scene drops the bubble first.
        mpTouchBubble->retain();
        scene->addChild(mpTouchBubble, 42);
        return true;
    }
    return false;
}

void VillageEntityInfoNode::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    // The bubble goes wherever the finger was lifted, on its cell or not.
    RemoveTouchBubble();
}
