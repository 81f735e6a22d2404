/*
 * Fills the shop's info panel for a castle entity. SetDefinition stores the entity and calls
 * Refresh, which rebuilds the picture, the buttons, the overlay, the resource cells and the list
 * of unmet requirements from the profile and the land's save. Entities that require resources are
 * castle stages, with a build button and a grid of resources; the others have a buy button and an
 * overlay showing a rune. Both buttons end in the one callback given to create. The nodes that
 * come from the base class may be null and are checked before use.
 */
#include "Kingdom/CastleInfoNode.h"

#include <algorithm>
#include <cstdio>

#include "BoardScene/MWCounter.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "Village/EntityDescriptionTextField.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Kingdom/CastleTradeSheet.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

const kiln::Color3B kCastleInfoCaption(99, 63, 39);
const kiln::Color3B kCastleInfoMissing(255, 42, 0);
constexpr int kCastleInfoInfluence = 32;

// The width is clamped because a negative float must not be cast to an unsigned type; the first
// requirement line would pass one if the caption were wider than the whole row. Anchoring at the
// top left lets the lines be stacked by their upper edges.
kiln::Label* castleInfoLabel(const std::string& text, const kiln::Color3B& colour, float maxWidth)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, static_cast<unsigned int>(std::max(maxWidth, 0.0f)));
    label->setColor(colour);
    label->setAnchorPoint(kiln::Vec2(0, 1));
    return label;
}

// Measures with a throwaway label in the same font as the requirement lines, so the result matches
// what they will draw.
float castleInfoTextWidth(const std::string& text)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 0, 0);
    return label ? label->getContentSize().width : 0;
}

// Takes the pointer by reference to clear it along with the node. A Sprite pointer cannot bind to
// it, which is why ShowPicture goes through local copies and clears those members itself.
void castleInfoRemove(kiln::Node*& node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
    node = nullptr;
}

} // namespace

