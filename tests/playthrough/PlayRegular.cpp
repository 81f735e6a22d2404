// The regular (--player regular): plays the main road's way, but comes back
// day after day. Once the day's reward has shown since she last came back,
// and a while later the village is quiet, she leaves and comes back the
// next morning: by turns the game left open in the background and the game
// closed and launched again. The day's reward shows as the next scene
// opens, and she claims it (its fifth claim slides the next five days in,
// a special prize's reveal is waited for). Her store's visit buys the
// experience boost too (PlayStore.cpp), and she leaves the game open over
// her next board for its hour (the top bar's mark of it noted as it comes
// and goes); the offer its end brings she takes, the boost bought again,
// and that one's hour she leaves the game open in the village. Once she
// touches the top bar's workers counter for what it tells.
#include "playthrough/Player.h"

#include <algorithm>
#include <ctime>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardScene.h"
#include "Challenges/DailyRewardPopup.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"

namespace playthrough {

namespace {

// The days she comes back on, the steps she plays at the least between two
// returns, and the hour of the morning she comes back at (the day's reward
// falls due a minute past midnight and waits a day).
constexpr int kRegularDays = 7;
constexpr int kStepsBetweenReturns = 120;
constexpr int kMorningHour = 9;
// The experience boost runs an hour; she stays away a little longer.
constexpr int64_t kBoostAway = 3600 + 120;
// The experience boost's picture on its tile and its offer.
constexpr const char* kBoostPicture = "shop_item_11.png";

} // namespace

void Player::noteTheDaysReward(const gametest::Screen& screen)
{
    // The experience boost, as the top bar's experience bar marks it ("x2"):
    // its start and its end. The bar shows in a village only (its counter
    // "N/M" beside the mark); elsewhere the bar tells nothing of the boost.
    TopBar* bar = TopBar::GetCurrent();
    if (bar && dynamic_cast<VillageScene*>(screen.scene) && bar->GetExperienceGroup() && bar->GetLevelLabel() &&
        gametest::ScreenReader::isShown(bar->GetLevelLabel())) {
        const std::vector<std::string> texts = gametest::ScreenReader::texts(bar->GetExperienceGroup());
        const bool barShown = std::any_of(texts.begin(), texts.end(),
                                          [](const std::string& t) { return t.find('/') != std::string::npos; });
        const bool boosted = barShown && std::find(texts.begin(), texts.end(), "x2") != texts.end();
        if (boosted && !regular_.boostShown) {
            regular_.boostShown = true;
            milestones_.push_back("the experience boost shows in the top bar (step " + std::to_string(steps_) + ")");
        } else if (barShown && !boosted && regular_.boostShown && !regular_.boostEnded) {
            regular_.boostEnded = true;
            milestones_.push_back("the experience boost has run out (step " + std::to_string(steps_) + ")");
        }
    }
    auto* daily = dynamic_cast<DailyRewardPopup*>(screen.topPopup);
    if (!daily || regular_.rewardShown)
        return;
    regular_.rewardShown = true;
    ++regular_.rewardsShown;
    milestones_.push_back("the day's reward shown, " + std::to_string(regular_.rewardsShown) + " in all (step " +
                          std::to_string(steps_) + ")");
}

int64_t Player::secondsToTheNextMorning() const
{
    const int64_t now = wallClockNow();
    const std::time_t at = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&at, &local);
    local.tm_mday += 1;
    local.tm_hour = kMorningHour;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const int64_t morning = static_cast<int64_t>(std::mktime(&local));
    return morning > now ? morning - now : 86400;
}

bool Player::readTheWorkersCounter()
{
    if (regular_.workersRead || !regular_.rewardShown)
        return false;
    TopBar* bar = TopBar::GetCurrent();
    kiln::Label* counter = bar ? bar->GetWorkersLabel() : nullptr;
    if (!counter || !gametest::ScreenReader::isShown(counter))
        return false;
    regular_.workersRead = true;
    return tapShown(counter, "the top bar's workers counter");
}

bool Player::comeBackTheNextDay()
{
    if (regular_.daysBack >= kRegularDays || !regular_.rewardShown ||
        steps_ - regular_.stepOfLastReturn < kStepsBetweenReturns)
        return false;
    ++regular_.daysBack;
    regular_.stepOfLastReturn = steps_;
    regular_.rewardShown = false;
    const int64_t away = secondsToTheNextMorning();
    const std::string day = "the day " + std::to_string(regular_.daysBack + 1);
    milestones_.push_back("back on " + day + " (step " + std::to_string(steps_) + ")");
    if (regular_.daysBack % 2 == 0)
        return relaunchAndCheck("closed and back on " + day, away);
    comeBackLater(away, "the game left open until " + day);
    return true;
}

bool Player::leaveTheBoostRunningOut(const gametest::Screen& screen)
{
    // The first boost's hour over a board at rest (its end heard there).
    auto* scene = dynamic_cast<BoardScene*>(screen.scene);
    Board* board = scene ? scene->GetBoard() : nullptr;
    if (board && regular_.boostShown && !regular_.hourOnABoard && chainsOnThisBoard_ >= 1 &&
        board->GetState() == BOARD_STATE_WAITING_FOR_INPUT) {
        regular_.hourOnABoard = true;
        milestones_.push_back("the game left open on a board for the boost's hour (step " + std::to_string(steps_) +
                              ")");
        comeBackLater(kBoostAway, "the game left open on a board while the boost runs out");
        return true;
    }
    // The second one's hour in the village.
    if (dynamic_cast<VillageScene*>(screen.scene) && regular_.boughtAgain && !regular_.hourInTheVillage) {
        regular_.hourInTheVillage = true;
        milestones_.push_back("the game left open in the village for the second boost's hour (step " +
                              std::to_string(steps_) + ")");
        comeBackLater(kBoostAway, "the game left open in the village while the second boost runs out");
        return true;
    }
    return false;
}

bool Player::buyTheBoostAgain(MWPopup* popup)
{
    auto* offer = dynamic_cast<SpecialOfferPopup*>(popup);
    if (!offer || !regular_.hourOnABoard || regular_.boughtAgain)
        return false;
    // The offer shows the boost's own picture, as the store's tile does.
    InAppTableCell* row = offer->GetRow();
    if (!row || gametest::ScreenReader::showingPicture(row, kBoostPicture).empty() || !row->GetPriceButton() ||
        !gametest::ScreenReader::isShown(row->GetPriceButton()))
        return false;
    regular_.boughtAgain = true;
    milestones_.push_back("the boost bought again from the offer its end brought (step " + std::to_string(steps_) + ")");
    return tapShown(row->GetPriceButton(), "the offer's price (the experience boost again)");
}

} // namespace playthrough
