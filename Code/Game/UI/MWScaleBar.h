#pragma once
// A horizontal bar of three images (left end, a middle stretched to any
// width, right end) drawn in one batch; the backgrounds of buttons and of
// the framed panels.
#include <GLES2/gl2.h>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
class SpriteBatchNode;
} // namespace kiln

class MWScaleBar : public kiln::Node {
public:
    // The right end is the end image mirrored.
    static MWScaleBar* create(const char* endImage, const char* middleImage, float width);
    static MWScaleBar* createWithParts(const char* left, const char* middle, const char* right, float width);
    // Null for a style outside 0..11.
    static MWScaleBar* createForStyle(int style, float width);

    bool initWithParts(kiln::Sprite* left, kiln::Sprite* middle, kiln::Sprite* right, float width);
    void SetWidth(float width);
    float GetWidth() const { return mfWidth; }
    kiln::Sprite* GetMiddle() const { return mpMiddle; }

    void setOpacity(GLubyte opacity) override;
    void setColor(const kiln::Color3B& colour) override;

protected:
    MWScaleBar() = default;

private:
    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpRight = nullptr;
    kiln::Sprite* mpMiddle = nullptr;
    float mfWidth = 0.0f;
    kiln::SpriteBatchNode* mpBatch = nullptr;
};
