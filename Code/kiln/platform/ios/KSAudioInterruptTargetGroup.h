#pragma once
// Mutes or enables a set of audio objects at once. A member added later
// takes the group's current state.
#include <cstddef>
#include <vector>

#include "kiln/base/Ref.h"
#include "kiln/platform/ios/KSAudioProtocols.h"

namespace kiln {

class KSAudioInterruptTargetGroup : public Ref, public KSAudioInterruptProtocol {
public:
    KSAudioInterruptTargetGroup();
    ~KSAudioInterruptTargetGroup() override;

    // Members that are engine objects are retained while in the group.
    void addAudioInterruptTarget(KSAudioInterruptProtocol* target);
    // That very object (every time it was added), not an equal one.
    void removeAudioInterruptTarget(KSAudioInterruptProtocol* target);
    size_t targetCount() const { return _children.size(); }

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    bool _mute = false;
    bool _enabled = true;
    std::vector<KSAudioInterruptProtocol*> _children;
};

} // namespace kiln
