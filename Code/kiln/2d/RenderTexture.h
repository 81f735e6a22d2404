#pragma once
// An off-screen picture: a framebuffer whose colour attachment is a texture,
// and a sprite that shows that texture.
//
// Between begin (or beginWithClear) and end, whatever the caller visits is
// drawn into the texture instead of the screen. Drawing happens when the
// renderer executes the commands begin, beginWithClear, clearDepth and end
// queue; newImage and clearStencil act on GL at once. Every begin must be
// matched by an end before the renderer runs.
//
// The game keeps the sprite as a picture of a node, shows a render texture
// as a child, and reads pixels back with newImage to test touches pixel by
// pixel. Main thread only.
#include <GLES2/gl2.h>

#include "kiln/2d/Node.h"
#include "kiln/math/Color.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/PixelFormat.h"

namespace kiln {

class Image;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // RGBA8888 without a depth buffer; null when it cannot be made.
    static RenderTexture* create(int width, int height);
    // depthStencilFormat: 0 for none, else a renderbuffer format such as
    // GL_DEPTH24_STENCIL8_OES (which also gives a stencil buffer).
    static RenderTexture* create(int width, int height, PixelFormat format, GLuint depthStencilFormat = 0);

    ~RenderTexture() override;

    std::string getDescription() const override;

    // Width and height in points. False when the texture or a complete
    // framebuffer cannot be made (it is then never drawn into).
    bool initWithWidthAndHeight(int width, int height, PixelFormat format, GLuint depthStencilFormat = 0);

    // Starts drawing into the texture; everything visited until end goes
    // there, drawn at this node's place in the order.
    virtual void begin();
    // Also clears the colour buffer first; the longer forms the depth and the
    // stencil buffer as well. Colour values above 1 are clamped by GL.
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Clears the texture's depth buffer (through the renderer, in order).
    virtual void clearDepth(float depthValue);
    // Clears the stencil buffer of the framebuffer bound now, at once.
    virtual void clearStencil(int stencilValue);
    // Clears the buffers `flags` names (GL_COLOR_BUFFER_BIT and so on).
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                GLbitfield flags);

    // The texture's pixels as RGBA8888, now (commands still queued are not
    // in them), premultiplied by alpha as drawn. With flip, the top row comes
    // first; without, GL's bottom row. The caller owns the image; null when
    // there is no texture.
    Image* newImage(bool flip = true);

    // The sprite that shows the texture (upright, premultiplied blending).
    Sprite* getSprite() const { return _sprite; }

    // The values the last beginWithClear (or clearDepth) stored.
    GLbitfield getClearFlags() const { return _clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    float getClearDepth() const { return _clearDepth; }
    int getClearStencil() const { return _clearStencil; }

    // Shows the sprite only: other children are never drawn.
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;

protected:
    RenderTexture() = default;

private:
    // The steps the renderer runs.
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    // Multiplies the projection top so the window's pixels map one to one
    // onto the texture's.
    void applyTextureProjection();

    float _pixelWidth = 0;
    float _pixelHeight = 0;
    GLuint _fbo = 0;
    GLuint _depthRenderBuffer = 0;
    GLint _oldFbo = 0;
    // The viewport to go back to: the window's, or an outer texture's.
    GLint _oldViewport[4] = {0, 0, 0, 0};
    Texture2D* _texture = nullptr; // held by the sprite
    PixelFormat _pixelFormat = PixelFormat::RGBA8888;

    GLbitfield _clearFlags = 0;
    Color4F _clearColor{0, 0, 0, 0};
    float _clearDepth = 0;
    int _clearStencil = 0;

    Sprite* _sprite = nullptr;

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;

    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

} // namespace kiln
