#pragma once
// The two interfaces the audio classes share: muting and enabling (which an
// interruption or a settings switch applies to everything that sounds), and
// the transport of one playing sound.
namespace kiln {

class KSAudioInterruptProtocol {
public:
    virtual ~KSAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class KSAudioTransportProtocol {
public:
    virtual ~KSAudioTransportProtocol() = default;
    // Each reports whether it went through.
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

} // namespace kiln
