/*
 * Draws one museum collection as a card and pays out its reward. The factories copy the found
 * items and the reward state into flags, and Build then lays the card out from those flags, from
 * the top down: ornament, board icon, name, reward, village text and items. A tap on the reward of
 * a complete collection marks it taken, pays it inside one save transaction and sends the refresh
 * event, upon which the museum page replaces the cards.
 */
#include "Almanac/MuseumTabCell.h"

#include <algorithm>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Almanac/AlmanacSilhouette.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerUserKingdomData.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

const kiln::Color3B kMuseumCellInk(97, 62, 34);

// Falls back to an empty label, so callers can use the result without a null test.
kiln::Label* museumCellLabel(const std::string& text, FontConfigType font, unsigned int wrap)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, wrap) : nullptr;
    return label ? label : kiln::Label::create();
}

// Without a localisation manager the key itself is shown.
std::string museumCellText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

// A village's name as the player gave it, else the land's name for the
// place (a village not reached yet has no name of its own, and a card
// saying only where it is found would name nothing).
std::string museumCellVillageName(int village)
{
    const Profile* profile = Profile::getInstance();
    std::string name = profile ? profile->GetVillageName(village) : std::string();
    if (!name.empty())
        return name;
    // A name key of "-" counts as no name. The result can therefore be empty, and
    // CreateVillagesLabel leaves such villages out.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const LandSpotDefinition* spot = definitions ? definitions->GetVillageLandSpotDefinition(village) : nullptr;
    if (spot && !spot->NameKey.empty() && spot->NameKey != "-")
        name = museumCellText(spot->NameKey);
    return name;
}

// A collection's name may stand for a village: "@$" and a digit d become
// the name of village d (the first such mark only).
std::string museumCellReplaceVillage(std::string text)
{
    // Exactly three characters are replaced: "@$2 Relics" becomes the name of village 2 followed
    // by " Relics". Just one digit is read, so "@$12" gives village 1's name and then "2". If the
    // first "@$" has no digit after it, the text comes back unchanged, even when a later mark is
    // complete.
    const size_t at = text.find("@$");
    if (at == std::string::npos || at + 2 >= text.size() || text[at + 2] < '0' || text[at + 2] > '9')
        return text;
    return text.replace(at, 3, museumCellVillageName(text[at + 2] - '0'));
}

// Any other kind gives null, and Build then ends after the frame and its ornament.
const char* museumCellBoardIcon(int boardKind)
{
    switch (boardKind) {
    case 1: return "gui_museum_icon_farm.png";
    case 2: return "gui_museum_icon_mine.png";
    case 3: return "gui_museum_icon_sea.png";
    default: return nullptr;
    }
}

} // namespace

// A null friendCollection marks a card of the player's own; Build and OnCollectReward test for it.
MuseumTabCell::MuseumTabCell(ITableCellDestructionListener* listener, CollectionDefinition* collection,
                             const ServerCollectionData* friendCollection)
    : TableCell(listener), mpCollection(collection), mpFriendCollection(friendCollection)
{
}

// Returns null for a null collection or a failed init; the table row then stays without a card.
MuseumTabCell* MuseumTabCell::create(ITableCellDestructionListener* listener, CollectionDefinition* collection,
                                     const kiln::Size& size)
{
    if (!collection)
        return nullptr;
    auto* cell = new MuseumTabCell(listener, collection, nullptr);
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    if (const Profile* profile = Profile::getInstance()) {
        // The two flags start out equal. OnCollectReward changes mbRewardTaken alone, while the
        // other keeps the state the frame was chosen from.
        cell->mbRewardTaken = cell->mbRewardTakenWhenBuilt = profile->IsCollectionRewardTaken(collection->id);
        cell->mbComplete = profile->IsCollectionComplete(collection->id);
        for (int i = 0; i < 5; ++i)
            cell->mbItemFound[static_cast<size_t>(i)] = profile->IsCollectionItemFound(collection->id, i);
    }
    cell->autorelease();
    // Build reads the flags set above, so it has to come after them; it does not look at the
    // profile for them.
    cell->Build(size);
    return cell;
}

