/*
 * Shows the moves bought for a mine trip as a row of ten-move tiles, with a counter that runs up
 * alongside and marker pairs where one tier's share ends and the next begins. Setup turns the tier
 * costs into a list of end tiles, and both adding moves and unlocking a tier work on that list.
 * Logical state changes at once while the actions play afterwards, so a busy flag turns down
 * further requests until the finishing callback clears it. Unlocking a tier leaves the moves and
 * tiles alone: it shifts the boundaries left by the cost of the tier left behind.
 */
#include "BoardScene/MineMovesBar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Board/BoardSheet.h"
#include "BoardScene/BoardGuiSheet.h"
#include "Data/DefinitionsManager.h"
#include "Data/MineBoardSettings.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageRules.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionProgressTimer.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"

namespace {
// Finds the icon inside a marker again, to dim or light it apart from its background.
constexpr int kIconTag = 111;
constexpr int kBackgroundTag = 112;
// The marker puzzles: entries 2k and 2k+1 stand above and below boundary k.
constexpr int kMarkerPuzzles[8] = {12, 16, 17, 13, 18, 14, 19, 15};

// Gives an empty sprite when the frame can't be made, so callers can read sizes and add the result
// without a null check.
kiln::Sprite* frameSprite(const std::string& name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}
} // namespace

MineMovesTile* MineMovesTile::create()
{
    auto* tile = new MineMovesTile();
    if (!tile->init()) {
        delete tile;
        return nullptr;
    }
    kiln::Sprite* frame = frameSprite("progress_bar_03.png");
    const kiln::Size size = frame->getContentSize();
    tile->setContentSize(size);
    frame->setPosition(size.width / 2, size.height / 2);
    tile->addChild(frame, -1);
    tile->mpTimer = kiln::ProgressTimer::create(frameSprite("progress_bar_04.png"));
    if (tile->mpTimer) {
        // A bar with its midpoint at the left edge and a change rate along x only: the fill grows
        // from left to right at full height.
        tile->mpTimer->setType(kiln::ProgressTimer::Type::BAR);
        tile->mpTimer->setMidpoint(kiln::Vec2(0, 0.5f));
        tile->mpTimer->setBarChangeRate(kiln::Vec2(1, 0));
        tile->mpTimer->setPercentage(0);
        tile->mpTimer->setPosition(size.width / 2, size.height / 2);
        tile->addChild(tile->mpTimer, 0);
    }
    tile->autorelease();
    return tile;
}

// The stored percentage jumps to its end value at once and only the timer lags behind. AddMoves
// relies on this when it reads GetPercentage to work out the room left in a tile.
void MineMovesTile::Fill(float percentage, float delay, float duration)
{
    mfPercentage = std::min(100.0f, percentage);
    if (mpTimer)
        mpTimer->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay),
                                                  kiln::ProgressTo::create(duration, mfPercentage), nullptr));
}

// Walks the tiles and closes a segment when its tier's cost is covered. A maximum of 100 with
// costs 30, 40, 50 and the first three tiers unlocked gives 3, 7, 10: the third segment can't
// close because the fourth tier is locked. A maximum of 95 counts as 9 tiles.
std::vector<int> MineMovesBar::ComputeTierEnds(int maximum, const std::array<int, 4>& costs,
                                               const std::array<int, 4>& unlocked)
{
    std::vector<int> ends;
    const int tiles = std::max(0, maximum) / 10;
    int segment = 0;
    int inSegment = 0;
    for (int tile = 1; tile <= tiles; ++tile) {
        ++inSegment;
        const int needed = std::max(0, costs[static_cast<size_t>(segment)]) / 10;
        // The segment test comes first because it keeps segment + 1 inside the four entries. A
        // cost below ten still takes one tile, as inSegment is already 1 here. A segment that
        // would end on the last tile gets no boundary of its own, so the tile count isn't listed
        // twice.
        if (segment <= 2 && inSegment >= needed && unlocked[static_cast<size_t>(segment + 1)] > 0 && tile < tiles) {
            ends.push_back(tile);
            ++segment;
            inSegment = 0;
        }
    }
    // Added even when there are no tiles, so the list is never empty and its last entry is the
    // tile count.
    ends.push_back(tiles);
    return ends;
}

