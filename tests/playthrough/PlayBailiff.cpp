// The bailiff (--player bailiff): the main road, but when the kingdom asks
// the name of the fifth village (the one where the trade port's lesson
// speaks: it has waited in the lessons' queue since the first port he
// opened), he leaves the game for an hour before giving it: the taxes of
// the villages behind him fall due meanwhile, and the herald's call for
// them greets him first as the village opens. The lesson, started as the
// village opens, has its line wait behind the herald; he touches the
// herald's scroll, which takes him to the kingdom's map where the taxes
// are gathered, the line still waiting: the map starts the lesson again
// and finds its line already waiting.
#include "playthrough/Player.h"

#include "Kingdom/EnterVillageNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Notifications/TaxesNotification.h"
#include "Village/VillageScene.h"

namespace playthrough {

namespace {

// The village whose trade port's lesson speaks, and the time he stays away:
// the taxes of the villages behind him fall due every hour.
constexpr int kPortsVillage = 5;
constexpr int64_t kAwaySeconds = 3700;

} // namespace

bool Player::bailiffWaitsAtTheName(const gametest::Screen& screen)
{
    auto* name = dynamic_cast<EnterVillageNamePopup*>(screen.topPopup);
    if (bailiff_.waitedAtTheName || !name || name->GetVillageId() != kPortsVillage ||
        !dynamic_cast<KingdomScene*>(screen.scene))
        return false;
    bailiff_.waitedAtTheName = true;
    milestones_.push_back("the fifth village's name left unanswered for an hour (step " + std::to_string(steps_) + ")");
    comeBackLater(kAwaySeconds, "the fifth village's name asked, given an hour later");
    return true;
}

bool Player::bailiffFollowsTheHerald(const gametest::Screen& screen)
{
    auto* notice = dynamic_cast<TaxesNotification*>(screen.notice);
    if (!bailiff_.waitedAtTheName || bailiff_.heraldFollowed || !notice ||
        !dynamic_cast<VillageScene*>(screen.scene) || !notice->IsOpen() || !notice->IsTouchEnabled() ||
        notice->IsBusy())
        return false;
    bailiff_.heraldFollowed = true;
    milestones_.push_back("the herald's call followed to the map as the fifth village opens (step " +
                          std::to_string(steps_) + ")");
    return tapShown(notice, "the herald's scroll, to the map (the bailiff)");
}

} // namespace playthrough
