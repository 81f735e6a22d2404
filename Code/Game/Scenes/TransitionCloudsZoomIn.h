#pragma once
// Clouds with a zoom into a point of the old scene (the point travels to the window
// centre as the old scene grows). The point is in window coordinates.
#include "Scenes/TransitionDeferredLoad.h"
#include "kiln/math/Vec2.h"

class TransitionCloudsZoomIn : public TransitionDeferredLoad {
public:
    static constexpr float kZoomTime = 1.0f;
    static constexpr float kCloudDelay = 0.3f;

    static TransitionCloudsZoomIn* create(SceneFactory factory, const kiln::Vec2& point, float scale);
    bool init() override;
    void hideOutScene() override;
    void showInScene() override;

    // How far the zoomed scene moves: (window centre - point) x scale.
    kiln::Vec2 ZoomOffset() const;

private:
    TransitionCloudsZoomIn(SceneFactory factory, const kiln::Vec2& point, float scale);

    kiln::Vec2 mPoint;
    float mfScale;
};