MineMovesBar* MineMovesBar::create(VillageRules* rules, float width)
{
    auto* bar = new MineMovesBar();
    if (!bar->initBar(rules, width)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

MineMovesBar::~MineMovesBar() = default;

// Kind 0 stands upright with the icon 33 points above the lower edge, kind 1 is its mirror image
// for below the bar, and other kinds lie on their side for the start tier.
kiln::Node* MineMovesBar::createTierMarker(kiln::Sprite* icon, bool scaleIcon, int kind)
{
    auto* node = kiln::Node::create();
    kiln::Sprite* back = frameSprite("progress_bar_resource_bg.png");
    const kiln::Size size = back->getContentSize();
    node->setContentSize(size);
    back->setPosition(size.width / 2, size.height / 2);
    node->addChild(back, 0, kBackgroundTag);
    node->setCascadeOpacityEnabled(true);
    if (scaleIcon && icon->getContentSize().width > 0)
        icon->setScale(32.0f / icon->getContentSize().width);
    if (kind == 0) {
        icon->setPosition(back->getPositionX(), 33);
    } else if (kind == 1) {
        back->setFlippedY(true);
        icon->setPosition(back->getPositionX(), size.height - 33);
    } else {
        back->setRotation(-90);
        // The quarter turn swaps the background's width and height, so its centre and the node's
        // size are swapped to match.
        back->setPosition(size.height / 2, size.width / 2);
        node->setContentSize(kiln::Size(size.height, size.width));
        icon->setPosition(size.height - 33, back->getPositionY());
    }
    node->addChild(icon, 0, kIconTag);
    return node;
}

kiln::Node* MineMovesBar::createBoundaryMarker(int boundary, bool upper)
{
    // Boundary 1 takes entries 2 and 3, which are puzzles 17 and 13. Callers count boundaries from
    // 1 here, while the marker lists count from 0.
    const size_t entry = static_cast<size_t>(2 * boundary + (upper ? 0 : 1));
    const std::string& image = entry < mMarkerImages.size() ? mMarkerImages[entry] : std::string();
    kiln::Node* marker = createTierMarker(frameSprite(image), true, upper ? 0 : 1);
    marker->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return marker;
}

void MineMovesBar::placeBoundary(int boundary, float x)
{
    kiln::Node* upper = createBoundaryMarker(boundary, true);
    kiln::Node* lower = createBoundaryMarker(boundary, false);
    const float h = upper->getContentSize().height;
    // Both markers touch the bar's middle line, the upper with its lower edge and the lower with
    // its upper edge. UnlockNextTier tips them over about that line.
    upper->setPosition(x, mfY0 + h / 2);
    lower->setPosition(x, mfY0 - h / 2);
    for (kiln::Node* marker : {upper, lower}) {
        // Dimmed until the boundary is reached; lightBoundary or UnlockNextTier brings the icon to
        // full opacity.
        if (kiln::Node* icon = marker->getChildByTag(kIconTag))
            icon->setOpacity(100);
        addChild(marker, 2);
    }
    // Both lists grow together, so one index names both markers of a pair.
    mUpperMarkers.push_back(upper);
    mLowerMarkers.push_back(lower);
}

bool MineMovesBar::initBar(VillageRules* rules, float width)
{
    if (!kiln::Node::init())
        return false;
    LoadBoardGuiSheet();
    // The tiers' markers show the mine's pieces, and the enter-mine popup
    // may be the first of a launch to show one.
    LoadBoardSheet();
    // Without rules or a mine the maximum stays 0, and the bar has no tiles or boundaries, just
    // the tier icon and the counter.
    const MineBoardSettings* mine = rules ? rules->Mine : nullptr;
    if (mine) {
        mfMaximum = static_cast<float>(std::max(0, mine->Moves));
        mCosts = mine->TierCost;
        mUnlocked = mine->TierUnlocked;
    }
    DefinitionsManager* store = DefinitionsManager::getInstance();
    for (int id : kMarkerPuzzles) {
        PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(id) : nullptr;
        // One entry per marker puzzle, even when the puzzle isn't found, so the positions still
        // match the table. This has to be filled before the first placeBoundary.
        mMarkerImages.push_back(puzzle ? puzzle->imageName : std::string());
    }
    kiln::Sprite* probe = frameSprite("progress_bar_03.png");
    const float h = probe->getContentSize().height;
    mfTileWidth = probe->getContentSize().width;
    mfY0 = h / 2;

    mpTierIcon = createTierMarker(frameSprite("progress_bar_resource_01.png"), false, 2);
    mpTierIcon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpTierIcon->setPosition(mpTierIcon->getContentSize().width / 2, mfY0);
    addChild(mpTierIcon, 2);

    mTierEnds = ComputeTierEnds(static_cast<int>(mfMaximum), mCosts, mUnlocked);
    mpTilesLayer = kiln::Node::create();
    const int tiles = static_cast<int>(mfMaximum) / 10;
    // The first tile starts 6 points under the tier icon, which is drawn above it.
    float x = mpTierIcon->getContentSize().width - 6;
    const float left = x;
    size_t boundary = 0;
    for (int t = 0; t < tiles; ++t) {
        MineMovesTile* tile = MineMovesTile::create();
        // Tiles are placed relative to their layer, which is moved to left afterwards, while
        // markers are children of the bar and take x itself.
        tile->setPosition(x - left, 0);
        mpTilesLayer->addChild(tile);
        mTiles.push_back(tile);
        x += mfTileWidth;
        // The last entry is the end of the bar and not a boundary, hence the + 1. x has already
        // moved on, so the markers stand on the right edge of tile t.
        if (boundary + 1 < mTierEnds.size() && mTierEnds[boundary] == t + 1) {
            placeBoundary(static_cast<int>(boundary) + 1, x);
            ++boundary;
        }
    }
    mpTilesLayer->setContentSize(kiln::Size(tiles * mfTileWidth, h));
    mpTilesLayer->setPosition(left, 0);
    addChild(mpTilesLayer, -1);

    mpCounter = kiln::Node::create();
    mpCounterBackground = MWScaleBar::create("move_counter_01.png", "move_counter_02.png", 80);
    const kiln::Size counterSize = mpCounterBackground ? mpCounterBackground->getContentSize() : kiln::Size(80, h);
    mpCounter->setContentSize(counterSize);
    if (mpCounterBackground) {
        mpCounterBackground->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpCounterBackground->setPosition(counterSize.width / 2, counterSize.height / 2);
        mpCounter->addChild(mpCounterBackground, -1);
    }
    kiln::Sprite* shovel = frameSprite("shovel_icon.png");
    const float shovelWidth = shovel->getContentSize().width;
    shovel->setPosition(counterSize.width - shovelWidth / 2 - 4, counterSize.height / 2);
    mpCounter->addChild(shovel, 1);
    LocalisationManager* texts = LocalisationManager::getInstance();
    mpCounterLabel = texts ? texts->CreateLabel("0", kFontConfig20, kiln::TextHAlignment::RIGHT, 0)
                           : kiln::Label::createWithSystemFont("0", "sans-serif", 20);
    // Anchored at its right edge beside the shovel, so a longer number grows to the left.
    mpCounterLabel->setAnchorPoint(kiln::Vec2(1, 0.5f));
    mpCounterLabel->setPosition(shovel->getPositionX() - shovelWidth / 2 - 5, counterSize.height / 2);
    mpCounter->addChild(mpCounterLabel, 2);
    mpCounter->setAnchorPoint(kiln::Vec2(0, 0.5f));
    mpCounter->setPosition(width + 2 - counterSize.width, mfY0);
    addChild(mpCounter, 3);

    setContentSize(kiln::Size(width, h));
    miTierCount = static_cast<int>(std::count_if(mUnlocked.begin(), mUnlocked.end(), [](int v) { return v > 0; }));
    return true;
}

void MineMovesBar::lightBoundary(int boundary, float delay)
{
    // Boundaries count from 0 here, as in the marker lists.
    if (boundary < 0 || static_cast<size_t>(boundary) >= mUpperMarkers.size())
        return;
    for (kiln::Node* marker : {mUpperMarkers[static_cast<size_t>(boundary)], mLowerMarkers[static_cast<size_t>(boundary)]}) {
        const float scale = marker->getScale();
        marker->runAction(kiln::Sequence::create(
            kiln::DelayTime::create(delay), kiln::CallFunc::create([marker] {
                if (kiln::Node* icon = marker->getChildByTag(kIconTag))
                    icon->setOpacity(255);
                marker->setOpacity(255);
            }),
            kiln::ScaleTo::create(0.1f, scale * 1.5f), kiln::ScaleTo::create(0.1f, scale), nullptr));
    }
}

// Spreads the moves over the tiles one after another, at a hundredth of a second per move. From 15
// moves, adding 12 fills tile 1 from 50 to 100 percent in 0.05 seconds, then tile 2 to 70 percent
// in 0.07. Returns false while busy, when full, or when n isn't positive.
bool MineMovesBar::AddMoves(int n)
{
    if (mbBusy || mfMoves >= mfMaximum || n <= 0)
        return false;
    mbBusy = true;
    const float target = std::min(mfMaximum, mfMoves + static_cast<float>(n));
    float rest = target - mfMoves;
    size_t tile = static_cast<size_t>(mfMoves / 10);
    float delay = 0.0f;
    // Moves beyond the last whole ten have no tile: the fill stops there.
    while (rest > 0 && tile < mTiles.size()) {
        MineMovesTile* current = mTiles[tile];
        const float room = (100.0f - current->GetPercentage()) / 100.0f * 10.0f;
        const float take = std::min(room, rest);
        const float duration = take * 0.01f;
        current->Fill(current->GetPercentage() + take * 10.0f, delay, duration);
        // A boundary lights when the fill enters the still empty tile just after it, not when the
        // tile before it fills up. With an end of 3, reaching exactly 30 moves lights nothing; the
        // next move goes into tile 3 and does.
        if (miReachedBoundaries <= 2 && room >= 10.0f && mUnlocked[static_cast<size_t>(miReachedBoundaries + 1)] > 0 &&
            static_cast<size_t>(miReachedBoundaries) < mTierEnds.size() &&
            mTierEnds[static_cast<size_t>(miReachedBoundaries)] == static_cast<int>(tile)) {
            lightBoundary(miReachedBoundaries, delay);
            ++miReachedBoundaries;
        }
        delay += duration;
        rest -= take;
        ++tile;
    }
    // Runs even when no tile was filled and the delay is 0, as the busy flag set above is cleared
    // by this callback.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(delay),
                                     kiln::CallFunc::create([this] { OnAnimationFinished(); }), nullptr));
    // The counter starts from the old count and its speed is timed to arrive with the last fill,
    // so these values have to be taken before mfMoves changes.
    mfShown = mfMoves;
    mfTarget = target;
    mfSpeed = delay > 0 ? (target - mfMoves) / delay : 0.0f;
    if (mfSpeed > 0)
        scheduleUpdate();
    else
        mfShown = target;
    mfMoves = target;
    if (mpCounterLabel)
        mpCounterLabel->setString(std::to_string(static_cast<int>(mfShown)));
    return true;
}

