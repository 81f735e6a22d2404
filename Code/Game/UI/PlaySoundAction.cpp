/*
 * Plays one sound by id when the action is updated, with a flag that holds it to one play per
 * start.
 */
#include "UI/CustomActions.h"

#include "Audio/AudioManager.h"

PlaySoundAction* PlaySoundAction::create(int soundId)
{
    auto* action = new PlaySoundAction();
    action->miSoundId = soundId;
    action->autorelease();
    return action;
}

PlaySoundAction* PlaySoundAction::clone() const
{
    return create(miSoundId);
}

PlaySoundAction* PlaySoundAction::reverse() const
{
    return create(miSoundId);
}

void PlaySoundAction::startWithTarget(kiln::Node* target)
{
    kiln::ActionInstant::startWithTarget(target);
    // Re-arms the action, so starting the same object again plays the sound again.
    mbPlayed = false;
}

void PlaySoundAction::update(float)
{
    if (mbPlayed)
        return;
    mbPlayed = true;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(miSoundId, mbLoop, mfUnused, mfPitch);
}
