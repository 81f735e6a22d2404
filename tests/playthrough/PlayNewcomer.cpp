// The newcomer (--player newcomer): a player who starts in another way and
// otherwise plays the main road. At the hero's choice it first closes the
// popup by its cross (the menu comes back) and starts again to choose the
// heroine; it watches the story's intro to its end rather than skip it.
// Once it has bought a building, it looks at the fields' price before each
// look at the shop of a village still played (the fields' popup opened, and
// closed while the purse pays for them) until the purse falls short of it
// (the first village's fields ask nothing; the later ones' ask 20 to 50
// gold of a purse that holds a thousand and more, so it never is). A purse
// short of the price would bring the lesson that sends it to the market. It
// closes the cave's entry popup by its cross the first time it shows
// without a lesson's hand in it, and enters the next time.
#include "playthrough/Player.h"

#include "BoardScene/EnterFieldPopup.h"
#include "Data/VillageDefinition.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWScale9Node.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"

namespace playthrough {

namespace {

// The seconds the newcomer reads the fields' popup its purse falls short
// of before closing it (what the lessons say about it comes meanwhile).
constexpr double kShortPriceReading = 3.0;


} // namespace

bool Player::chooseAsTheNewcomer(ChooseSexPopup* hero)
{
    if (!newcomer_.choiceClosed) {
        newcomer_.choiceClosed = true;
        if (closePopup(hero, "the newcomer thinks it over"))
            return true;
    }
    // The heroine's button, under her picture.
    const std::vector<gametest::SeenNode> buttons = gametest::ScreenReader::pressableItems(hero->GetFemaleFrame());
    if (!buttons.empty())
        return tapSeen(buttons.front(), "the heroine's button");
    return tapShown(hero->GetFemaleFrame(), "the heroine");
}

bool Player::closeTheEntryOnce(MWPopup* popup)
{
    const int type = popup->GetPopupType();
    if (newcomer_.entriesClosed.count(type))
        return false;
    const std::optional<gametest::SeenNode> close = closeButton(popup);
    if (!close || !pressButton(close->node, "popup " + std::to_string(type) + "'s close (the newcomer looks first)"))
        return false;
    newcomer_.entriesClosed.insert(type);
    return true;
}

// What the screen showed is not compared after this launch: the building
// stood half built, and stands whole now.
bool Player::quitAsTheBuildingGoesUp()
{
    newcomer_.quitAsItWentUp = true;
    log("quits and launches again (as the first building goes up)");
    lastAction_ = "quit and launch again (as the first building goes up)";
    reach_.noteGameRecords();
    quit();
    launch(120);
    if (!launched_) {
        stop("the game did not launch again after a quit as the first building went up");
        return true;
    }
    ++relaunches_;
    return true;
}

bool Player::lookAtTheFieldsPrice(VillageScene* village)
{
    const VillageDefinition* here = village->GetVillageDefinition();
    if (newcomer_.shortOfThePrice || purchases_ == 0 || !here || endedVillages_.count(here->GetId()) ||
        village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    const std::string purse = purseShown();
    if (purse == newcomer_.priceLookedAtFor)
        return false;
    kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kFieldsIconTag);
    if (!icon || !gametest::ScreenReader::isShown(icon) || !icon->isEnabled())
        return false;
    if (!dragUntilClear(icon))
        return true;
    newcomer_.priceLookedAtFor = purse;
    newcomer_.lookingAtThePrice = true;
    return tapShown(icon, "the fields' icon (the newcomer looks at their price)");
}

bool Player::readTheFieldsPrice(EnterFieldPopup* fields)
{
    if (!fields || !newcomer_.lookingAtThePrice || !fields->GetEnterButton())
        return false;
    const int price = largestNumberOn(fields->GetEnterButton());
    const int gold = goldShown();
    if (price < 0 || gold < 0)
        return false;
    if (gold < price) {
        if (!newcomer_.shortOfThePrice)
            log("the fields ask " + std::to_string(price) + " gold, the purse shows " + std::to_string(gold));
        newcomer_.shortOfThePrice = true;
        if (clock_.seconds - popupSeenAt_ < kShortPriceReading) {
            lastAction_ = "the newcomer reads the fields' price";
            wait(0.5);
            return true;
        }
    }
    newcomer_.lookingAtThePrice = false;
    return closePopup(fields, gold < price ? "the purse falls short of the fields' " + std::to_string(price)
                                           : "the purse of " + std::to_string(gold) + " gold pays the fields' " +
                                                 std::to_string(price) + ": later");
}

} // namespace playthrough
