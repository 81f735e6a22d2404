#pragma once
// A component that owns one renderable node (sprite, tile map, particle
// system, armature or GUI widget tree) built from a scene description, and
// puts it into its owner while the owner is on stage.
#include "kiln/2d/Component.h"

namespace kilnstudio {

class ComRender : public kiln::Component {
public:
    static ComRender* create();
    static kiln::Ref* createInstance();
    ~ComRender() override;

    bool init() override { return true; }
    void onEnter() override;
    void onExit() override;
    // False when the description is refused or its resource does not load.
    bool serialize(void* description) override;
    kiln::Node* getNode() const { return _node; }
    void setNode(kiln::Node* node);

protected:
    ComRender();

private:
    kiln::Node* _node = nullptr;
};

} // namespace kilnstudio
