#pragma once
// Clouds with a zoom out of a point of the new scene (it starts zoomed into the
// point and shrinks back to its normal size and place). The point is in window coordinates.
#include "Scenes/TransitionDeferredLoad.h"
#include "kiln/math/Vec2.h"

class TransitionCloudsZoomOut : public TransitionDeferredLoad {
public:
    static constexpr float kZoomTime = 1.0f;
    static constexpr float kCloudDelay = 0.3f;

    static TransitionCloudsZoomOut* create(SceneFactory factory, const kiln::Vec2& point, float scale);
    bool init() override;
    void hideOutScene() override;
    void showInScene() override;

    // How far the zoomed scene moves: (window centre - point) x scale.
    kiln::Vec2 ZoomOffset() const;

private:
    TransitionCloudsZoomOut(SceneFactory factory, const kiln::Vec2& point, float scale);

    kiln::Vec2 mPoint;
    float mfScale;
};
