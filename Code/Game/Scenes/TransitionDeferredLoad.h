#pragma once
// The family of scene switches that builds the next scene only once the old
// one is hidden: hide the running scene (clouds or a fade), release it, build
// the new one with the caller's factory, optionally wait for a full-screen
// ad, then reveal the new scene. No touch or key reaches either scene from
// the moment the switch enters until it has finished.
//
// A factory that builds nothing lands on the main menu (input on again), and
// an ad that never reports its closing is given up after kAdWaitTimeout.
#include <functional>
#include <string>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Transition.h"

namespace kiln {
class LayerColor;
} // namespace kiln

namespace SamAnim {
class SamAnimNode;
} // namespace SamAnim

class TransitionDeferredLoad : public kiln::TransitionScene, public ORVEventListener {
public:
    using SceneFactory = std::function<kiln::Scene*()>;
    // Longest wait for the ad service to report a shown ad closed.
    static constexpr float kAdWaitTimeout = 10.0f;
    static constexpr const char* kCloudAnimation = "Animations/cloud_transition.sam";
    // The plain veil (when the cloud animation is missing) takes this long
    // to close and to open.
    static constexpr float kCloudFadeTime = 0.5f;

    ~TransitionDeferredLoad() override;

    bool init() override;
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override;
    void onEnter() override;
    // A plain node's exit and cleanup: this family keeps its own scenes.
    void onExit() override;
    void cleanup() override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    // Hides the old scene and ends by calling LoadInScene.
    virtual void hideOutScene() = 0;
    // Reveals the new scene and ends by calling FinishTransition.
    virtual void showInScene() = 0;

    void LoadInScene();
    void FinishTransition();

    kiln::Node* GetOldScene() const { return mpOldScene; }
    kiln::Scene* GetNewScene() const { return mpNewScene; }
    const std::string& GetPendingAdZone() const { return mPendingAdZone; }

protected:
    explicit TransitionDeferredLoad(SceneFactory factory);

    // The clouds: section "01" closes them over the screen, "02" opens them.
    void CreateCloudNode();
    void PlayCloudSection(const std::string& section, std::function<void()> onFinished);
    // Clouds standing closed on the first frame of "02".
    void ShowCloudsClosed();
    void SkipCloudTimeStep();
    void PlayCloudSound();

    kiln::Node* mpCloudNode = nullptr;
    SamAnim::SamAnimNode* mpClouds = nullptr;

private:
    kiln::Node* mpOldScene = nullptr;
    kiln::Scene* mpNewScene = nullptr;
    SceneFactory mSceneFactory;
    std::string mPendingAdZone;
    bool mbRevealStarted = false;
};
