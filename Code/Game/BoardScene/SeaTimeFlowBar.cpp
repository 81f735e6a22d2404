#include "BoardScene/SeaTimeFlowBar.h"

#include <algorithm>
#include <string>

#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"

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
    setContentSize(kiln::Size(mWidth, 40));
    addChild(kiln::LayerColor::create(kiln::Color4B(40, 96, 150, 255), mWidth, 40), -3);
    mWheel = kiln::Label::createWithSystemFont("0", "sans-serif", 24);
    mWheel->setPosition(mWidth / 2 - 60, 20);
    addChild(mWheel, 1);
    mIsles = kiln::Label::createWithSystemFont("0", "sans-serif", 24);
    mIsles->setColor(kiln::Color3B(250, 230, 150));
    mIsles->setPosition(mWidth / 2 + 60, 20);
    addChild(mIsles, 1);
    return true;
}

void SeaTimeFlowBar::Setup(VillageRules* rules)
{
    const SeaBoardSettings* sea = rules ? rules->Sea : nullptr;
    const int moves = sea ? std::max(0, sea->SeaLimit) : 0;
    const int isles = sea ? std::max(0, sea->JourneyValues[1]) : 0;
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
    ChangeMovesUsed(0, 0.0f);
}

void SeaTimeFlowBar::refreshLabels()
{
    mWheel->setString(std::to_string(mMoveLimit - mMovesUsed));
    mIsles->setString(std::to_string(mSecondaryLimit - mSecondaryUsed));
}

void SeaTimeFlowBar::ChangeMovesUsed(int delta, float)
{
    mMovesUsed += delta;
    refreshLabels();
    TrackSeason(mMovesUsed, mCurrentSeason, mLengths, mIds);
}

void SeaTimeFlowBar::AddSecondaryUsed(int delta)
{
    if (delta == 0)
        return;
    mSecondaryUsed += delta;
    refreshLabels();
}