void MineMovesBar::update(float dt)
{
    const float before = mfShown;
    mfShown += mfSpeed * dt;
    if (mfShown >= mfTarget) {
        mfShown = mfTarget;
        unscheduleUpdate();
    }
    // The counter changes its look once, when the shown number gets to ten. The new background
    // copies the old one's width and position, so the old one is removed last.
    if (before <= 10.0f && mfShown >= 10.0f && !mbTenLook && mpCounterBackground) {
        MWScaleBar* look = MWScaleBar::create("move_counter_03.png", "move_counter_04.png", mpCounterBackground->GetWidth());
        if (look) {
            look->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            look->setPosition(mpCounterBackground->getPosition());
            mpCounter->addChild(look, -1);
            mpCounterBackground->removeFromParent();
            mpCounterBackground = look;
        }
        mbTenLook = true;
    }
    if (mpCounterLabel)
        mpCounterLabel->setString(std::to_string(static_cast<int>(mfShown)));
}

// Moves the start to the next tier and slides the boundaries left by the n tiles the current tier
// cost. Returns false while busy or when no further tier is unlocked.
bool MineMovesBar::UnlockNextTier()
{
    if (mbBusy || !CanUnlockNextTier())
        return false;
    const int t = miStartTier;
    const int n = cost(t) / 10;
    const float d = n * mfTileWidth;
    // A boundary that did not fit on the bar before comes in at its end.
    const int shown = static_cast<int>(mUpperMarkers.size());
    if (shown < miTierCount - 1 && static_cast<size_t>(shown) < mTierEnds.size()) {
        const int s = shown > 0 ? mTierEnds[static_cast<size_t>(shown - 1)] : 0;
        const int m = cost(shown) / 10;
        // s + m is where the next boundary would end, and it comes in if it lies fewer than n
        // tiles past the bar. With 10 tiles, ends 3, 7, 10, a next cost of 50 and n = 3, the end
        // is 12, only 2 past, so the list becomes 3, 7, 12, 10.
        if (s + m - mTierEnds[static_cast<size_t>(shown)] < n) {
            // The d added here is taken off again by the slide to the left below.
            const float x = mpTilesLayer->getPositionX() + mTiles.size() * mfTileWidth - mfTileWidth + d;
            placeBoundary(shown + 1, x);
            mTierEnds[static_cast<size_t>(shown)] = s + m;
            mTierEnds.push_back(static_cast<int>(mTiles.size()));
        }
    }
    // The last entry stays, as the number of tiles doesn't change: 3, 7, 12, 10 becomes 0, 4, 9,
    // 10.
    for (size_t i = 0; i + 1 < mTierEnds.size(); ++i)
        mTierEnds[i] -= n;
    while (miReachedBoundaries <= 2 && static_cast<size_t>(miReachedBoundaries) < mTierEnds.size() &&
           static_cast<size_t>(miReachedBoundaries) < mUpperMarkers.size()) {
        const int end = mTierEnds[static_cast<size_t>(miReachedBoundaries)];
        // An end of 0 is the boundary of the tier just left behind and counts as reached whatever
        // the moves. With 50 moves and ends 0, 4, 9, 10 the first two are reached and the loop
        // stops at 9, so AddMoves goes on from there.
        if (static_cast<int>(mfMoves / 10) > end || end == 0) {
            for (kiln::Node* marker : {mUpperMarkers[static_cast<size_t>(miReachedBoundaries)],
                                       mLowerMarkers[static_cast<size_t>(miReachedBoundaries)]})
                if (kiln::Node* icon = marker->getChildByTag(kIconTag))
                    icon->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.3f, 255)));
            ++miReachedBoundaries;
        } else {
            break;
        }
    }
    for (size_t i = static_cast<size_t>(t) + 1; i < mUpperMarkers.size(); ++i)
        for (kiln::Node* marker : {mUpperMarkers[i], mLowerMarkers[i]})
            marker->runAction(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.3f, kiln::Vec2(-d, 0))));
    if (static_cast<size_t>(t) < mUpperMarkers.size()) {
        kiln::Node* upper = mUpperMarkers[static_cast<size_t>(t)];
        kiln::Node* lower = mLowerMarkers[static_cast<size_t>(t)];
        // Moving the anchor to the lower edge and the position down by half the height leaves the
        // marker where it is, but makes it turn about its foot. The lower marker gets the mirrored
        // treatment.
        upper->setAnchorPoint(kiln::Vec2(0.5f, 0));
        upper->setPositionY(upper->getPositionY() - upper->getContentSize().height / 2);
        // The pair is hidden and not removed, so the indices of later boundaries stay valid.
        upper->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.16f, kiln::Vec2(-d, 0)),
                                                kiln::RotateBy::create(0.1f, -60),
                                                kiln::CallFunc::create([upper] { upper->setVisible(false); }), nullptr));
        lower->setAnchorPoint(kiln::Vec2(0.5f, 1));
        lower->setPositionY(lower->getPositionY() + lower->getContentSize().height / 2);
        lower->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.16f, kiln::Vec2(-d, 0)),
                                                kiln::RotateBy::create(0.1f, 60),
                                                kiln::CallFunc::create([lower] { lower->setVisible(false); }), nullptr));
    }
    char name[64];
    // Icon names count from 1 and initBar shows the first, so leaving tier 0 brings in number 02.
    std::snprintf(name, sizeof(name), "progress_bar_resource_0%i.png", t + 2);
    kiln::Node* icon = createTierMarker(frameSprite(name), false, 2);
    icon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    icon->setPosition(mpTierIcon->getPosition());
    icon->setVisible(false);
    icon->setScale(1.4f);
    addChild(icon, mpTierIcon->getLocalZOrder());
    // The 0.26 seconds match the marker's slide of 0.16 and tilt of 0.1, so the icons swap just as
    // the old boundary disappears.
    mpTierIcon->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.26f), kiln::RemoveSelf::create(true), nullptr));
    icon->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.26f),
                                           kiln::CallFunc::create([icon] { icon->setVisible(true); }),
                                           kiln::ScaleTo::create(0.1f, 0.7f), kiln::ScaleTo::create(0.1f, 1.2f),
                                           kiln::ScaleTo::create(0.1f, 0.9f), kiln::ScaleTo::create(0.1f, 1.0f),
                                           kiln::CallFunc::create([this] { OnAnimationFinished(); }), nullptr));
    // The old icon is still on the bar until its own action removes it; its position and order
    // were read above, before this pointer moves on.
    mpTierIcon = icon;
    miStartTier = t + 1;
    mbBusy = true;
    return true;
}