CastleInfoNode* CastleInfoNode::create(LandDefinition* land, const kiln::Size& size,
                                       const std::function<void()>& callback)
{
    auto* panel = new CastleInfoNode();
    if (!panel->init(land, size, callback)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool CastleInfoNode::init(LandDefinition* land, const kiln::Size& size, const std::function<void()>& callback)
{
    LoadVillageGuiSheet();
    LoadCastleTradeSheet();
    if (!InfoNode::init(size))
        return false;
    mpLand = land;
    mCallback = callback;

    mpDescription = EntityDescriptionTextField::create(nullptr, kiln::Size(250, 115), false, "_DESC");
    if (mpDescription) {
        mpDescription->setAnchorPoint(kiln::Vec2::ZERO);
        mpDescription->setPosition(135, 292);
        addChild(mpDescription, 2);
    }
    mpCaption = castleInfoLabel(KitText("SH_REQUIRED"), kCastleInfoCaption, 0);
    mpCaption->setPosition(17, 80);
    addChild(mpCaption, 3);
    const float captionWidth = mpCaption->getContentSize().width;
    // One character gives the first line the height of a text line.
    mpLine1 = castleInfoLabel("I", kCastleInfoMissing, kRequirementWidth - captionWidth);
    mpLine1->setPosition(17 + captionWidth, 80);
    addChild(mpLine1, 3);
    mpLine2 = castleInfoLabel("", kCastleInfoMissing, kRequirementWidth);
    // Placed by the height of the first line, which is why that line needs a character in it at
    // this point.
    mpLine2->setPosition(17, mpLine1->getPositionY() - mpLine1->getContentSize().height);
    addChild(mpLine2, 4);

    if (mpTriangle)
        mpTriangle->setVisible(false);
    if (mpBuildButton) {
        mpBuildButton->setEnabled(false);
        mpBuildButton->setVisible(false);
        // The build button takes the buy button's place.
        const float buyWidth = mpBuyButton ? mpBuyButton->getContentSize().width : 147.0f;
        // The build button's left edge plus 6, measured from the left, becomes the distance of the
        // new right edge from the panel's right. With a panel 420 wide, a left edge at 250 and a
        // buy button 147 wide, the centre lands at 420 - 256 - 73.5 = 90.5.
        const float x = size.width - ((mpBuildButton->getPositionX() - mpBuildButton->getContentSize().width / 2) + 6) -
                        buyWidth / 2;
        mpBuildButton->setPositionX(x);
        if (mpTriangle)
            mpTriangle->setPositionX(x);
        if (mpLockedMarker)
            mpLockedMarker->setPositionX(x);
    }
    return true;
}

LandSave* CastleInfoNode::landSave() const
{
    return mpLand ? mpLand->Save.get() : nullptr;
}

// Null, an entity of another type and the entity already shown are all ignored, and the panel
// stays as it is. To pick up changed balances or counts for the same entity, call Refresh.
void CastleInfoNode::SetDefinition(BaseEntity* definition)
{
    auto* entity = dynamic_cast<CastleEntityDefinition*>(definition);
    if (!entity || entity == mpCastleEntity)
        return;
    mpCastleEntity = entity;
    mpDefinition = entity;
    Refresh();
}

void CastleInfoNode::SetTouchEnabled(bool enabled)
{
    if (enabled == mbTouchEnabled)
        return;
    mbTouchEnabled = enabled;
    if (mpBuyButton)
        mpBuyButton->setEnabled(enabled);
    // Touch alone does not enable the build button: the requirements and the resources have to be
    // there too, as in RebuildButtons.
    if (mpBuildButton)
        mpBuildButton->setEnabled(mbAvailable && mbResourcesReady && enabled);
}

void CastleInfoNode::Refresh()
{
    CastleEntityDefinition* entity = mpCastleEntity;
    if (!entity)
        return;
    if (mpTitle)
        mpTitle->setString(KitText(entity->nameKey.c_str()));
    if (mpDescription)
        mpDescription->SetDefinition(entity);
    // ShowPicture has to come before ShowLockArea, because it removes the rune and ornaments of
    // the previous entity that ShowLockArea creates anew.
    ShowPicture();
    RebuildButtons();
    ShowLockArea();
    BuildResourceCells();
    UpdateRequirements();
}

void CastleInfoNode::ShowPicture()
{
    castleInfoRemove(mpPicture);
    kiln::Node* blueprint = mpBlueprint;
    castleInfoRemove(blueprint);
    mpBlueprint = nullptr;
    kiln::Node* rune = mpRuneIcon;
    castleInfoRemove(rune);
    mpRuneIcon = nullptr;
    // The counter is a child of the rune icon and has gone with it, so only the pointer is left to
    // clear.
    mpTaxCounter = nullptr;
    for (kiln::Sprite** ornament : {&mpOrnamentLeft, &mpOrnamentRight}) {
        kiln::Node* node = *ornament;
        castleInfoRemove(node);
        *ornament = nullptr;
    }
    if (!mpIconFrame)
        return;
    const kiln::Size tile = mpIconFrame->getContentSize();
    EntityGraphicalRepresentation* picture = nullptr;
    if (mpCastleEntity->requiredResources.empty()) {
        picture = EntityGraphicalRepresentation::create(mpCastleEntity);
    } else {
        mpBlueprint = kiln::Sprite::createWithSpriteFrameName("blueprint_bg.png");
        if (mpBlueprint) {
            mpBlueprint->setPosition(tile.width / 2, tile.height / 2);
            mpIconFrame->addChild(mpBlueprint, 1);
        }
        picture = EntityGraphicalRepresentation::createWithName(mpCastleEntity->graphicsName + "_blueprint.png");
    }
    if (!picture)
        return;
    const kiln::Size size = picture->getContentSize();
    float scale = 1;
    // Fits the picture into 90 percent of the tile without enlarging it. In a tile of 100 by 100,
    // a picture of 200 by 150 gets min(90 / 200, 90 / 150) = 0.45.
    if (size.width > 0 && size.height > 0)
        scale = std::min(std::min(size.width, 0.9f * tile.width) / size.width,
                         std::min(size.height, 0.9f * tile.height) / size.height);
    picture->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    picture->setScale(scale);
    picture->setPosition(tile.width / 2, tile.height / 2);
    mpIconFrame->addChild(picture, 2);
    mpPicture = picture;
}

void CastleInfoNode::RebuildButtons()
{
    if (!mpBuyButton)
        return;
    // Read before the old buy button is removed. The new one goes where the build button stands,
    // since only one of the two is shown at a time.
    const kiln::Vec2 at = mpBuildButton ? mpBuildButton->getPosition() : mpBuyButton->getPosition();
    mpBuyButton->removeFromParentAndCleanup(true);
    // The button is made anew for each entity because its style and price depend on it. It takes
    // two price nodes, as one node cannot have two parents.
    mpBuyButton = MWButton::createWithNodes(GetButtonStyleForCurrency(mpCastleEntity->priceCurrency),
                                            CreatePriceNode(), CreatePriceNode(),
                                            [this](kiln::Ref*) { OnBuyClicked(); }, 147);
    if (mpBuyButton) {
        mpBuyButton->setPosition(at);
        mpMenu->addChild(mpBuyButton, 0);
    }
    const LandSave* save = landSave();
    mbAvailable = save && save->AreDecorRequirementsMet(mpCastleEntity);
    auto show = [](kiln::Node* node, bool visible) {
        if (node)
            node->setVisible(visible);
    };
    // For an entity without resources only the requirements decide whether the buy button shows.
    // The balance is not looked at here, so the button stays enabled when the price is too high.
    if (mpCastleEntity->requiredResources.empty()) {
        if (mpBuildButton) {
            mpBuildButton->setVisible(false);
            mpBuildButton->setEnabled(false);
        }
        if (mpBuyButton) {
            mpBuyButton->setEnabled(mbTouchEnabled);
            mpBuyButton->setVisible(mbAvailable);
        }
        show(mpLockedMarker, false);
        show(mpTriangle, false);
        return;
    }
    show(mpBuyButton, false);
    // With requirements and resources met, the build button is enabled. With only the resources
    // lacking, it shows disabled along with the marker and the triangle. With requirements unmet,
    // all three are hidden and the texts of UpdateRequirements say why.
    mbResourcesReady = save && save->HasDecorResources(mpCastleEntity);
    if (mpBuildButton) {
        mpBuildButton->setVisible(mbAvailable);
        mpBuildButton->setEnabled(mbAvailable && mbResourcesReady && mbTouchEnabled);
    }
    show(mpLockedMarker, mbAvailable && !mbResourcesReady);
    show(mpTriangle, mbAvailable && !mbResourcesReady);
}

void CastleInfoNode::ShowLockArea()
{
    if (!mpLockOverlay)
        return;
    // A stage hides the overlay and fills the resource grid instead; for the other entities
    // BuildResourceCells finds nothing to add.
    if (!mpCastleEntity->requiredResources.empty()) {
        mpLockOverlay->setVisible(false);
        return;
    }
    mpLockOverlay->setVisible(true);
    if (mpLockIcon)
        mpLockIcon->setVisible(false);
    if (mpLockText)
        mpLockText->setString(KitText(mpCastleEntity->value192 < 1 ? "sh_decoration_land_t" : "sh_castle_t"));
    if (!mpLockFrame)
        return;
    // Resized as a frame, so that what it draws is the size the rune and the
    // text are placed by.
    kiln::Size frameSize(350, 150);
    mpLockFrame->SetFrameSize(frameSize);
    // Taken after the resize, because the rune and the text are placed by the new bounds.
    const kiln::Rect frame = mpLockFrame->getBoundingBox();
    mpRuneIcon = kiln::Sprite::createWithSpriteFrameName("gui_rune.png");
    if (!mpRuneIcon)
        return;
    const kiln::Size rune = mpRuneIcon->getContentSize();
    mpRuneIcon->setPosition(frame.getMidX(), frame.getMinY() + 15 + rune.height / 2);
    mpLockOverlay->addChild(mpRuneIcon, 1);
    for (int side : {-1, 1}) {
        kiln::Sprite* ornament = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
        if (!ornament)
            continue;
        // Leaves 16 between rune and ornament: a rune 40 wide and an ornament 60 wide give 20 + 16
        // + 30 = 66 to either side. The right one is the left one flipped.
        const float offset = rune.width / 2 + 16 + ornament->getContentSize().width / 2;
        ornament->setPosition(mpRuneIcon->getPositionX() + static_cast<float>(side) * offset, mpRuneIcon->getPositionY());
        ornament->setFlippedX(side > 0);
        mpLockOverlay->addChild(ornament, 1);
        (side < 0 ? mpOrnamentLeft : mpOrnamentRight) = ornament;
    }
    if (mpLockText)
        mpLockText->setPosition(frame.getMidX(), frame.getMaxY() - (frame.size.height - rune.height - 15) / 2 - 3);
    kiln::Director* director = kiln::Director::getInstance();
    const LandSave* save = landSave();
    if (save && director && dynamic_cast<KingdomScene*>(director->getRunningScene())) {
        // The amount is the castle's present tax plus this entity's bonus, and it is shown only
        // while the kingdom scene is the running one.
        mpTaxCounter = MWCounter::create(save->GetCastleTaxAmount() + mpCastleEntity->GetBonus(), 3,
                                         MWCounter::DefaultFontConfig());
        if (mpTaxCounter) {
            mpTaxCounter->setAnchorPoint(kiln::Vec2::ZERO);
            // The counter's right edge ends 3 past the rune's and its lower edge 3 below, however
            // many digits it has.
            mpTaxCounter->setPosition(rune.width - mpTaxCounter->getContentSize().width + 3, -3);
            mpRuneIcon->addChild(mpTaxCounter);
        }
    }
}

void CastleInfoNode::BuildResourceCells()
{
    for (kiln::Node* cell : mCells)
        cell->removeFromParentAndCleanup(true);
    mCells.clear();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    std::vector<ResourceDefinition*> resources;
    if (definitions)
        for (const auto& [id, count] : mpCastleEntity->requiredResources)
            if (ResourceDefinition* resource = definitions->GetResourceDefinition(id))
                resources.push_back(resource);
    // Ids without a definition were dropped above. Sorting comes before the cells are made, so the
    // order decides which resources get a place when there are too many.
    std::sort(resources.begin(), resources.end(), ResourceDefinition::CompareResources);
    const float width = GetColumnWidth();
    const float height = GetRowHeight();
    for (ResourceDefinition* resource : resources) {
        // The grid has room for eight; a stage needing more shows the first eight.
        if (mCells.size() >= mCellOrigins.size())
            break;
        auto* cell = kiln::Node::create();
        cell->setUserData(resource);
        if (kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName())) {
            icon->setPosition(width / 2, height / 2);
            // This one resource keeps its icon at full size and sits 10 higher; the others are
            // scaled down to 0.55.
            if (resource->GetId() == kCastleInfoInfluence)
                icon->setPositionY(height / 2 + 10);
            else
                icon->setScale(0.55f);
            cell->addChild(icon, 0);
        }
        const int have = profile ? profile->GetKingdomResourceQuantity(resource->GetId()) : 0;
        const int need = mpCastleEntity->GetRequiredResourceCount(resource->GetId());
        char text[32];
        std::snprintf(text, sizeof text, "%i/%i", have, need);
        // A resource in short supply gets counter style 2, otherwise 1: "3/5" uses 2 and "5/5"
        // uses 1. Without a profile the amount held counts as 0.
        if (MWCounter* counter = MWCounter::createWithText(text, have < need ? 2 : 1, kFontConfig20Bold)) {
            counter->FitToWidth(width - 20);
            counter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            counter->setPosition(width / 2, 18);
            cell->addChild(counter, 1);
        }
        AddCell(cell);
    }
    if (mpGridLines)
        mpGridLines->setVisible(!mCells.empty());
}

void CastleInfoNode::UpdateRequirements()
{
    // Everything is hidden first, so that the early returns below leave no texts of the previous
    // entity on show.
    mpCaption->setVisible(false);
    mpLine1->setVisible(false);
    mpLine2->setVisible(false);
    mRequirementTexts.clear();
    const CastleEntityDefinition* entity = mpCastleEntity;
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const LandSave* save = landSave();
    if (!profile || !definitions || !save)
        return;

    const bool levelMet = profile->Level >= entity->requiredLevel;
    const bool builtMet = save->HasRequiredDecors(entity);
    // One placed entity out of the list is enough, and an empty list asks for nothing.
    const bool spotMet = entity->slotVariants.empty() ||
                         std::any_of(entity->slotVariants.begin(), entity->slotVariants.end(),
                                     [&](int id) { return save->IsDecorPlaced(id); });
    const bool villagesMet = profile->CompletedVillagesCount >= entity->requiredVillageCount;
    std::vector<std::string> collections;
    for (int id : entity->requiredCollectionIds)
        if (const CollectionDefinition* collection = definitions->GetCollectionDefinition(id))
            if (!profile->IsCollectionComplete(id))
                collections.push_back(KitText(collection->nameKey.c_str()));
    if (levelMet && builtMet && spotMet && villagesMet && collections.empty())
        return;

    std::vector<std::string> texts;
    char buffer[256];
    if (!levelMet) {
        std::snprintf(buffer, sizeof buffer, "%s %i", KitText("id_lvl").c_str(), entity->requiredLevel);
        texts.emplace_back(buffer);
    }
    // Remembers what is already named, because an id can be both a required entity and a slot
    // variant. If id 7 is in both lists and not built, this loop names it and the next one passes
    // it over.
    std::vector<int> listed;
    for (int id : entity->requiredEntityIds) {
        const CastleEntityDefinition* needed = definitions->GetCastleEntityDefinition(id);
        if (needed && !save->HasDecor(id)) {
            texts.push_back(KitText(needed->nameKey.c_str()));
            listed.push_back(id);
        }
    }
    if (!spotMet)
        for (int id : entity->slotVariants) {
            const CastleEntityDefinition* needed = definitions->GetCastleEntityDefinition(id);
            if (needed && !save->IsDecorPlaced(id) && std::find(listed.begin(), listed.end(), id) == listed.end())
                texts.push_back(KitText(needed->nameKey.c_str()));
        }
    if (!villagesMet) {
        std::snprintf(buffer, sizeof buffer, "%i %s", entity->requiredVillageCount,
                      KitTextForCount("castle_village_needed", entity->requiredVillageCount).c_str());
        texts.emplace_back(buffer);
    }
    // Collections go to the front, so the order is collections, level, entities, slot variants,
    // villages.
    texts.insert(texts.begin(), collections.begin(), collections.end());
    // Writing the bound as i + 1 keeps an empty list from wrapping around, which size() - 1 would
    // do. The separators become part of the texts and so are included in the measuring below.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        texts[i] += ", ";
    mRequirementTexts = texts;

    // The texts that fit beside the caption make the first line, the rest
    // the second; a first text too wide leaves the first line empty.
    const float room = kRequirementWidth - mpCaption->getContentSize().width;
    std::string first;
    std::string measured;
    size_t split = texts.size();
    // Measures the joined text and not the sum of single widths. With room for 200 and joined
    // widths of 90, 180 and 260, split becomes 2: two texts go on the first line and the third on
    // the second. If all fit, split stays at the size and the second line is hidden.
    for (size_t i = 0; i < texts.size(); ++i) {
        measured += texts[i];
        if (castleInfoTextWidth(measured) > room) {
            split = i;
            break;
        }
    }
    std::string second;
    for (size_t i = 0; i < texts.size(); ++i)
        (i < split ? first : second) += texts[i];
    mpCaption->setVisible(true);
    mpLine1->setString(first);
    mpLine1->setVisible(true);
    mpLine2->setString(second);
    mpLine2->setVisible(!second.empty());
}

void CastleInfoNode::OnBuildClicked()
{
    if (mCallback)
        mCallback();
}

// Runs the same callback as the build button, which gets no argument telling the two apart.
void CastleInfoNode::OnBuyClicked()
{
    if (mCallback)
        mCallback();
}
