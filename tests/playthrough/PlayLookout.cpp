// The lookout (--player lookout): a player who sails the first village's
// sea before its story ends by voyages alone, its isles left (as the
// helmsman sails it, without her relaunch), so that the lesson on the
// ship's moves has not come when that village ends; who skips each sea
// caravan's stop for runes (bought in the store where the purse is short);
// and who, in the next village with a sea, loads its ship and leaves its
// popup open until the herald's taxes fall due (the game left open) before
// she sails. On that sea the herald's call waits behind whatever line the
// sea's start brings, and the lesson, asked as the sea opens, waits for the
// line to go.
#include "playthrough/Player.h"

#include "BoardScene/EnterSeaPopup.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "InAppShop/InAppsPopup.h"
#include "Kingdom/CaravanPopup.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"

namespace playthrough {

namespace {

constexpr int kFirstVillage = 1;
constexpr int kShipLessonPopup = 41;
constexpr int kSeaBoard = 3;
// Longer than the herald's hour between two calls for the taxes.
constexpr int64_t kTaxesWait = 3700;

// Whether the caravan's stop the popup stands for is played on a sea (as
// its table row has it).
bool caravanStopsAtSea()
{
    const Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const CaravanDefinition* stop =
        profile && definitions ? definitions->GetCaravanDefinition(profile->ActiveCaravan) : nullptr;
    return stop && stop->BoardKind == kSeaBoard;
}

} // namespace

bool Player::lookoutInThePopup(MWPopup* popup)
{
    if (popup->GetPopupType() == kShipLessonPopup && !lookout_.shipLessonMet) {
        lookout_.shipLessonMet = true;
        milestones_.push_back("the lesson on the ship's moves met (step " + std::to_string(steps_) + ")");
        return false;
    }
    // The store the skip sent her to for its runes: a pack, then back.
    if (auto* store = dynamic_cast<InAppsPopup*>(popup); store && spender_.wantFrom != 0)
        return buyRunesInTheStore(store);
    auto* caravan = dynamic_cast<CaravanPopup*>(popup);
    if (!caravan || lookout_.shipLessonMet || !firstVillageEnded_)
        return false;
    MWButton* skip = caravan->GetSkipButton();
    if (!skip || !skip->isEnabled() || !gametest::ScreenReader::isShown(skip) || !caravanStopsAtSea())
        return false;
    const int price = largestNumberOn(skip);
    if (price <= 0 || tries_["lookout's skip|" + std::to_string(lookout_.seaStopsSkipped)]++ >= 3)
        return false;
    const int runes = runesShown();
    if (runes < price) {
        // The game sends her to the store for the runes it lacks.
        spender_.wantFrom = CaravanPopup::kPopupType;
        return pressButton(skip, "the sea caravan's stop skipped (the purse short of its " + std::to_string(price) +
                                     " runes)");
    }
    spender_.wantFrom = 0;
    if (!pressButton(skip, "the sea caravan's stop skipped for " + std::to_string(price) + " runes"))
        return false;
    ++lookout_.seaStopsSkipped;
    milestones_.push_back("a sea caravan's stop skipped for runes (step " + std::to_string(steps_) + ")");
    return true;
}

// The ship loaded in a later village, before the lesson on the ship's moves
// has come: its popup (on top, its sail ready) left open, once, until the
// herald's taxes are due.
bool Player::lookoutWaitsUnderTheShip(const gametest::Screen& screen)
{
    auto* sea = dynamic_cast<EnterSeaPopup*>(screen.topPopup);
    const VillageDefinition* village = screen.gameScene ? screen.gameScene->GetVillageDefinition() : nullptr;
    if (!sea || lookout_.waitedForTheTaxes || lookout_.shipLessonMet || !village || village->GetId() == kFirstVillage ||
        !sea->GetGoButton() || !sea->GetGoButton()->isEnabled() || !gametest::ScreenReader::isShown(sea->GetGoButton()))
        return false;
    lookout_.waitedForTheTaxes = true;
    milestones_.push_back("the loaded ship's popup left open for the herald's taxes (step " + std::to_string(steps_) +
                          ")");
    comeBackLater(kTaxesWait, "the loaded ship's popup left open until the herald's taxes fall due");
    return true;
}

} // namespace playthrough
