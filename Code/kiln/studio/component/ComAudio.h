#pragma once
// A component that plays background music ("KLBackgroundAudio") or preloads
// a sound effect ("KLComAudio") named in a scene description.
#include <string>

#include "kiln/2d/Component.h"

namespace kilnstudio {

class ComAudio : public kiln::Component {
public:
    static ComAudio* create();
    static kiln::Ref* createInstance();

    bool init() override { return true; }
    // Stops the background music and every effect.
    void onExit() override;
    bool serialize(void* description) override;

    const std::string& getFile() const { return _filePath; }
    bool isLoop() const { return _loop; }

protected:
    ComAudio();

private:
    std::string _filePath;
    bool _loop = false;
};

} // namespace kilnstudio
