/*
 * Lays out resource slots in rows and keeps a map from each source puzzle to its slot.
 * ListResources decides what appears and in which order; initBackpack turns that list into slots
 * and rows and is the only place that fills the map. Later calls for counts, unlocking and
 * positions go through GetSlot, while FindPuzzleAt searches the map by position. A slot's picture
 * and counter are not stored but found again by their child tags.
 */
#include "Village/InventoryPseudoBackpack.h"

#include <algorithm>

#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Village/InventoryPanelSheet.h"
#include "kiln/2d/Sprite.h"

namespace {

// No village and no entry for the resource both count as a stock of 0.
int villageQuantity(const VillageDefinition* village, int resourceId)
{
    if (!village)
        return 0;
    const auto it = village->resourceQuantities.find(resourceId);
    return it == village->resourceQuantities.end() ? 0 : it->second;
}

// Returns null when the store or the resource is missing, and callers pass that on: GetSlot
// answers a null puzzle with null.
PuzzleDefinition* sourcePuzzleOf(const ResourceDefinition* resource)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return store && resource ? store->GetPuzzleDefinition(resource->GetSourcePuzzleId()) : nullptr;
}

} // namespace

VillageInventoryInfoNode::PseudoBackpack* VillageInventoryInfoNode::PseudoBackpack::create(VillageDefinition* village,
                                                                                           int boardType)
{
    LoadInventoryPanelSheet();
    auto* backpack = new PseudoBackpack();
    if (!backpack->initBackpack(village, boardType)) {
        delete backpack;
        return nullptr;
    }
    backpack->autorelease();
    return backpack;
}

std::vector<ResourceDefinition*> VillageInventoryInfoNode::PseudoBackpack::ListResources(VillageDefinition* village,
                                                                                         int boardType)
{
    std::vector<ResourceDefinition*> resources;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store || !village)
        return resources;
    // Compares ids rather than pointers, so two definition objects with the same id count as one
    // resource.
    const auto listed = [&resources](const ResourceDefinition* resource) {
        return std::any_of(resources.begin(), resources.end(),
                           [resource](const ResourceDefinition* r) { return r->GetId() == resource->GetId(); });
    };
    // Several board puzzles may yield one resource; the first one met fixes its place. The
    // resource's own board type is not checked in this pass, only in the one over the village's
    // stock.
    if (const VillageRules* rules = village->GetRules())
        for (const auto& [id, puzzle] : rules->GetBoardPuzzles(boardType))
            if (ResourceDefinition* resource = puzzle ? store->GetResourceDefinition(puzzle->resourceId) : nullptr)
                if (!listed(resource))
                    resources.push_back(resource);
    for (const auto& [id, quantity] : village->resourceQuantities)
        if (ResourceDefinition* resource = store->GetResourceDefinition(id))
            if (resource->boardType == boardType && !listed(resource))
                resources.push_back(resource);
    // Smaller sort values first; equal ones keep the order above.
    std::stable_sort(resources.begin(), resources.end(),
                     [](const ResourceDefinition* a, const ResourceDefinition* b) { return a->sortOrder < b->sortOrder; });
    return resources;
}

