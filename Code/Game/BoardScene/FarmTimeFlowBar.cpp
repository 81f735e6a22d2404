/*
 * Draws the farm year as a strip of season slices, with a worker who walks along it and a calendar
 * that shows the moves left. Setup reads the season lengths from the village rules and passes them
 * to SetData, which rebuilds the slices and puts every counter and the worker in place;
 * ChangeMovesUsed then advances the bar move by move. The used moves and the move limit are the
 * shared state behind the worker's place, the label and the current season. initBar must have run
 * first, as it creates the nodes and the usable width the others rely on.
 */
#include "BoardScene/FarmTimeFlowBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Animation/SamAnimNode.h"
#include "BoardScene/BoardSceneSheet.h"
#include "Data/FarmBoardSettings.h"
#include "Data/VillageRules.h"
#include "UI/CustomActions.h"
#include "UI/GeometryHelpers.h"
#include "UI/KitText.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/math/Vec4.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

namespace {
constexpr float kHeight = 40.0f;
const kiln::Color3B kTextColour(95, 84, 56);
// Added whenever SetData places the worker. ChangeMovesUsed moves it by a distance instead, so the
// offset carries over.
const kiln::Vec2 kWorkerOffset(-5, -2);
// Opacity of the black overlay on a season that isn't highlighted; the highlighted one has 0.
constexpr float kDarkened = 200.0f / 255.0f;
constexpr float kWorkerMove = 0.2f;
// The largest int less 100: above everything else in the bar, yet with room for the torn page at
// one more.
constexpr int kCalendarZ = 2147483547;
// Separate tags let a new fade or bounce stop just its own predecessor on the node.
constexpr int kOverlayActionTag = 0x5EA5;
constexpr int kBounceActionTag = 0xB0CE;

kiln::Label* farmLabel(const std::string& text)
{
    kiln::Label* label = CreateKitLabel(text, kFontConfig20, 1, 0);
    label->setColor(kTextColour);
    label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return label;
}

// Doesn't pass on a null: a missing image gives an empty sprite and a log line, so callers use the
// result unchecked.
kiln::Sprite* frameSprite(const std::string& name)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        kiln::log("FarmTimeFlowBar: no image %s", name.c_str());
        sprite = kiln::Sprite::create();
    }
    return sprite;
}

void setOverlay(kiln::Node* slice, float alpha)
{
    if (kiln::GLProgramState* state = slice->getGLProgramState())
        state->setUniformVec4("u_overlayColor", kiln::Vec4(0, 0, 0, alpha));
}
} // namespace

