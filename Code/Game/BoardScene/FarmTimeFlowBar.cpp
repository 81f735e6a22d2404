#include "BoardScene/FarmTimeFlowBar.h"

#include <cmath>
#include <string>

#include "Data/FarmBoardSettings.h"
#include "Data/VillageRules.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"

namespace {
constexpr float kHeight = 40.0f;
constexpr float kCalendarWidth = 56.0f;
// Spring, summer, autumn, winter.
const kiln::Color4B kSeasonColours[] = {{126, 186, 74, 255}, {232, 196, 66, 255}, {205, 120, 52, 255},
                                        {190, 214, 232, 255}};
constexpr GLubyte kDarkened = 200;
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
    setContentSize(kiln::Size(mWidth, kHeight));
    auto* back = kiln::LayerColor::create(kiln::Color4B(95, 84, 56, 255), mWidth, kHeight);
    addChild(back, -3);
    mCalendar = kiln::LayerColor::create(kiln::Color4B(245, 236, 214, 255), kCalendarWidth, kHeight);
    mCalendar->setPosition(mWidth - kCalendarWidth, 0);
    addChild(mCalendar, 10);
    mLabel = kiln::Label::createWithSystemFont("0", "sans-serif", 24);
    mLabel->setColor(kiln::Color3B(95, 84, 56));
    mLabel->setPosition(kCalendarWidth / 2, kHeight / 2);
    mCalendar->addChild(mLabel);
    mWorker = kiln::LayerColor::create(kiln::Color4B(70, 50, 30, 255), 8, kHeight);
    addChild(mWorker, 5);
    return true;
}

kiln::Node* FarmTimeFlowBar::GetCalendarNode() const { return mCalendar; }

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

float FarmTimeFlowBar::workerX() const
{
    const float usable = mWidth - kCalendarWidth;
    if (mMoveLimit <= 0)
        return 0.0f;
    const int used = std::max(0, std::min(mMovesUsed, mMoveLimit));
    return usable * static_cast<float>(used) / static_cast<float>(mMoveLimit);
}

void FarmTimeFlowBar::SetData(int movesUsed, int moveLimit, int, int, int, int multiplier,
                              const std::vector<int>& lengths, const std::vector<int>& ids, int currentSeason)
{
    mMovesUsed = movesUsed;
    mMoveLimit = std::max(0, moveLimit);
    mMultiplier = multiplier;
    mLengths = lengths;
    mIds = ids;
    mCurrentSeason = currentSeason;
    mHighlighted = -1;
    for (kiln::LayerColor* slice : mSlices)
        slice->removeFromParent();
    mSlices.clear();
    const float usable = mWidth - kCalendarWidth;
    float x = 0.0f;
    const size_t n = std::min(mLengths.size(), mIds.size());
    for (size_t i = 0; i < n; ++i) {
        // A limit of 0 shares no width; the last slice takes the remainder.
        float width = mMoveLimit > 0 ? std::floor(usable * static_cast<float>(mLengths[i]) / mMoveLimit) : 0.0f;
        if (i + 1 == n)
            width = std::max(0.0f, usable - x);
        const int id = mIds[i];
        const kiln::Color4B colour = (id >= 1 && id <= 4) ? kSeasonColours[id - 1] : kiln::Color4B(128, 128, 128, 255);
        auto* slice = kiln::LayerColor::create(colour, width, kHeight);
        slice->setPosition(x, 0);
        slice->setTag(id);
        slice->setOpacity(255 - kDarkened);
        addChild(slice, static_cast<int>(n - i) - 2);
        mSlices.push_back(slice);
        x += width;
    }
    mWorker->stopAllActions();
    mWorker->setPosition(workerX(), 0);
    if (mCurrentSeason != -1)
        highlightSeason(mCurrentSeason);
    ChangeMovesUsed(0, 0.0f);
}

void FarmTimeFlowBar::highlightSeason(int seasonId)
{
    if (seasonId == mHighlighted)
        return;
    for (kiln::LayerColor* slice : mSlices)
        slice->setOpacity(slice->getTag() == seasonId ? 255 : 255 - kDarkened);
    mHighlighted = seasonId;
}

void FarmTimeFlowBar::ChangeMovesUsed(int delta, float duration)
{
    mMovesUsed += delta;
    if (delta != 0) {
        mWorker->stopAllActions();
        const float target = workerX();
        if (duration > 0.0f)
            mWorker->runAction(kiln::EaseSineInOut::create(kiln::MoveTo::create(duration, kiln::Vec2(target, 0))));
        else
            mWorker->setPosition(target, 0);
    }
    mLabel->setString(std::to_string(mMoveLimit - mMovesUsed));
    if (TrackSeason(mMovesUsed, mCurrentSeason, mLengths, mIds) || mHighlighted != mCurrentSeason)
        if (mCurrentSeason != -1)
            highlightSeason(mCurrentSeason);
}