bool VillageInventoryInfoNode::PseudoBackpack::initBackpack(VillageDefinition* village, int boardType)
{
    if (!kiln::Node::init())
        return false;
    mpVillage = village;
    miBoardType = boardType;
    const Profile* profile = Profile::getInstance();
    kiln::Node* row = nullptr;
    float x = 0;
    float rowHeight = 0;
    std::vector<std::pair<kiln::Node*, ResourceDefinition*>> rowSlots;
    // Closes the row being filled. It has to wait until the row is complete, because only then are
    // the tallest slot and the full width known. The gap after the last slot is taken off: three
    // slots 50 wide bring x to 189, and the row becomes 176 wide. With no row started it does
    // nothing.
    const auto finishRow = [&] {
        if (!row)
            return;
        row->setContentSize(kiln::Size(std::max(0.0f, x - kSlotGap), rowHeight));
        for (auto& [slot, resource] : rowSlots) {
            // Replaces the y given when the slot was added, which used only the height reached so
            // far.
            slot->setPositionY(rowHeight / 2);
            // The castle still wants this resource: its mark over the slot's
            // upper left corner.
            if (profile && profile->NextKingdomBuilding && profile->GetCastleResourceStillNeeded(resource->GetId()) > 0) {
                kiln::Sprite* castle = kiln::Sprite::createWithSpriteFrameName("gui_castle_icon_01.png");
                const kiln::Size size = slot->getContentSize();
                // The slot is anchored at its middle, so half its size leads to the corner, where
                // the mark's own upper left corner is put.
                castle->setAnchorPoint(0.0f, 1.0f);
                castle->setPosition(slot->getPositionX() - size.width / 2, slot->getPositionY() + size.height / 2);
                row->addChild(castle, slot->getLocalZOrder() + 1);
            }
        }
        // An empty list is what makes the loop below start a new row for the next slot.
        rowSlots.clear();
    };
    for (ResourceDefinition* resource : ListResources(village, boardType)) {
        PuzzleDefinition* source = sourcePuzzleOf(resource);
        // A resource without a known source puzzle gets no slot. If two resources share a source,
        // the first in display order keeps it, so no slot is overwritten in the map.
        if (!source || mSlots.count(source))
            continue;
        // Tested before a slot is added, so a full row is closed only when another slot follows.
        // Seven slots give rows of 5 and 2; exactly five give one row and no empty second one.
        if (rowSlots.size() == static_cast<size_t>(kSlotsPerRow))
            finishRow();
        if (rowSlots.empty()) {
            row = kiln::Node::create();
            addChild(row, 2);
            mRows.push_back(row);
            x = 0;
            rowHeight = 0;
        }
        kiln::Node* slot = CreateSlot(resource);
        const kiln::Size size = slot->getContentSize();
        rowHeight = std::max(rowHeight, size.height);
        slot->setAnchorPoint(0.5f, 0.5f);
        slot->setPosition(x + size.width / 2, rowHeight / 2);
        row->addChild(slot, 0);
        x += size.width + kSlotGap;
        mSlots[source] = slot;
        rowSlots.emplace_back(slot, resource);
    }
    // The last row, full or not, is still open after the loop.
    finishRow();
    float width = 0;
    float height = 0;
    for (kiln::Node* each : mRows) {
        width = std::max(width, each->getContentSize().width);
        height += each->getContentSize().height;
    }
    // As wide as the widest row and as high as all rows together, with no gap between them.
    setContentSize(kiln::Size(width, height));
    // The first row is the upper one.
    float top = height;
    // Y grows upwards, so the rows are placed from the top down: heights 40 and 30 total 70,
    // putting the first row at 30 and the second at 0.
    for (kiln::Node* each : mRows) {
        top -= each->getContentSize().height;
        each->setPosition(0, top);
    }
    return true;
}

// The slot takes the scaled picture's size, which the row layout and the hit test in FindPuzzleAt
// both work with.
kiln::Node* VillageInventoryInfoNode::PseudoBackpack::CreateSlot(ResourceDefinition* resource)
{
    kiln::Node* slot = kiln::Node::create();
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(resource->IconFrameName());
    sprite->setScale(0.52f);
    const kiln::Size size = sprite->getScaledContentSize();
    slot->setContentSize(size);
    sprite->setPosition(size.width / 2, size.height / 2);
    slot->addChild(sprite, 0, kSpriteTag);
    MWCounter* counter = MWCounter::create(villageQuantity(mpVillage, resource->GetId()), 0,
                                           MWCounter::DefaultFontConfig());
    if (counter) {
        counter->setPosition(size.width - counter->getContentSize().width - 3, 0);
        slot->addChild(counter, 1, kCounterTag);
    }
    const Profile* profile = Profile::getInstance();
    // Without a profile the resource counts as locked. The counter is still created with the stock
    // and merely hidden, so GetSlotCount can read it and revealSlot only has to show it.
    if (!profile || !profile->IsResourceUnlocked(resource->GetId())) {
        sprite->setShaded(true);
        if (counter)
            counter->setVisible(false);
    }
    return slot;
}

