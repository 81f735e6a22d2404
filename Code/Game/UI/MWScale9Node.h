#pragma once
// A resizable frame of four corners, four edges and an optional centre,
// stretched to any size without distorting the corners; all pieces are
// sprites of one batch (one draw call).
#include <GLES2/gl2.h>

#include "kiln/2d/Node.h"

namespace kiln {
class Sprite;
class SpriteBatchNode;
} // namespace kiln

class MWScale9Node : public kiln::Node {
public:
    // Corner and edge mirrored and turned into the eight border pieces; an
    // empty centre name means no centre.
    static MWScale9Node* create(const char* corner, const char* edge, const char* centre, const kiln::Size& size);
    static MWScale9Node* createFromSixImages(const char* topCorner, const char* bottomCorner, const char* side,
                                             const char* top, const char* bottom, const char* centre,
                                             const kiln::Size& size);

    bool init(const char* corner, const char* edge, const char* centre, const kiln::Size& size);
    bool initFromSixImages(const char* topCorner, const char* bottomCorner, const char* side, const char* top,
                           const char* bottom, const char* centre, const kiln::Size& size);

    // The size is raised in place to the frame's minimum (two corners).
    void SetFrameSize(kiln::Size& size);
    void SetColor(const kiln::Color3B& colour);
    void setOpacity(GLubyte opacity) override;
    void ChangeImages(const char* corner, const char* edge, const char* centre);

    kiln::Sprite* GetCentre() const { return mpCentre; }

protected:
    MWScale9Node() = default;

private:
    bool makeBatch(const char* corner);
    kiln::Sprite* piece(const char* name, bool flipX, bool flipY, float rotation);

    kiln::Sprite* mpTopLeft = nullptr;
    kiln::Sprite* mpTop = nullptr;
    kiln::Sprite* mpTopRight = nullptr;
    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpCentre = nullptr;
    kiln::Sprite* mpRight = nullptr;
    kiln::Sprite* mpBottomLeft = nullptr;
    kiln::Sprite* mpBottom = nullptr;
    kiln::Sprite* mpBottomRight = nullptr;
    kiln::SpriteBatchNode* mpBatch = nullptr;
};
