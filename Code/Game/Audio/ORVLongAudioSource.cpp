/*
 * Restarts a channel's playback after an interruption. It asks existingManager, not sharedManager,
 * so that this callback never creates an audio manager; when there is none, playback simply
 * resumes.
 */
#include "Audio/ORVLongAudioSource.h"

#include "Audio/ORVAudioPlayerIOS.h"
#include "kiln/base/Log.h"

void ORVLongAudioSource::audioPlayerEndInterruption(host::AudioPlayer& player)
{
    kiln::log("KilnSound::ORVLongAudioSource - audio player resumed");
    if (backgroundMusic()) {
        ORVAudioPlayerIOS* audioPlayer = ORVAudioPlayerIOS::existingManager();
        if (audioPlayer && !audioPlayer->willPlayBackgroundMusic())
            return;
    }
    player.prepareToPlay();
    player.play();
}