kiln::Node* VillageInventoryInfoNode::PseudoBackpack::GetSlot(PuzzleDefinition* puzzle) const
{
    auto it = mSlots.find(puzzle);
    // Ends the search on a direct hit or a null puzzle, so puzzle can be dereferenced below.
    if (it != mSlots.end() || !puzzle)
        return it == mSlots.end() ? nullptr : it->second;
    // Another kind that yields the resource (iron ore gives copper) fills the
    // slot of the resource's own kind.
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    // A null source finds nothing here, because initBackpack never stores a null key.
    it = mSlots.find(sourcePuzzleOf(store ? store->GetResourceDefinition(puzzle->resourceId) : nullptr));
    return it == mSlots.end() ? nullptr : it->second;
}

void VillageInventoryInfoNode::PseudoBackpack::OnPuzzleUnlocked(PuzzleDefinition* puzzle)
{
    // Puzzles that have no slot on this board are ignored.
    if (kiln::Node* slot = GetSlot(puzzle))
        revealSlot(slot);
}

int VillageInventoryInfoNode::PseudoBackpack::GetSlotCount(PuzzleDefinition* puzzle) const
{
    kiln::Node* slot = GetSlot(puzzle);
    auto* counter = slot ? dynamic_cast<MWCounter*>(slot->getChildByTag(kCounterTag)) : nullptr;
    // A counter holding no value reads as 0, the same as a missing slot or counter.
    return counter && counter->GetValue() != MWCounter::kNoValue ? counter->GetValue() : 0;
}

// A count above zero also unshades the slot. Setting zero changes the number but does not shade
// the slot again.
void VillageInventoryInfoNode::PseudoBackpack::SetSlotCount(PuzzleDefinition* puzzle, int count)
{
    kiln::Node* slot = GetSlot(puzzle);
    if (auto* counter = slot ? dynamic_cast<MWCounter*>(slot->getChildByTag(kCounterTag)) : nullptr)
        counter->ChangeValue(count, 1, 0);
    // What the stock holds is shown, found by any kind that yields it.
    if (slot && count > 0)
        revealSlot(slot);
}

void VillageInventoryInfoNode::PseudoBackpack::revealSlot(kiln::Node* slot)
{
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(slot->getChildByTag(kSpriteTag)))
        sprite->setShaded(false);
    if (kiln::Node* counter = slot->getChildByTag(kCounterTag))
        counter->setVisible(true);
}

kiln::Node* VillageInventoryInfoNode::PseudoBackpack::GetSlotOfResource(int resourceId) const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return GetSlot(sourcePuzzleOf(store ? store->GetResourceDefinition(resourceId) : nullptr));
}

// The slot's position is in its row's space, so the row does the conversion; the result is the
// slot's centre. A resource without a slot gives the zero vector, and GetSlotOfResource can tell
// that case apart.
kiln::Vec2 VillageInventoryInfoNode::PseudoBackpack::GetSlotWorldPosition(int resourceId) const
{
    kiln::Node* slot = GetSlotOfResource(resourceId);
    if (!slot || !slot->getParent())
        return kiln::Vec2::ZERO;
    return slot->getParent()->convertToWorldSpace(slot->getPosition());
}

PuzzleDefinition* VillageInventoryInfoNode::PseudoBackpack::FindPuzzleAt(const kiln::Vec2& worldPoint) const
{
    // Bounding boxes are in the space of the slot's row, so the point is converted for the row of
    // each slot tested. The result is the slot's key, the source puzzle, even if other kinds also
    // fill that slot. A point in a gap gives null.
    for (const auto& [puzzle, slot] : mSlots) {
        kiln::Node* parent = slot->getParent();
        if (parent && slot->getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint)))
            return puzzle;
    }
    return nullptr;
}
