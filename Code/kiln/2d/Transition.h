#pragma once
// A scene that stands between two others while the screen changes. It holds
// the outgoing and the incoming scene, draws both and passes the enter and
// exit notifications between them; while it runs no event reaches any
// listener. The director recognises it by its type and leaves the entering
// and exiting of the scenes it joins to it. Subclasses choose the effect, the
// duration and the moment they hand over (by replacing themselves with the
// incoming scene).
#include "kiln/2d/Scene.h"

namespace kiln {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    // Enters itself, switches the event dispatcher off, starts the outgoing
    // scene's exit and enters the incoming scene.
    void onEnter() override;
    // Exits itself, switches the event dispatcher on, exits the outgoing
    // scene and finishes the incoming scene's entry.
    void onExit() override;
    // Its own actions and timers; the outgoing scene's only when asked for.
    void cleanup() override;
    // Both scenes, the later one on top (see sceneOrder).
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    // Puts the incoming scene on top; a transition that wants it underneath
    // overrides this.
    virtual void sceneOrder();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }

protected:
    TransitionScene() = default;

    // Keeps both scenes (either may be null), letting go of earlier ones.
    void setScenes(Scene* inScene, Scene* outScene);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _inSceneOnTop = false;
    bool _sendCleanupToScene = false;
};

} // namespace kiln
