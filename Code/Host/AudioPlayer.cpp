/*
 * Gives each player one OpenAL buffer with the decoded file and one source to play it, and lists
 * the player in a static registry that the finish and interruption rounds walk. While the source
 * plays or is paused, its own offset is the truth about the position; otherwise _position is. A
 * source ends up in AL_STOPPED both after stop() and after running out, and _started tells the two
 * apart. play() therefore sets that flag, and stop() and the finish round clear it.
 */
#include "Host/AudioPlayer.h"

#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Host/AudioFile.h"

namespace host {

namespace {

// Live players, for the finish and interruption rounds (main thread only).
std::vector<AudioPlayer*>& livePlayers()
{
    static std::vector<AudioPlayer*> players;
    return players;
}

// Compares addresses without following the pointer, so it can be asked about a player that is
// already deleted.
bool isLive(AudioPlayer* player)
{
    const auto& players = livePlayers();
    return std::find(players.begin(), players.end(), player) != players.end();
}

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::createWithFile(const std::string& path, std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<AudioPlayer>();
    };
    if (!alcGetCurrentContext())
        return fail("no current audio context");
    const std::optional<PcmAudio> audio = readPcm16(path);
    if (!audio)
        return fail("the file cannot be read as sound");

    // From here a failing return destroys the player, whose destructor frees just the OpenAL names
    // that are not zero.
    std::unique_ptr<AudioPlayer> player(new AudioPlayer());
    // Clears an older error, so the checks below speak for this player's calls.
    alGetError();
    alGenBuffers(1, &player->_buffer);
    if (alGetError() != AL_NO_ERROR)
        return fail("no audio buffer");
    alBufferData(player->_buffer, audio->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 audio->data.data(), static_cast<ALsizei>(audio->data.size()), audio->sampleRate);
    alGenSources(1, &player->_source);
    // OpenAL keeps the first error until it is read, so a refused alBufferData also ends here.
    if (alGetError() != AL_NO_ERROR)
        return fail("no audio source");
    // Two bytes per sample: 176,400 stereo bytes are 44,100 frames, one second at 44,100 Hz.
    const size_t frames = audio->data.size() / (2 * audio->channels);
    player->_duration = static_cast<double>(frames) / audio->sampleRate;
    livePlayers().push_back(player.get());
    return player;
}

AudioPlayer::~AudioPlayer()
{
    auto& players = livePlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    if (_source) {
        alSourceStop(_source);
        // A buffer still attached to a source cannot be deleted, so the source lets go of it
        // first.
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    if (_buffer)
        alDeleteBuffers(1, &_buffer);
}

bool AudioPlayer::sourceIs(ALint state) const
{
    ALint current = AL_INITIAL;
    alGetSourcei(_source, AL_SOURCE_STATE, &current);
    return current == state;
}

// Endless looping uses a single attached buffer with AL_LOOPING, while a finite count queues the
// same buffer once per pass, so 2 loops queue it 3 times. The source must not be playing or
// paused, since OpenAL then refuses to change its buffer.
void AudioPlayer::attachForLoops()
{
    // Detaching also empties an earlier queue; without this, old passes would remain in front of
    // the new ones.
    alSourcei(_source, AL_BUFFER, 0);
    if (_numberOfLoops < 0) {
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer));
        alSourcei(_source, AL_LOOPING, AL_TRUE);
        return;
    }
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    const std::vector<ALuint> passes(static_cast<size_t>(_numberOfLoops) + 1, _buffer);
    alSourceQueueBuffers(_source, static_cast<ALsizei>(passes.size()), passes.data());
}

bool AudioPlayer::prepareToPlay()
{
    // An active source is left alone, as attaching again would interrupt it.
    if (sourceIs(AL_PLAYING) || sourceIs(AL_PAUSED))
        return true;
    alGetError();
    alSourceStop(_source);
    attachForLoops();
    alSourcef(_source, AL_GAIN, _volume);
    // The offset needs an attached buffer, so it is set after attachForLoops; the next
    // alSourcePlay starts from it.
    alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(_position));
    return alGetError() == AL_NO_ERROR;
}

