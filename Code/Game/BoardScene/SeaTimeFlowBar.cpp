#include "BoardScene/SeaTimeFlowBar.h"

#include <algorithm>
#include <string>

#include "BoardScene/SeaMovesBar.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"

SeaTimeFlowBar* SeaTimeFlowBar::create(float width)
{
    auto* bar = new SeaTimeFlowBar(width);
    if (!bar->initBar()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool SeaTimeFlowBar::initBar()
{
    if (!kiln::Node::init())
        return false;
    mpMovesBar = SeaMovesBar::create(mWidth);
    if (mpMovesBar)
        addChild(mpMovesBar);
    setContentSize(kiln::Size(mWidth, 40));
    return true;
}

void SeaTimeFlowBar::Setup(VillageRules* rules)
{
    const SeaBoardSettings* sea = rules ? rules->Sea : nullptr;
    // The journey's moves and isles (the farm and the mine load, or a
    // caravan's preset); a board that passed no loading (a fresh one from
    // the main menu's road) sails with the full ship, both rows loaded, so
    // its island chains can be played too. SeaLimit is the chains' limit,
    // not a count of moves.
    int moves = sea ? sea->JourneyValues[0] : 0;
    int isles = sea ? std::max(0, sea->JourneyValues[1]) : 0;
    if (sea && moves <= 0) {
        moves = std::max(0, rules->GetSeaCargoValue());
        isles = std::max(isles, rules->GetSeaMineCargoValue());
    }
    SetData(0, moves, 0, 0, isles, 1, {moves}, {1}, -1);
}

void SeaTimeFlowBar::SetData(int movesUsed, int moveLimit, int, int secondaryUsed, int secondaryLimit, int,
                             const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason)
{
    mMovesUsed = movesUsed;
    mMoveLimit = moveLimit;
    mSecondaryUsed = secondaryUsed;
    mSecondaryLimit = secondaryLimit;
    mLengths = lengths;
    mIds = ids;
    mCurrentSeason = currentSeason;
    showCountsLeft();
    ChangeMovesUsed(0, 0.0f);
}

void SeaTimeFlowBar::showCountsLeft()
{
    // Each counter is moved by the difference to what it shows.
    if (!mpMovesBar)
        return;
    mpMovesBar->ChangeWheelCounter(mMoveLimit - mMovesUsed - mpMovesBar->GetWheelCount());
    mpMovesBar->ChangeIsleCounter(mSecondaryLimit - mSecondaryUsed - mpMovesBar->GetIsleCount());
}

void SeaTimeFlowBar::ChangeMovesUsed(int delta, float)
{
    mMovesUsed += delta;
    if (delta != 0 && mpMovesBar)
        mpMovesBar->ChangeWheelCounter(-delta);
    TrackSeason(mMovesUsed, mCurrentSeason, mLengths, mIds);
}

void SeaTimeFlowBar::AddSecondaryUsed(int delta)
{
    if (delta == 0)
        return;
    mSecondaryUsed += delta;
    if (mpMovesBar)
        mpMovesBar->ChangeIsleCounter(-delta);
}