// Takes the found items from the friend's record instead of the profile. A null entry, or one
// whose collection is not defined, gives null.
MuseumTabCell* MuseumTabCell::createForFriend(ITableCellDestructionListener* listener,
                                              const ServerCollectionData* friendCollection, const kiln::Size& size)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    CollectionDefinition* collection =
        friendCollection && definitions ? definitions->GetCollectionDefinition(friendCollection->CollectionID) : nullptr;
    if (!collection)
        return nullptr;
    auto* cell = new MuseumTabCell(listener, collection, friendCollection);
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    // A friend's museum never shows completion or rewards.
    cell->mbRewardTaken = true;
    // A record with fewer than five item entries is read as far as it goes, and further entries
    // are ignored.
    const size_t known = std::min<size_t>(5, friendCollection->Items.size());
    for (size_t i = 0; i < known; ++i)
        cell->mbItemFound[i] = friendCollection->Items[i] != 0;
    cell->autorelease();
    cell->Build(size);
    return cell;
}

void MuseumTabCell::Build(const kiln::Size& size)
{
    setContentSize(size);
    // With the position set below, this leaves 12 free under the frame and 12 plus kChestRise
    // above it, where the chest can stand out. A friend's row of 174 + kNameLine + kChestRise gets
    // a frame 150 + kNameLine high.
    const kiln::Size frameSize(size.width, size.height - 24 - kChestRise);
    MWScale9Node* frame = nullptr;
    const char* ornamentImage = "gui_museum_ornament_02.png";
    // Tested before mbComplete, because a collection whose reward was taken can be complete as
    // well and should show the frame for taken rewards.
    if (mbRewardTakenWhenBuilt) {
        frame = MWScale9Node::create("tile_border_13.png", "tile_border_14.png", "tile_border_15.png", frameSize);
    } else if (mbComplete) {
        frame = MWScale9Node::create("tile_border_07.png", "tile_border_08.png", "tile_border_09.png", frameSize);
    } else {
        frame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", "", frameSize);
        ornamentImage = "gui_museum_ornament_01.png";
    }
    if (!frame)
        return;
    frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    frame->setPosition(kiln::Vec2(size.width / 2, (size.height - kChestRise) / 2));
    addChild(frame, -2);
    // The ornament's lower half hangs into the card: the name keeps below it.
    float nameTop = frameSize.height;
    if (kiln::Sprite* ornament = kiln::Sprite::createWithSpriteFrameName(ornamentImage)) {
        ornament->setPosition(kiln::Vec2(frameSize.width / 2, frameSize.height));
        frame->addChild(ornament);
        // Half the ornament and a gap of 2 are taken off: a frame 200 high with an ornament 40
        // high leaves the name 178 as its upper limit.
        nameTop -= ornament->getContentSize().height * ornament->getScaleY() / 2 + 2;
        char chest[40];
        // The zero is part of the pattern, so image number 3 gives "gui_museum_chest_03.png".
        std::snprintf(chest, sizeof chest, "gui_museum_chest_0%i.png", mpCollection->chestImageNumber);
        if (kiln::Sprite* chestSprite = kiln::Sprite::createWithSpriteFrameName(chest)) {
            // The chest is a child of the ornament, so it is centred in the ornament's own
            // coordinates and moves with it.
            chestSprite->setPosition(
                kiln::Vec2(ornament->getContentSize().width / 2, ornament->getContentSize().height / 2));
            ornament->addChild(chestSprite);
        }
    }
    const char* iconImage = museumCellBoardIcon(mpCollection->boardType);
    kiln::Sprite* icon = iconImage ? kiln::Sprite::createWithSpriteFrameName(iconImage) : nullptr;
    if (!icon)
        return;
    icon->setAnchorPoint(kiln::Vec2(0, 1));
    icon->setPosition(kiln::Vec2(frameSize.width * 0.025f, frameSize.height * 0.95f));
    frame->addChild(icon);
    // The icon hangs from its top edge, so half its height is taken off to get its middle. In a
    // frame 200 high, an icon 40 high starts at 190 and has its middle at 170.
    const float iconY = icon->getPositionY() - icon->getContentSize().height * icon->getScaleY() / 2;

    kiln::Label* title = museumCellLabel(museumCellReplaceVillage(museumCellText(mpCollection->nameKey)),
                                         kFontConfig24Bold, 0);
    title->setColor(kMuseumCellInk);
    title->setAnchorPoint(kiln::Vec2(0, 0.5f));
    // The name starts past the board's icon, on the icon's line unless that
    // runs under the ornament.
    const float titleX = icon->getPositionX() + icon->getContentSize().width * icon->getScaleX() + 6;
    const float titleHeight = title->getContentSize().height;
    // The lower of the two lines wins. With the icon's middle at 170, the limit at 178 and a name
    // 30 high, the choice is between 170 and 163, so the name is centred at 163.
    title->setPosition(kiln::Vec2(titleX, std::min(iconY, nameTop - titleHeight / 2)));
    frame->addChild(title);
    // Where the reward stands at the right, the name ends before it.
    float titleRight = frameSize.width * 0.98f;

    // Friend cards have mbRewardTaken set and skip this block, so they get neither reward nor
    // button.
    if (!mbRewardTaken) {
        if (mbComplete) {
            // Two equal nodes are built because the button needs one for each state and a node can
            // have just one parent.
            kiln::Node* normal = CreateRewardNode(true);
            kiln::Node* selected = CreateRewardNode(true);
            mpCollectButton = MWButton::createWithNodes(
                2, normal, selected, [this](kiln::Ref* sender) { OnCollectReward(sender); }, 0);
            if (mpCollectButton) {
                mpCollectButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
                mpRewardMenu = kiln::Menu::create();
                mpRewardMenu->setAnchorPoint(kiln::Vec2(1, 0.5f));
                mpRewardMenu->setPosition(
                    kiln::Vec2(frameSize.width * 1.02f, iconY + normal->getContentSize().height / 4));
                mpRewardMenu->addChild(mpCollectButton);
                addChild(mpRewardMenu);
                // The button's right edge stands at 102% of the frame's width: at 440 that is
                // 448.8, so a button 98 wide lets the name run up to 350.8.
                titleRight = frameSize.width * 1.02f - mpCollectButton->getContentSize().width;
            }
        } else {
            // The reward of an incomplete collection is a plain node without a button, so it shows
            // what can be won but does not react to taps.
            kiln::Node* reward = CreateRewardNode(false);
            reward->setAnchorPoint(kiln::Vec2(1, 0.5f));
            reward->setPosition(kiln::Vec2(frameSize.width * 0.98f, iconY + reward->getContentSize().height / 4));
            addChild(reward);
            titleRight = frameSize.width * 0.98f - reward->getContentSize().width;
        }
    }
    // Shrinks a name that is too long rather than cutting it: 300 wide in a room of 240 gives a
    // scale of 0.8. When no room is left the name keeps its size, since the scale would be zero or
    // negative.
    const float room = titleRight - 6 - titleX;
    if (title->getContentSize().width > room && room > 0)
        title->setScale(room / title->getContentSize().width);
    if (!mpFriendCollection && !mpCollection->villageIds.empty()) {
        // Uses the same text and wrap width as MuseumTab::tableCellSizeForIndex, which has already
        // added this label's height to the row. Change both together.
        kiln::Label* villages = CreateVillagesLabel(mpCollection, static_cast<int>(size.width - 20));
        villages->setColor(kMuseumCellInk);
        villages->setAnchorPoint(kiln::Vec2(0.5f, 0));
        villages->setPosition(kiln::Vec2(frameSize.width / 2, 10));
        frame->addChild(villages);
    }
    // titleHeight was measured before any shrinking, so a shortened name does not move the items.
    // A name 30 high centred at 163 gives 163 - 15 - 4 = 144 as the items' upper limit.
    BuildItems(frame, title->getPositionY() - titleHeight / 2 - 4);
}