bool AudioPlayer::play()
{
    if (sourceIs(AL_PLAYING))
        return true;
    // Ran out since the last finish round: a new pass starts at the top.
    if (_started && sourceIs(AL_STOPPED))
        _position = 0.0;
    // A paused source skips the preparation and resumes at its own offset.
    if (!sourceIs(AL_PAUSED) && !prepareToPlay())
        return false;
    alGetError();
    alSourcePlay(_source);
    _started = alGetError() == AL_NO_ERROR;
    return _started;
}

void AudioPlayer::pause()
{
    if (sourceIs(AL_PLAYING))
        alSourcePause(_source);
}

void AudioPlayer::stop()
{
    // Read before alSourceStop, because a stopped source no longer reports where it was and
    // currentTime() would return the old _position.
    _position = currentTime();
    _started = false;
    alSourceStop(_source);
}

bool AudioPlayer::isPlaying() const
{
    return sourceIs(AL_PLAYING);
}

void AudioPlayer::setVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    alSourcef(_source, AL_GAIN, _volume);
}

void AudioPlayer::setNumberOfLoops(long loops)
{
    _numberOfLoops = loops < 0 ? -1 : loops;
    if (sourceIs(AL_PLAYING) || sourceIs(AL_PAUSED)) {
        // A queue of passes cannot be reshaped while it plays; endless
        // looping can be switched on or off in place.
        ALint buffer = 0;
        alGetSourcei(_source, AL_BUFFER, &buffer);
        if (buffer)
            alSourcei(_source, AL_LOOPING, _numberOfLoops < 0 ? AL_TRUE : AL_FALSE);
    }
}

double AudioPlayer::currentTime() const
{
    if (!sourceIs(AL_PLAYING) && !sourceIs(AL_PAUSED))
        return _position;
    ALfloat offset = 0.0f;
    alGetSourcef(_source, AL_SEC_OFFSET, &offset);
    // With queued passes the offset counts from the start of the queue: 23 seconds into a
    // 10-second file gives 3. An empty file skips the fmod, which would give NaN.
    return _duration > 0.0 ? std::fmod(static_cast<double>(offset), _duration) : 0.0;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    _position = std::clamp(seconds, 0.0, _duration);
    // An idle source needs nothing here, as prepareToPlay() applies _position later.
    if (sourceIs(AL_PLAYING) || sourceIs(AL_PAUSED))
        alSourcef(_source, AL_SEC_OFFSET, static_cast<ALfloat>(_position));
}

void AudioPlayer::deliverFinishEvents()
{
    // A delegate may make or delete players: walk a copy, skip the gone.
    const std::vector<AudioPlayer*> players = livePlayers();
    for (AudioPlayer* player : players) {
        if (!isLive(player) || !player->_started || !player->sourceIs(AL_STOPPED))
            continue;
        // Both fields are reset before the delegate is called, since it may start the player again
        // or delete it; the player is not touched afterwards.
        player->_started = false;
        player->_position = 0.0;
        if (player->_delegate)
            player->_delegate->audioPlayerDidFinishPlaying(*player, true);
    }
}

void AudioPlayer::interruptAll()
{
    const std::vector<AudioPlayer*> players = livePlayers();
    for (AudioPlayer* player : players) {
        if (!isLive(player) || !player->isPlaying())
            continue;
        player->pause();
        // Marks only players that were playing, so one the game had paused itself gets neither
        // report.
        player->_interrupted = true;
        if (player->_delegate)
            player->_delegate->audioPlayerBeginInterruption(*player);
    }
}

void AudioPlayer::endInterruptionAll()
{
    const std::vector<AudioPlayer*> players = livePlayers();
    for (AudioPlayer* player : players) {
        if (!isLive(player) || !player->_interrupted)
            continue;
        // Nothing resumes here: the source stays paused at its offset until someone calls play().
        player->_interrupted = false;
        if (player->_delegate)
            player->_delegate->audioPlayerEndInterruption(*player);
    }
}

} // namespace host
