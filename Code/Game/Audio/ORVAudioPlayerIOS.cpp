/*
 * Plays music on two channels that take turns as current and next. playNextMusic loads the one
 * that is not current, volumes set from outside fade them against each other, and
 * SetCurrentMusicToOpposite swaps the roles, after which the background-music calls act on the new
 * track. init creates both channels, so it must succeed before music is played. The shared manager
 * is built by a factory registered with the engine, and gShared remembers it for lookups that must
 * not create one.
 */
#include "Audio/ORVAudioPlayerIOS.h"

#include "Audio/ORVLongAudioSource.h"
#include "kiln/base/Log.h"

namespace {

// Set once our shared manager exists, cleared with it.
ORVAudioPlayerIOS* gShared = nullptr;

} // namespace

ORVAudioPlayerIOS* ORVAudioPlayerIOS::sharedManager()
{
    // The factory has to be in place before the engine makes its manager, or the cast below would
    // meet another class. Once a manager exists, neither factory nor mode is touched again.
    if (kiln::KSAudioManager::sharedManagerState() == kiln::KSManagerStateUninitialised) {
        kiln::KSAudioManager::setFactory([] { return new ORVAudioPlayerIOS(); });
        kiln::KSAudioManager::configure(kiln::KSModeFxPlusMusicIfNoOtherAudio);
    }
    auto* player = dynamic_cast<ORVAudioPlayerIOS*>(kiln::KSAudioManager::sharedManager());
    if (!player)
        kiln::log("ORVAudioPlayerIOS: the engine's audio manager was made as another class; no game music");
    // A failed cast stores null here too, so existingManager() does not go on handing out an
    // earlier player.
    gShared = player;
    return player;
}

ORVAudioPlayerIOS::~ORVAudioPlayerIOS()
{
    // The engine's state stays "initialised" after its end: the pointer must
    // not outlive the player.
    if (gShared == this)
        gShared = nullptr;
}

ORVAudioPlayerIOS* ORVAudioPlayerIOS::existingManager()
{
    // The engine's state decides, not the pointer alone: in any state but initialised the pointer
    // is dropped, and callers must expect null.
    if (kiln::KSAudioManager::sharedManagerState() != kiln::KSManagerStateInitialised)
        gShared = nullptr;
    return gShared;
}

bool ORVAudioPlayerIOS::init(int mode)
{
    // The base class runs first, because the channels it leaves in the list are the ones released
    // and replaced below.
    if (!KSAudioManager::init(mode))
        return false;
    // Our channels replace the engine's plain ones: both music sources of
    // ours, with this manager as their delegate.
    for (kiln::KSLongAudioSource* channel : _audioSourceChannels)
        channel->release();
    // Emptied so that no released pointer stays behind and the new channels land at indexes 0 and
    // 1, which are read after the loop.
    _audioSourceChannels.clear();
    for (int i = 0; i < kChannelCount; ++i) {
        auto* channel = new ORVLongAudioSource();
        channel->setBackgroundMusic(true);
        channel->setDelegate(this);
        _audioSourceChannels.push_back(channel);
    }
    _backgroundMusic = _audioSourceChannels[0];
    mpSecondBackgroundMusic = _audioSourceChannels[1];
    // Channel 0 starts as the current one. The next channel stays null until the first
    // playNextMusic, which is why the calls on it test for null.
    mpCurrentMusicChannel = _backgroundMusic;
    mpNextMusicChannel = nullptr;
    return true;
}

void ORVAudioPlayerIOS::playNextMusic(const std::string& path, bool loop, bool pauseAtStart)
{
    // With channel 0 current the track goes to channel 1; after the swap the following one goes to
    // channel 0. A second call without a swap picks the same channel again and replaces the track
    // waiting there.
    mpNextMusicChannel = mpCurrentMusicChannel == _backgroundMusic ? mpSecondBackgroundMusic : _backgroundMusic;
    mpNextMusicChannel->stop();
    mpNextMusicChannel->load(path);
    // -1 repeats without end, 0 plays the track once.
    mpNextMusicChannel->setNumberOfLoops(loop ? -1 : 0);
    // The track is loaded before this test, so music that may not start now can still be started
    // by resumeBackgroundMusic once its channel is current.
    if (!_willPlayBackgroundMusic)
        return;
    if (!_mute && !pauseAtStart)
        mpNextMusicChannel->play();
}