// Places the items in a node of their own, sized to fit them, and then positions that node as a
// whole. Items not yet found appear as silhouettes. top is the highest line the items may reach,
// in the frame's coordinates.
void MuseumTabCell::BuildItems(kiln::Node* frame, float top)
{
    kiln::Node* items = kiln::Node::create();
    float width = 0;
    float height = 0;
    float previousX = 0;
    float previousWidth = 0;
    const size_t count = std::min<size_t>(CollectionDefinition::kItemCount, mpCollection->itemFrames.size());
    for (size_t i = 0; i < count; ++i) {
        kiln::Sprite* item = kiln::Sprite::createWithSpriteFrameName(mpCollection->itemFrames[i]);
        if (!item)
            continue;
        const float w = item->getContentSize().width;
        item->setAnchorPoint(kiln::Vec2(0.5f, 0));
        float x = w / 2;
        // The parts of an assembled collection share the same left edge and overlap into one
        // picture; otherwise they stand side by side.
        if (mpCollection->assembled) {
            width = w;
        } else {
            // Centre to centre: half the previous width, half of this one and a gap of 10. Widths
            // of 40 and 60 give centres at 20 and 80, and a total of 120 whose last gap is taken
            // off below, leaving 110.
            if (i > 0)
                x = previousX + previousWidth / 2 + w / 2 + 10;
            width += w + 10;
        }
        item->setPosition(kiln::Vec2(x, 0));
        previousX = x;
        previousWidth = w;
        height = std::max(height, item->getContentSize().height);
        if (mbItemFound[i]) {
            // The added 1 lifts found items above the silhouettes at 0, as long as their own order
            // is not negative. Items without a listed order count as 0.
            const int z = i < mpCollection->itemZOrders.size() ? mpCollection->itemZOrders[i] : 0;
            items->addChild(item, z + 1);
        } else {
            DrawAsAlmanacSilhouette(item, kiln::Color3B(195, 171, 140));
            items->addChild(item, 0);
        }
    }
    items->setContentSize(kiln::Size(std::max(0.0f, width - 10), height));
    items->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Below the name's line, where the card gives it room.
    items->setPosition(kiln::Vec2(frame->getContentSize().width / 2,
                                  std::min(frame->getContentSize().height - 90 - MuseumTabCell::kNameLine,
                                           top - height / 2)));
    frame->addChild(items);
}