FarmTimeFlowBar* FarmTimeFlowBar::create(float width)
{
    auto* bar = new FarmTimeFlowBar(width);
    if (!bar->initBar()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool FarmTimeFlowBar::initBar()
{
    if (!kiln::Node::init())
        return false;
    LoadBoardSceneSheet();
    setContentSize(kiln::Size(mWidth, kHeight));
    mCalendar = frameSprite("farm_calendar_01.png");
    const kiln::Size calendar = mCalendar->getContentSize();
    mCalendar->setPosition(mWidth - calendar.width / 2, kHeight / 2);
    addChild(mCalendar, kCalendarZ);
    // The calendar covers the right end, so the seasons and the worker share only the rest: a bar
    // 500 wide with a calendar of 80 leaves 420.
    mUsableWidth = mWidth - calendar.width;
    mLabel = farmLabel("0");
    mLabel->setPosition(calendar.width / 2, calendar.height / 2 - 3);
    mCalendar->addChild(mLabel, 1);
    // The board scene shows the calendar when its page has flown in.
    mCalendar->setVisible(false);
    // With the top right corner as anchor, the calendar grows to the left and downwards in a
    // bounce and keeps its right edge in place.
    SetAnchorPointKeepingPosition(mCalendar, kiln::Vec2(1, 1));
    // The resting scale, read before any bounce can change it.
    mCalendarScale = mCalendar->getScale();

    SamAnim::SamAnimNode* worker = SamAnim::SamAnimNode::create("Animations/stripe_farm_worker.sam");
    if (worker)
        worker->PlaySection("01", false);
    else
        kiln::log("FarmTimeFlowBar: no worker animation");
    // A plain node stands in when the animation can't be loaded, so moving the worker needs no
    // null check. That is also why the section calls go through a dynamic_cast.
    mWorker = worker ? static_cast<kiln::Node*>(worker) : kiln::Node::create();
    mWorker->setAnchorPoint(kiln::Vec2::ZERO);
    mWorker->setPosition(kWorkerOffset);
    addChild(mWorker, 12);
    return true;
}

kiln::Node* FarmTimeFlowBar::GetCalendarNode() const { return mCalendar; }

// Seasons without a length are dropped but the others keep their ids. Lengths 5, 0, 5, 5 with a
// multiplier of 2 give slices of 10, 10 and 10 moves, ids 1, 3 and 4 and a limit of 30. Without
// farm settings the limit is 0 and no slices appear.
void FarmTimeFlowBar::Setup(VillageRules* rules)
{
    std::vector<int> lengths;
    std::vector<int> ids;
    int limit = 0;
    int multiplier = 1;
    const FarmBoardSettings* farm = rules ? rules->Farm : nullptr;
    if (farm) {
        multiplier = farm->FieldsMultiplier;
        for (int i = 0; i < 4; ++i) {
            const int length = farm->SeasonLength[static_cast<size_t>(i)];
            if (length <= 0)
                continue;
            lengths.push_back(multiplier * length);
            ids.push_back(i + 1);
            limit += multiplier * length;
        }
    }
    SetData(0, limit, 0, 0, 0, multiplier, lengths, ids, -1);
}

// Shares the usable width out in proportion to the lengths. Each slice is rounded down to a whole
// width and starts where the one before ends, so there are neither gaps nor overlaps.
std::vector<FarmTimeFlowBar::SliceSpan> FarmTimeFlowBar::SliceSpans(float usable, int limit,
                                                                    const std::vector<int>& lengths)
{
    std::vector<SliceSpan> spans;
    // A year of no moves shares out no width.
    if (limit <= 0 || lengths.empty())
        return spans;
    double exact = 0.0;
    float x = 0.0f;
    for (int length : lengths) {
        // A negative season (a damaged save) takes no room.
        const double share = static_cast<double>(usable) * std::max(0, length) / limit;
        const float whole = static_cast<float>(std::floor(share));
        exact += share;
        spans.push_back({x, whole});
        x += whole;
    }
    // The last slice takes what the rounding left over. A width of 100 over three seasons of 10
    // moves gives 33 each, 99 in all, and the last becomes 34.
    spans.back().width += static_cast<float>(exact) - x;
    return spans;
}

// Each season's picture is laid out for the bar as a whole, so a slice shows the stretch at its
// own x. A null frame or texture, or a frame stored rotated in the sheet, ends in an empty sprite.
kiln::Sprite* FarmTimeFlowBar::makeSlice(int seasonId, const SliceSpan& span)
{
    char name[32];
    std::snprintf(name, sizeof(name), "farm_timebar_0%i.png", seasonId);
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    kiln::SpriteFrame* frame = frames ? frames->getSpriteFrameByName(name) : nullptr;
    kiln::Sprite* slice = nullptr;
    if (frame && frame->getTexture() && !frame->isRotated()) {
        // The part of the season's picture that lies under the slice, cut
        // straight out of the sheet.
        const kiln::Rect rect = frame->getRect();
        // Keeps the cut inside the picture. For a picture 400 wide, a span at 300 with width 150
        // is cut to 100.
        const float left = std::clamp(span.x, 0.0f, rect.size.width);
        const float width = std::max(0.0f, std::min(span.width, rect.size.width - left));
        slice = kiln::Sprite::createWithTexture(
            frame->getTexture(), kiln::Rect(rect.origin.x + left, rect.origin.y, width, rect.size.height));
    }
    if (!slice) {
        kiln::log("FarmTimeFlowBar: no image %s", name);
        slice = kiln::Sprite::create();
    }
    kiln::GLProgramCache* programs = kiln::GLProgramCache::getInstance();
    kiln::GLProgram* overlay = programs ? programs->getGLProgram("OverlayShader") : nullptr;
    // Every slice gets a program state of its own, because the overlay opacity lives in it and has
    // to differ from slice to slice.
    if (kiln::GLProgramState* state = overlay ? kiln::GLProgramState::create(overlay) : nullptr) {
        slice->setGLProgramState(state);
        setOverlay(slice, kDarkened);
    } else {
        kiln::log("FarmTimeFlowBar: no OverlayShader, the seasons stay undarkened");
    }
    return slice;
}

void FarmTimeFlowBar::SetData(int movesUsed, int moveLimit, int, int, int, int multiplier,
                              const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason)
{
    for (kiln::Sprite* slice : mSlices)
        slice->removeFromParent();
    mSlices.clear();
    // This is an index into the slices just removed. Were it kept, highlighting the same index
    // again would return early and leave the new slice dark.
    mHighlighted = -1;
    mMovesUsed = movesUsed;
    mMoveLimit = std::max(0, moveLimit);
    mMultiplier = multiplier;
    mLengths = lengths;
    mIds = ids;
    mCurrentSeason = currentSeason;

    // Uses only as many seasons as have both a length and an id, so mIds[i] below stays in range.
    const size_t n = std::min(mLengths.size(), mIds.size());
    const std::vector<int> counted(mLengths.begin(), mLengths.begin() + static_cast<long>(n));
    const std::vector<SliceSpan> spans = SliceSpans(mUsableWidth, mMoveLimit, counted);
    for (size_t i = 0; i < spans.size(); ++i) {
        kiln::Sprite* slice = makeSlice(mIds[i], spans[i]);
        slice->setAnchorPoint(kiln::Vec2::ZERO);
        slice->setPosition(spans[i].x, 0);
        // The tag is the slice's index, not its season id; the unanimated branch of
        // HighlightSeason compares against it.
        slice->setTag(static_cast<int>(i));
        // The first season lies on top.
        addChild(slice, static_cast<int>(spans.size() - i));
        mSlices.push_back(slice);
    }
    // A walk still running would go on shifting the worker after it has been placed anew.
    mWorker->stopAllActions();
    const float step = mMoveLimit > 0 ? mUsableWidth / static_cast<float>(mMoveLimit) : 0.0f;
    // With 300 of usable width, a limit of 30 and 6 moves used, the worker stands at 60 - 5 = 55.
    mWorker->setPosition(kiln::Vec2(step * static_cast<float>(mMovesUsed), 0) + kWorkerOffset);
    if (mCurrentSeason != -1)
        HighlightSeason(sliceOfSeason(mCurrentSeason), true);
    // A change of 0 starts no page and no walk; it only writes the label and lets TrackSeason
    // settle the season.
    ChangeMovesUsed(0, 0.0f);
}

// Translates a season id into a slice index, which differ once a season is dropped. The -1 for a
// season without a slice is a valid argument for HighlightSeason: it darkens the old slice and
// lights none.
int FarmTimeFlowBar::sliceOfSeason(int seasonId) const
{
    for (size_t i = 0; i < mSlices.size() && i < mIds.size(); ++i)
        if (mIds[i] == seasonId)
            return static_cast<int>(i);
    return -1;
}

int FarmTimeFlowBar::GetHighlightedSeason() const
{
    if (mHighlighted < 0 || static_cast<size_t>(mHighlighted) >= mIds.size())
        return -1;
    return mIds[static_cast<size_t>(mHighlighted)];
}

// Takes a slice index, not a season id. Asking for the slice already lit does nothing, so a
// running fade isn't restarted.
void FarmTimeFlowBar::HighlightSeason(int sliceIndex, bool animated)
{
    if (sliceIndex == mHighlighted)
        return;
    const auto sliceAt = [this](int index) -> kiln::Sprite* {
        return index >= 0 && static_cast<size_t>(index) < mSlices.size() ? mSlices[static_cast<size_t>(index)]
                                                                         : nullptr;
    };
    if (animated) {
        const auto fade = [](kiln::Sprite* slice, float from, float to) {
            slice->stopActionByTag(kOverlayActionTag);
            kiln::Action* action = OverlayShaderOpacityAction::create(from, to, 0.2f);
            action->setTag(kOverlayActionTag);
            slice->runAction(action);
        };
        // Only two slices need a fade, the new one and the one lit before; the rest are dark
        // already. sliceAt gives null for -1, which covers the first highlight.
        if (kiln::Sprite* shown = sliceAt(sliceIndex))
            fade(shown, kDarkened, 0.0f);
        if (kiln::Sprite* before = sliceAt(mHighlighted))
            fade(before, 0.0f, kDarkened);
    } else {
        for (kiln::Sprite* slice : mSlices) {
            // A fade left running would overwrite the opacity set on the next line.
            slice->stopActionByTag(kOverlayActionTag);
            setOverlay(slice, slice->getTag() == sliceIndex ? 0.0f : kDarkened);
        }
    }
    mHighlighted = sliceIndex;
}

void FarmTimeFlowBar::refreshLabel() { mLabel->setString(std::to_string(mMoveLimit - mMovesUsed)); }

// A positive delta tears off a page and plays the worker's walk; a negative one just moves the
// worker back and raises the count.
void FarmTimeFlowBar::ChangeMovesUsed(int delta, float)
{
    if (delta > 0) {
        // Has to run before mMovesUsed changes. With a limit of 30, 6 used and a delta of 1, the
        // page shows 24 and the label then 23.
        startPageFlight(mMoveLimit - mMovesUsed);
        if (auto* worker = dynamic_cast<SamAnim::SamAnimNode*>(mWorker))
            worker->PlaySection("02", false);
    }
    mMovesUsed += delta;
    // The limit test guards the division in a year without moves.
    if (delta != 0 && mMoveLimit > 0) {
        const float by = static_cast<float>(delta) * mUsableWidth / static_cast<float>(mMoveLimit);
        mWorker->runAction(kiln::EaseSineInOut::create(kiln::MoveBy::create(kWorkerMove, kiln::Vec2(by, 0))));
    }
    refreshLabel();
    if (TrackSeason(mMovesUsed, mCurrentSeason, mLengths, mIds))
        HighlightSeason(sliceOfSeason(mCurrentSeason), true);
}

void FarmTimeFlowBar::OnPuzzlesCollected()
{
    if (auto* worker = dynamic_cast<SamAnim::SamAnimNode*>(mWorker))
        worker->PlaySection("01", false);
}

void FarmTimeFlowBar::startPageFlight(int movesLeft)
{
    // A page torn off the calendar with the moves left before the move,
    // flying off the screen's right edge while it turns over.
    kiln::Sprite* page = frameSprite("farm_calendar_02.png");
    const kiln::Size size = page->getContentSize();
    const kiln::Size calendar = mCalendar->getContentSize();
    // The calendar's position is its top right corner, so half its scaled size is taken off to
    // start the page at its centre, even in the middle of a bounce.
    const kiln::Vec2 start = mCalendar->getPosition() +
                             kiln::Vec2(-calendar.width / 2, -calendar.height / 2) * mCalendar->getScale();
    page->setPosition(start);
    kiln::Label* label = farmLabel(std::to_string(movesLeft));
    label->setPosition(size.width / 2, size.height / 2);
    page->addChild(label);
    addChild(page, kCalendarZ + 1);

    const kiln::Director* director = kiln::Director::getInstance();
    const float windowWidth = director ? director->getWinSize().width : mWidth;
    const float barWorldY = convertToWorldSpace(kiln::Vec2::ZERO).y;
    // The target is worked out in world coordinates, beyond the window's right edge and below the
    // bar, then converted, because the page is a child of the bar.
    const kiln::Vec2 end = convertToNodeSpace(
        kiln::Vec2(windowWidth + size.width + 10, barWorldY - size.height - 5));
    // The middle point lies only 10 to the right of the start but almost at the final height, so
    // the page drops first and then sweeps to the right.
    const kiln::Vec2 knots[3] = {start, kiln::Vec2(start.x + 10, end.y + 10), end};
    std::vector<kiln::Vec2> first, second;
    GetCurveControlPoints(knots, 3, first, second);
    // Three points make two curve segments, each with one entry in both lists; with fewer there is
    // no path and the page is dropped at once.
    if (first.size() < 2 || second.size() < 2) {
        page->removeFromParent();
        return;
    }
    const kiln::BezierConfig toMiddle{knots[1], first[0], second[0]};
    const kiln::BezierConfig toEnd{knots[2], first[1], second[1]};
    // Both halves of the path take 0.25 s, matching the half-second turn, and the page removes
    // itself at the end.
    page->runAction(kiln::Spawn::create(
        kiln::EaseSineIn::create(kiln::Sequence::create(kiln::BezierTo::create(0.25f, toMiddle),
                                                        kiln::BezierTo::create(0.25f, toEnd),
                                                        kiln::RemoveSelf::create(true), nullptr)),
        kiln::EaseSineIn::create(kiln::RotateTo::create(0.5f, 180)), nullptr));
}

void FarmTimeFlowBar::PlayCalendarBounce()
{
    mCalendar->stopActionByTag(kBounceActionTag);
    // A bounce cut short may have left the calendar enlarged, so each new one starts from the
    // resting scale.
    mCalendar->setScale(mCalendarScale);
    // The label changes at the peak, after 0.2 s, when the calendar is 1.6 times its size.
    kiln::Action* bounce = kiln::Sequence::create(kiln::ScaleTo::create(0.2f, mCalendarScale * 1.6f),
                                                  kiln::CallFunc::create([this] { refreshLabel(); }),
                                                  kiln::ScaleTo::create(0.2f, mCalendarScale), nullptr);
    bounce->setTag(kBounceActionTag);
    mCalendar->runAction(bounce);
}
