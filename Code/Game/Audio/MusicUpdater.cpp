/*
 * Moves two music channels linearly in opposite directions, one step per frame. Start silences the
 * next channel and schedules update, which sets both volumes and calls the finished callback once
 * at the end. The new track must be in the next channel before Start, since without one its volume
 * calls do nothing.
 */
#include "Audio/MusicUpdater.h"

#include <algorithm>

#include "Audio/KilnSoundORVSimpleAudioEngine.h"
#include "kiln/base/Director.h"

MusicUpdater* MusicUpdater::create(std::function<void()> onFinished)
{
    if (!kiln::Director::getInstance())
        return nullptr;
    auto* updater = new MusicUpdater(std::move(onFinished));
    if (!updater->init()) {
        delete updater;
        return nullptr;
    }
    // Shutdown makes the matching onExit call.
    updater->onEnter();
    return updater;
}

MusicUpdater::MusicUpdater(std::function<void()> onFinished)
    : mOnFinished(std::move(onFinished))
{
}

MusicUpdater::~MusicUpdater() = default;

void MusicUpdater::Shutdown()
{
    unscheduleUpdate();
    stopAllActions();
    mFading = false;
    if (isRunning())
        onExit();
}

void MusicUpdater::Start(float from, float to, float duration)
{
    unscheduleUpdate();
    mFrom = from;
    mTo = to;
    KilnSound::ORVSimpleAudioEngine::getInstance()->SetNextMusicVolume(0.f);
    mElapsed = 0.f;
    mDuration = duration;
    mFading = true;
    scheduleUpdate();
}

void MusicUpdater::update(float delta)
{
    if (!mFading)
        return;
    // Capped so that t ends at exactly 1: with a duration of 1, 0.99 plus a delta of 0.02 gives 1
    // and not 1.01. A duration of 0 counts as finished at once, which avoids dividing by zero.
    mElapsed = std::min(mElapsed + delta, mDuration);
    const float t = mDuration > 0.f ? mElapsed / mDuration : 1.f;
    KilnSound::ORVSimpleAudioEngine* engine = KilnSound::ORVSimpleAudioEngine::getInstance();
    engine->SetCurrentMusicVolume(mFrom + (0.f - mFrom) * t);
    engine->SetNextMusicVolume(0.f + (mTo - 0.f) * t);
    if (mElapsed >= mDuration) {
        // Cleared and unscheduled before the callback, so IsFading() is already false there and a
        // new fade begun in it is not cancelled here.
        mFading = false;
        unscheduleUpdate();
        if (mOnFinished)
            mOnFinished();
    }
}