// Builds the reward's text with its icon to the right, as a node 46 high. The types handled here
// are the ones PayReward pays, so a new type has to be added in both; any other type gives an
// empty text and no icon.
kiln::Node* MuseumTabCell::CreateRewardNode(bool highlighted) const
{
    std::string icon;
    char text[32] = "";
    const float value = mpCollection->GetRewardValue();
    switch (mpCollection->rewardType) {
    case 7:
        icon = "gui_package_01.png";
        std::snprintf(text, sizeof text, "%i", static_cast<int>(value));
        break;
    case 6:
        icon = "gui_exp_bonus_01.png";
        // The value is a fraction, shown as a percentage: 0.25 becomes "+25%".
        std::snprintf(text, sizeof text, "+%i%%", static_cast<int>(value * 100));
        break;
    case 1:
        icon = GetCurrencyPriceIconName(mpCollection->rewardId);
        // Cut to a whole number exactly as PayReward does, so the card shows the amount that is
        // paid.
        std::snprintf(text, sizeof text, "+%i", static_cast<int>(value));
        break;
    default:
        break;
    }
    kiln::Node* node = kiln::Node::create();
    kiln::Label* label = museumCellLabel(text, kFontConfig24Bold, 0);
    label->setColor(highlighted ? kiln::Color3B(255, 255, 255) : kMuseumCellInk);
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    label->setPosition(kiln::Vec2(0, 23));
    node->addChild(label);
    // Adds 4 after the text and 4 after the icon: a text 50 wide and an icon 40 wide make a node
    // of 98, from which Build works out the space left for the name.
    float width = label->getContentSize().width + 4;
    if (kiln::Sprite* sprite = icon.empty() ? nullptr : kiln::Sprite::createWithSpriteFrameName(icon)) {
        sprite->setAnchorPoint(kiln::Vec2(0, 0.5f));
        sprite->setPosition(kiln::Vec2(width, 23));
        node->addChild(sprite);
        width += sprite->getContentSize().width + 4;
    }
    node->setContentSize(kiln::Size(width, 46));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

// Joins the village names with commas after the localised opening words. Static, so that MuseumTab
// can measure the text before any card exists.
kiln::Label* MuseumTabCell::CreateVillagesLabel(const CollectionDefinition* collection, int width)
{
    std::string names;
    if (collection)
        for (int village : collection->villageIds) {
            const std::string name = museumCellVillageName(village);
            if (name.empty())
                continue;
            names += (names.empty() ? "" : ", ") + name;
        }
    // A negative width is raised to 0 first, since the cast to unsigned would turn it into a huge
    // one.
    return museumCellLabel(museumCellText("collection_only_in_village") + " " + names, kFontConfig20,
                           static_cast<unsigned int>(std::max(0, width)));
}

// Runs inside the button's own callback, so this card has to stay alive until the method returns;
// MuseumTab::HandleEvent sees to that by delaying its reload.
void MuseumTabCell::OnCollectReward(kiln::Ref*)
{
    Profile* profile = Profile::getInstance();
    // One tap pays once: the button goes with the reload, a second tap
    // before it finds the reward taken.
    if (!profile || mpFriendCollection || mbRewardTaken || profile->IsCollectionRewardTaken(mpCollection->id))
        return;
    mbRewardTaken = true;
    if (mpRewardMenu)
        mpRewardMenu->setEnabled(false);
    // The reward is marked taken and paid in one write of the save, so a
    // quit in between neither loses it nor pays it twice.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    // The mark, the payment and the save all belong between the start and the finish of the
    // transaction.
    profile->SetCollectionRewardTaken(mpCollection->id, true);
    PayReward();
    profile->SaveWithAchievements();
    saves->finishSaveTransaction();
    // Sent after the transaction is finished, so listeners read a profile in which the reward is
    // already taken and paid.
    dispatchEvent(new ORVEvent("Refresh museum screen", kORVEventRefreshMuseum));
}

// Relies on OnCollectReward for the checks: the profile is used without a null test, and nothing
// here asks whether the reward was paid before.
void MuseumTabCell::PayReward() const
{
    Profile* profile = Profile::getInstance();
    const float value = mpCollection->GetRewardValue();
    switch (mpCollection->rewardType) {
    case 7: {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(mpCollection->rewardId) : nullptr;
        if (!puzzle)
            break;
        // Unlocked with the reward's mark; the popup then only shows it.
        profile->UnlockPuzzle(puzzle->id, true);
        // The popup depends on the running scene being an MWScene; if it is not, the puzzle is
        // unlocked all the same.
        kiln::Director* director = kiln::Director::getInstance();
        if (auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr)
            scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(puzzle, 1, "Museum"), true);
        break;
    }
    case 6:
        profile->AddExperienceBonus(value);
        break;
    case 1: {
        // The same whole amount goes to the profile and to the analytics event.
        const int amount = static_cast<int>(value);
        profile->AddCurrency(mpCollection->rewardId, amount, "Collectible reward");
        // The profile already holds the new amount at this point, so the bar, if there is one, is
        // refreshed after the change.
        if (TopBar* bar = TopBar::GetCurrent())
            bar->RefreshCurrency(mpCollection->rewardId, true);
        if (Fuseboxx::IsEnabled())
            FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(mpCollection->rewardId),
                                41, FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kCollectionCompleted, amount));
        break;
    }
    default:
        break;
    }
}