void ORVAudioPlayerIOS::stopAllMusic()
{
    if (mpCurrentMusicChannel && mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->stop();
    if (mpNextMusicChannel && mpNextMusicChannel->isPlaying())
        mpNextMusicChannel->stop();
}

void ORVAudioPlayerIOS::SetCurrentMusicToOpposite()
{
    if (!mpNextMusicChannel)
        return;
    // Only the roles change; playback and volumes stay as they are. The old track's channel
    // becomes the next one, where stopAllMusic still reaches it.
    std::swap(mpCurrentMusicChannel, mpNextMusicChannel);
}

void ORVAudioPlayerIOS::SetCurrentMusicVolume(float volume)
{
    if (mpCurrentMusicChannel)
        mpCurrentMusicChannel->setVolume(volume);
}

void ORVAudioPlayerIOS::SetNextMusicVolume(float volume)
{
    if (mpNextMusicChannel)
        mpNextMusicChannel->setVolume(volume);
}

float ORVAudioPlayerIOS::GetCurrentMusicVolume() const
{
    // 0 can mean a silent channel or no channel at all.
    return mpCurrentMusicChannel ? mpCurrentMusicChannel->volume() : 0.f;
}

float ORVAudioPlayerIOS::GetNextMusicVolume() const
{
    return mpNextMusicChannel ? mpNextMusicChannel->volume() : 0.f;
}

void ORVAudioPlayerIOS::playBackgroundMusic(const std::string& path, bool loop)
{
    // A direct change plays on the channel that is heard: after a cross-fade
    // that is channel 1, and channel 0 sits at the volume it faded out to.
    // The other channel, silent after its fade, is stopped.
    kiln::KSLongAudioSource* other = mpCurrentMusicChannel == _backgroundMusic ? mpSecondBackgroundMusic : _backgroundMusic;
    if (other && other->isPlaying())
        other->stop();
    mpCurrentMusicChannel->load(path);
    mpCurrentMusicChannel->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute)
        mpCurrentMusicChannel->play();
}

void ORVAudioPlayerIOS::stopBackgroundMusic()
{
    if (mpCurrentMusicChannel)
        mpCurrentMusicChannel->stop();
}

void ORVAudioPlayerIOS::pauseBackgroundMusic()
{
    if (mpCurrentMusicChannel && mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->pause();
}

void ORVAudioPlayerIOS::resumeBackgroundMusic()
{
    // Without this test a resume would start music while the player is muted or may not play it.
    if (!_willPlayBackgroundMusic || _mute)
        return;
    if (mpCurrentMusicChannel && !mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->play();
}

void ORVAudioPlayerIOS::rewindBackgroundMusic()
{
    if (mpCurrentMusicChannel)
        mpCurrentMusicChannel->rewind();
}

bool ORVAudioPlayerIOS::isBackgroundMusicPlaying() const
{
    return mpCurrentMusicChannel && mpCurrentMusicChannel->isPlaying();
}

void ORVAudioPlayerIOS::beginInterruption()
{
    kiln::log("Interruption notification name %s", "AVAudioSessionInterruptionNotification");
    kiln::log("Interruption began!");
    // Only the logging is added here; the base class handles the interruption itself, as it does
    // for its end.
    KSAudioManager::beginInterruption();
}

void ORVAudioPlayerIOS::endInterruption()
{
    kiln::log("Interruption notification name %s", "AVAudioSessionInterruptionNotification");
    kiln::log("Interruption ended!");
    KSAudioManager::endInterruption();
}
