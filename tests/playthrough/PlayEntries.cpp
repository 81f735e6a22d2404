// The ways onto the mine and the sea, as a player takes them: the mine's
// moves bar filled from the village's food tiles (ten moves bought for gold
// when the food does not fill it), then down; the ship's boxes each loaded
// with the first cargo its list offers, then out to sea; the island's sea
// sailed once its lighthouse stands.
#include "playthrough/Player.h"

#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "UI/MWButton.h"
#include "UI/MWLongPressMenuItemSprite.h"
#include "Data/VillageDefinition.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace playthrough {

namespace {

// The taps on food tiles one mine popup takes before the player buys the
// moves instead.
constexpr int kFoodTapsPerVisit = 40;
// The prospector's tiers raised on one look at the lift at most, and how
// many times over the runes shown must pay for each.
constexpr int kProspectorTiersPerLook = 3;
constexpr int kProspectorPurseTimesTheTier = 3;

bool enabledAndShown(kiln::MenuItem* item)
{
    return item && item->isEnabled() && gametest::ScreenReader::shownBox(item).has_value();
}

} // namespace

bool Player::fillTheMine(EnterMinePopup* mine)
{
    std::vector<kiln::MenuItem*> food;
    for (MWLongPressMenuItemSprite* tile : mine->GetTiles())
        if (enabledAndShown(tile))
            food.push_back(tile);
    // The collier loads all the food the lift takes (its tiles go off once
    // it is full): the more moves, the deeper tiers the board reaches.
    const bool loadsItAll = plays("collier") && !food.empty() && entryTries_.mineFoodTaps < kFoodTapsPerVisit;
    if (enabledAndShown(mine->GetGoButton()) && !loadsItAll)
        return pressButton(mine->GetGoButton(), "the mine's go");
    if (!food.empty() && entryTries_.mineFoodTaps < kFoodTapsPerVisit) {
        const size_t which = static_cast<size_t>(entryTries_.mineFoodTaps++) % food.size();
        return tapShown(food[which], "the mine's food tile " + std::to_string(which));
    }
    if (!entryTries_.mineMovesBought) {
        entryTries_.mineMovesBought = true;
        if (pressButton(mine->GetCoinButton(), "the mine's ten moves for gold"))
            return true;
    }
    // The collier, short of food for his deeper mine, plays the fields for it.
    if (plays("collier"))
        collier_.wantsFood = true;
    return closePopup(mine, "the mine's moves are not filled");
}

// The prospector digs deeper than the road: on each look at the mine's lift
// she raises its starting tier while the runes shown pay for it many times
// over (the deeper tiers deal the mine's lava, and more of its gas), a few
// tiers a look at most, then fills the moves as ever.
bool Player::deepenTheMineForItsLava(EnterMinePopup* mine)
{
    if (prospector_.liftLooked != mine) {
        prospector_.liftLooked = mine;
        prospector_.tiersThisLook = 0;
    }
    MWButton* tier = mine->GetTierButton();
    const int price = largestNumberOn(tier);
    if (prospector_.tiersThisLook >= kProspectorTiersPerLook || !enabledAndShown(tier) || price <= 0 ||
        runesShown() < kProspectorPurseTimesTheTier * price + runesWanted_)
        return false;
    ++prospector_.tiersThisLook;
    if (prospector_.tiersRaised++ == 0)
        milestones_.push_back("the mine's tier raised for its lava (step " + std::to_string(steps_) + ")");
    return pressButton(tier, "the mine's tier raised for " + std::to_string(price) + " runes (for its lava)");
}

bool Player::loadTheShip(EnterSeaPopup* sea)
{
    const std::vector<EnterSeaPopup::SlotRecord*> boxes = sea->GetSlots();
    for (size_t i = 0; i < boxes.size(); ++i) {
        kiln::MenuItemSprite* box = boxes[i] ? boxes[i]->item : nullptr;
        if (!enabledAndShown(box) || !entryTries_.shipBoxesTapped.insert(i).second)
            continue;
        return tapShown(box, "the ship's box " + std::to_string(i));
    }
    if (enabledAndShown(sea->GetGoButton()))
        return pressButton(sea->GetGoButton(), "the ship's sail");
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (screen.gameScene && screen.gameScene->GetVillageDefinition())
        shipStayedIn_.insert(screen.gameScene->GetVillageDefinition()->GetId());
    return closePopup(sea, "the ship cannot sail");
}

// A lighthouse watches over the village's sea, and its lesson bids the
// villagers watch the horizon: once it stands on the map, the player sails
// out from the harbour before the village's story ends (where the island's
// pirates wait). A ship that stayed in harbour for want of the mine's goods
// (the fields' alone were aboard) sails once the player has dug the
// village's mine; the village's boards take their turns after.
bool Player::sailTheWatchedSea(VillageScene* village)
{
    const VillageDefinition* definition = village->GetVillageDefinition();
    const int here = definition ? definition->GetId() : 0;
    if (!definition || endedVillages_.count(here))
        return false;
    if (gametest::ScreenReader::showingPicture(village->GetMapNode(), "building_lighthouse.png", true).empty())
        return false;
    const int sailed = boardsEntered_[{here, VillageScene::kSeaIconTag}];
    const int dug = boardsEntered_[{here, VillageScene::kMineIconTag}];
    const bool stayed = shipStayedIn_.count(here) > 0;
    int tag = 0;
    if (sailed == 0)
        tag = VillageScene::kSeaIconTag;
    else if (stayed && sailed == 1 && dug == 0)
        tag = VillageScene::kMineIconTag;
    else if (stayed && sailed == 1)
        tag = VillageScene::kSeaIconTag;
    if (tag == 0)
        return false;
    chainsOnThisBoard_ = 0;
    if (!enterTheFields(village, tag))
        return false;
    log(tag == VillageScene::kSeaIconTag ? "sails the sea its lighthouse watches"
                                         : "digs the mine first: the ship sails with its goods aboard");
    return true;
}

bool Player::pickTheCargo(EnterSeaResourceLoadPopup* cargo)
{
    // The castaway loads the goods that bring the most moves (the count on
    // the badge under each tile): the most isles from the mine's.
    if (plays("castaway")) {
        const std::vector<kiln::Label*> counts = gametest::ScreenReader::shownOfClass<kiln::Label>(cargo);
        kiln::MenuItemSprite* richest = nullptr;
        int most = -1;
        for (kiln::MenuItemSprite* tile : cargo->GetTiles()) {
            const std::optional<kiln::Rect> box = enabledAndShown(tile) ? gametest::ScreenReader::shownBox(tile)
                                                                        : std::nullopt;
            if (!box)
                continue;
            for (kiln::Label* count : counts) {
                const std::optional<kiln::Rect> at = gametest::ScreenReader::shownBox(count);
                const int moves = numberShown(count->getString());
                if (at && at->getMidX() > box->getMinX() && at->getMidX() < box->getMaxX() &&
                    at->getMidY() < box->getMinY() && at->getMidY() > box->getMinY() - 60 && moves > most) {
                    most = moves;
                    richest = tile;
                }
            }
        }
        if (richest)
            return tapShown(richest, "the cargo that brings " + std::to_string(most) + " moves");
    }
    for (kiln::MenuItemSprite* tile : cargo->GetTiles())
        if (enabledAndShown(tile))
            return tapShown(tile, "the first cargo offered");
    return closePopup(cargo, "no cargo to load");
}

} // namespace playthrough
