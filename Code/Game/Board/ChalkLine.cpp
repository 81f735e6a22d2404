/*
 * Draws a chain of points as segments, a cap at either end and stars at regular intervals.
 * AddPoint and the two removals change the points and segments, then have UpdateCaps and
 * UpdateStars bring the rest into line. Sprites sit in the batch if they share its texture and
 * directly on the node if not, so code that finds, paints or clears them looks in both places. On
 * boards of kind 3 the chain sound is a loop, ended by a timer action on the node itself.
 */
#include "Board/ChalkLine.h"

#include <cmath>

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {
// May be null, so callers check it before each use.
AudioManager* audio()
{
    return AudioManager::getInstance();
}
} // namespace

ChalkLine* ChalkLine::create(Board* board)
{
    auto* line = new ChalkLine(board, board ? board->GetBoardKind() : 0);
    if (!line->init() || !line->initLine()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

// For a line without a board: boardKind then answers with the kind given here instead of asking
// the board.
ChalkLine* ChalkLine::createForBoardKind(int boardKind)
{
    auto* line = new ChalkLine(nullptr, boardKind);
    if (!line->init() || !line->initLine()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

bool ChalkLine::initLine()
{
    // Until a batch exists the line holds its sprites itself, so mHolder can be used without a
    // null check.
    mHolder = this;
    ensureBatch();
    return true;
}

void ChalkLine::ensureBatch()
{
    // The board may make its line before its sheets are loaded: the batch
    // then comes with the first chain.
    if (mBatch || !getChildren().empty())
        return;
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    kiln::SpriteFrame* frame = frames ? frames->getSpriteFrameByName("line_2.png") : nullptr;
    if (frame && frame->getTexture())
        mBatch = kiln::SpriteBatchNode::createWithTexture(frame->getTexture(), 29);
    if (mBatch) {
        addChild(mBatch);
        mHolder = mBatch;
    }
}

int ChalkLine::boardKind() const
{
    return mBoard ? mBoard->GetBoardKind() : mBoardKind;
}

void ChalkLine::addSprite(kiln::Sprite* sprite, int z, int tag)
{
    if (!sprite)
        return;
    // A frame from another sheet (a missing frame's placeholder) cannot join
    // the batch; it draws beside it instead of vanishing.
    if (mBatch && sprite->getTexture() != mBatch->getTexture())
        addChild(sprite, z, tag);
    else
        mHolder->addChild(sprite, z, tag);
}

void ChalkLine::removeSprite(kiln::Sprite* sprite)
{
    if (sprite)
        sprite->removeFromParentAndCleanup(true);
}

void ChalkLine::AddPoint(const kiln::Vec2& point)
{
    if (mPoints.empty())
        ensureBatch();
    mPoints.push_back(point);
    if (mPoints.size() < 2) {
        // One piece shows only the start cap; segments need a second point.
        UpdateCaps();
        UpdateColour();
        return;
    }
    const kiln::Vec2 prev = mPoints[mPoints.size() - 2];
    const kiln::Vec2 cur = mPoints.back();
    const kiln::Vec2 delta = cur - prev;
    // The factor turns radians into degrees.
    float angle = std::atan2(delta.y, delta.x) * 57.29578f;
    const char* frame;
    // Tells straight neighbours from diagonal ones by distance: points 100 apart in a row take the
    // short picture, while a step of 100 by 100 is about 141 long and takes the long one. The
    // short picture needs a quarter turn more.
    if (prev.distance(cur) < 110.0f) {
        angle += 90.0f;
        frame = style == 0 ? "line_2.png" : "line_dashed_2.png";
    } else {
        frame = style == 0 ? "line_3.png" : "line_dashed_3.png";
    }
    kiln::Sprite* segment = kiln::Sprite::createWithSpriteFrameName(frame);
    if (segment) {
        segment->setPosition((prev + cur) * 0.5f);
        segment->setRotation(angle);
        segment->setScale(Puzzle::GetPieceScale());
        addSprite(segment, 1, kSegmentTag);
    }
    // Stored even when null, so that a chain of n points has n - 1 entries and the removals take
    // the right one. removeSprite and the painting cope with the gap.
    mSegments.push_back(segment);
    PlayChainSound();
    UpdateCaps();
    // Comes after the caps because it also sets the tint, which reaches only sprites that are
    // already there.
    UpdateStars();
}

void ChalkLine::RemoveLastPoint()
{
    if (mPoints.empty())
        return;
    mPoints.pop_back();
    if (!mSegments.empty()) {
        removeSprite(mSegments.back());
        mSegments.pop_back();
        PlayChainSound();
    }
    UpdateStars();
    UpdateCaps();
}

void ChalkLine::RemoveFirstPoint()
{
    if (!mSegments.empty()) {
        // The start cap may be in the batch or beside it. It moves to the second point before the
        // first is erased, since UpdateCaps places a start cap only when it makes one.
        if (auto* start = dynamic_cast<kiln::Sprite*>(getChildByTag(kStartCapTag) ? getChildByTag(kStartCapTag)
                                                                                  : mHolder->getChildByTag(kStartCapTag))) {
            if (mPoints.size() < 2)
                removeSprite(start);
            else
                start->setPosition(mPoints[1]);
        }
        if (!mPoints.empty())
            mPoints.erase(mPoints.begin());
        removeSprite(mSegments.front());
        PlayChainSound();
        mSegments.erase(mSegments.begin());
        // Taking the first of two points removes the only segment. The single point left is no
        // chain, so the whole line is emptied.
        if (mSegments.empty()) {
            mStarIndices.clear();
            mPoints.clear();
            mStars.clear();
            mHolder->removeAllChildrenWithCleanup(true);
            // Loops over a copy, because each removal changes the list of children. The batch
            // itself stays, so mHolder remains valid for the next chain.
            if (mHolder != this)
                for (kiln::Node* child : std::vector<kiln::Node*>(getChildren().begin(), getChildren().end()))
                    if (child != mHolder)
                        child->removeFromParentAndCleanup(true);
        }
    }
    UpdateStars();
    UpdateCaps();
}

// The lists hold bare pointers to the children, so they are emptied together with them. A running
// sea loop is left to its timer.
void ChalkLine::Clear()
{
    mStarIndices.clear();
    mPoints.clear();
    mSegments.clear();
    mStars.clear();
    mHolder->removeAllChildrenWithCleanup(true);
    if (mHolder != this)
        for (kiln::Node* child : std::vector<kiln::Node*>(getChildren().begin(), getChildren().end()))
            if (child != mHolder)
                child->removeFromParentAndCleanup(true);
}

void ChalkLine::UpdateCaps()
{
    auto find = [this](int tag) {
        kiln::Node* node = mHolder->getChildByTag(tag);
        if (!node && mHolder != this)
            node = getChildByTag(tag);
        return dynamic_cast<kiln::Sprite*>(node);
    };
    if (!mPoints.empty() && !find(kStartCapTag)) {
        if (kiln::Sprite* start = kiln::Sprite::createWithSpriteFrameName(style == 0 ? "line_1.png" : "line_dashed_1.png")) {
            start->setScale(1.5f * Puzzle::GetPieceScale());
            start->setPosition(mPoints.front());
            addSprite(start, 1, kStartCapTag);
        }
    }
    kiln::Sprite* end = find(kEndCapTag);
    // One point has only a start cap; the end cap appears with the second point and then follows
    // the last one.
    if (mPoints.size() < 2) {
        removeSprite(end);
        return;
    }
    if (!end) {
        // Style 0 uses the plain cap at both ends. Any other style starts with the dashed cap, and
        // beyond style 1 the end gets a picture of its own.
        const char* frame = style == 1 ? "line_dashed_1.png" : style == 0 ? "line_1.png" : "line_dashed_4.png";
        end = kiln::Sprite::createWithSpriteFrameName(frame);
        if (!end)
            return;
        end->setScale(1.5f * Puzzle::GetPieceScale());
        addSprite(end, 1, kEndCapTag);
    }
    end->setPosition(mPoints.back());
}

void ChalkLine::UpdateStars()
{
    UpdateColour();
    if (mPointsPerStar == -1 || !starsEnabled)
        return;
    // One star for each full group: with 3 points per star, 7 points give 2 stars, on the 3rd and
    // 6th point. Zero means no stars and is kept out of the division.
    int wanted = mPointsPerStar == 0 ? 0 : static_cast<int>(mPoints.size()) / mPointsPerStar;
    if (maxStars != -1)
        wanted = std::min(wanted, maxStars);
    // Stars go from the end, and mStars and mStarIndices shrink and grow together, as
    // GetStarWorldPositions reads them in pairs.
    while (static_cast<int>(mStars.size()) > wanted) {
        removeSprite(mStars.back());
        mStars.pop_back();
        mStarIndices.pop_back();
    }
    while (static_cast<int>(mStars.size()) < wanted) {
        // Indexes count from 1, so the star's point is mPoints[index - 1].
        const int index = (mStarIndices.empty() ? 0 : mStarIndices.back()) + mPointsPerStar;
        if (index < 1 || index > static_cast<int>(mPoints.size()))
            break;
        kiln::Sprite* star = kiln::Sprite::createWithSpriteFrameName(starFrame);
        if (star) {
            star->setScale(starScale * Puzzle::GetPieceScale());
            if (boardKind() == 1 || boardKind() == 2)
                star->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(4.0f, 360.0f)));
            star->setPosition(mPoints[static_cast<size_t>(index - 1)]);
            addSprite(star, 3, -1);
        }
        // A star whose sprite could not be made still takes its slot; otherwise the loop would not
        // reach the wanted count.
        mStars.push_back(star);
        mStarIndices.push_back(index);
        if (audio())
            audio()->PlaySound(kStarSound);
    }
    // Painted a second time for the stars just added.
    UpdateColour();
}

void ChalkLine::SetPointsPerStar(int points)
{
    if (points == mPointsPerStar)
        return;
    mPointsPerStar = points;
    if (points != -1) {
        UpdateStars();
        return;
    }
    // UpdateStars returns early at -1 and would leave the old stars standing, so they are removed
    // here.
    while (!mStars.empty()) {
        removeSprite(mStars.back());
        mStars.pop_back();
        mStarIndices.pop_back();
    }
}

// Segments plus one is the length of the chain in points: with a minLength of 3, one segment is
// still dim and two are bright.
void ChalkLine::UpdateColour()
{
    SetDimmed(forceDim || static_cast<int>(mSegments.size()) + 1 < minLength);
}

// Paints only the sprites present now, so anything added later needs another call.
void ChalkLine::SetDimmed(bool dim)
{
    mDimmed = dim;
    auto paint = [dim](kiln::Node* node) {
        node->setColor(dim ? kiln::Color3B(10, 10, 10) : kiln::Color3B::WHITE);
        node->setOpacity(dim ? 100 : 255);
    };
    for (kiln::Node* child : mHolder->getChildren())
        paint(child);
    // The loose sprites beside the batch; the batch node itself is not tinted.
    if (mHolder != this)
        for (kiln::Node* child : getChildren())
            if (child != mHolder)
                paint(child);
}

void ChalkLine::PlayChainSound()
{
    if (boardKind() != 3) {
        if (audio())
            audio()->PlaySound(kChainSound);
        return;
    }
    if (!mSoundPlaying) {
        if (audio())
            audio()->PlaySound(kSeaChainSound, true);
        mSoundPlaying = true;
    } else {
        // Cancels the pending stop, so the half second starts again: changes at 0 and 0.3 seconds
        // end the loop at 0.8. It stops every action on this node, so no other kind of action can
        // run on the line itself; the turning stars run theirs on their own sprites.
        stopAllActions();
    }
    // The loop runs while the chain keeps changing and stops half a second
    // after the last change.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), kiln::CallFunc::create([this] { StopChainSound(); })));
}

void ChalkLine::StopChainSound()
{
    // A stop still waiting must not fire later and cut off a newer loop.
    stopAllActions();
    mSoundPlaying = false;
    if (audio())
        audio()->StopSound(kSeaChainSound);
}

// Gives one position per star, in chain order. A star's position is in the space of its parent,
// either batch or line; a slot without a sprite uses its chain point instead.
std::vector<kiln::Vec2> ChalkLine::GetStarWorldPositions() const
{
    std::vector<kiln::Vec2> positions;
    for (size_t i = 0; i < mStars.size(); ++i) {
        const kiln::Sprite* star = mStars[i];
        if (star && star->getParent())
            positions.push_back(star->getParent()->convertToWorldSpace(star->getPosition()));
        else
            positions.push_back(convertToWorldSpace(mPoints[static_cast<size_t>(mStarIndices[i] - 1)]));
    }
    return positions;
}
