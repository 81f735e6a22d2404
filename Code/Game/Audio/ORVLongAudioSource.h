#pragma once
// The music channels' source: after an audio interruption it plays again,
// unless it is background music and the player may not play music now.
#include "kiln/platform/ios/KSLongAudioSource.h"

class ORVLongAudioSource : public kiln::KSLongAudioSource {
public:
    void audioPlayerEndInterruption(host::AudioPlayer& player) override;
};
