#pragma once
// One collection in the museum: its name, board icon, chest on an ornament,
// its five items (found ones in colour, missing ones as silhouettes), where
// it is found and, once complete, a button that collects its reward. A
// friend's cell shows the friend's found items, read-only.
#include <array>

#include "UI/TableCell.h"

namespace kiln {
class Label;
class Menu;
class Ref;
} // namespace kiln

class CollectionDefinition;
class MWButton;
struct ServerCollectionData;

class MuseumTabCell : public TableCell {
public:
    static MuseumTabCell* create(ITableCellDestructionListener* listener, CollectionDefinition* collection,
                                 const kiln::Size& size);
    // Null when the local game data does not know the friend's collection.
    static MuseumTabCell* createForFriend(ITableCellDestructionListener* listener,
                                          const ServerCollectionData* friendCollection, const kiln::Size& size);

    void Build(const kiln::Size& size);
    kiln::Node* CreateRewardNode(bool highlighted) const;
    void OnCollectReward(kiln::Ref* sender);
    static kiln::Label* CreateVillagesLabel(const CollectionDefinition* collection, int width);
    // The room a row gives its name's line under the chest's ornament, on
    // top of the row's height: the name sits below the ornament's lower
    // half, and the items below the name.
    static constexpr float kNameLine = 12;
    // The room a row keeps above its card for the upper half of the chest's
    // ornament, which stands on the card's top edge: the row holds the whole
    // chest, and a list's top never cuts it.
    static constexpr float kChestRise = 20;
    void SetSelected(bool selected) override { mbSelected = selected; }

    CollectionDefinition* GetCollection() const { return mpCollection; }
    bool IsRewardTaken() const { return mbRewardTaken; }
    bool IsComplete() const { return mbComplete; }
    bool IsItemFound(int item) const { return item >= 0 && item < 5 && mbItemFound[static_cast<size_t>(item)]; }
    kiln::Menu* GetRewardMenu() const { return mpRewardMenu; }
    MWButton* GetCollectButton() const { return mpCollectButton; }

private:
    MuseumTabCell(ITableCellDestructionListener* listener, CollectionDefinition* collection,
                  const ServerCollectionData* friendCollection);
    // The items' pictures in a row whose top stays at or below `top`.
    void BuildItems(kiln::Node* frame, float top);
    void PayReward() const;

    CollectionDefinition* mpCollection = nullptr;
    const ServerCollectionData* mpFriendCollection = nullptr;
    bool mbRewardTaken = false;
    bool mbRewardTakenWhenBuilt = false;
    bool mbComplete = false;
    std::array<bool, 5> mbItemFound{};
    kiln::Menu* mpRewardMenu = nullptr;
    MWButton* mpCollectButton = nullptr;
};
