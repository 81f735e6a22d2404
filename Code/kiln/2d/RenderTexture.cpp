/*
 * Redirects drawing into a texture and shows the result through a sprite. The work has two phases:
 * begin, beginWithClear, clearDepth and end run early, moving the director's matrix stacks and
 * queuing commands, and the private on-methods do the GL work when the renderer executes those
 * commands. Members carry values from the first phase to the second: the captured matrices and the
 * clear values. What is queued between begin and end sits in one group, ordered as bind, optional
 * clear, contents, restore.
 */
#include "kiln/2d/RenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <new>
#include <vector>

#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/Types.h"

namespace kiln {

namespace {

// Smallest power of two not below value: 150 gives 256, 256 stays 256, and 1 or less gives 1.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    return create(width, height, PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, GLuint depthStencilFormat)
{
    return initAndAutorelease(new (std::nothrow) RenderTexture(), [=](RenderTexture* node) {
        return node->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

// _texture is not released here because the sprite holds the reference to it. The GL names are
// tested for 0 because init can fail before it has generated them.
RenderTexture::~RenderTexture()
{
    safeRelease(_sprite);
    if (_fbo)
        glDeleteFramebuffers(1, &_fbo);
    if (_depthRenderBuffer)
        glDeleteRenderbuffers(1, &_depthRenderBuffer);
}

std::string RenderTexture::getDescription() const
{
    return StringUtils::format("<RenderTexture | Tag = %d>", _tag);
}

// Points become whole pixels by truncation: 33 points at a scale of 1.5 are 49.5, so 49 pixels. On
// failure the framebuffer and renderbuffer generated so far stay in their members, and the
// destructor deletes them.
bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, GLuint depthStencilFormat)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int pixelsWide = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelsHigh = static_cast<int>(static_cast<float>(height) * scale);
    // Tested after scaling, so a positive size that truncates to 0 pixels is refused too.
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log("RenderTexture: refusing a size of %d x %d points", width, height);
        return false;
    }
    _pixelWidth = static_cast<float>(pixelsWide);
    _pixelHeight = static_cast<float>(pixelsHigh);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFbo);

    int textureWide = pixelsWide;
    int textureHigh = pixelsHigh;
    // Without NPOT support only the storage grows: a 150 x 100 picture lies in a 256 x 128
    // texture, while _pixelWidth and _pixelHeight keep 150 and 100.
    if (!Configuration::getInstance()->supportsNPOT()) {
        textureWide = nextPowerOfTwo(pixelsWide);
        textureHigh = nextPowerOfTwo(pixelsHigh);
    }

    // The texture starts transparent black.
    std::vector<unsigned char> zeros;
    try {
        // A failed allocation is turned into a false return here, so no exception leaves init.
        zeros.assign(size_t(textureWide) * size_t(textureHigh) * 4, 0);
    } catch (const std::bad_alloc&) {
        log("RenderTexture: no memory for %d x %d pixels", textureWide, textureHigh);
        return false;
    }

    _pixelFormat = format;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture ||
        !texture->initWithData(zeros.data(), static_cast<ssize_t>(zeros.size()), format, textureWide, textureHigh,
                               Size(_pixelWidth, _pixelHeight))) {
        log("RenderTexture: cannot make a %d x %d texture", textureWide, textureHigh);
        safeRelease(texture);
        return false;
    }

    // Kept because attaching a depth buffer changes this binding, which belongs to whoever was
    // rendering before.
    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        // Sized like the texture with its padding, not like the picture: ES 2 calls a framebuffer
        // incomplete when its attachments differ in size.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, textureWide, textureHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // The packed format holds depth and stencil together, so the same renderbuffer is attached
        // at both points.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
    }

    // A framebuffer the driver cannot draw into would swallow everything
    // drawn "into the texture" without a word: refuse it here instead.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFbo));
    // Tested only after both bindings are put back, so a refused framebuffer leaves the caller's
    // GL bindings as they were.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: the framebuffer is incomplete (status 0x%04X)", status);
        texture->release();
        return false;
    }

    texture->setAliasTexParameters();

    // The sprite owns the texture from here on.
    Sprite* sprite = Sprite::createWithTexture(
        texture, Rect(0, 0, _pixelWidth / scale, _pixelHeight / scale));
    // Drops the reference that new gave. The sprite retained the texture in setTexture; if no
    // sprite was made, this frees the texture.
    texture->release();
    if (!sprite)
        return false;
    _texture = texture;
    // Retained before the old sprite is released, so a second init replaces the sprite without
    // leaking the first.
    safeRetain(sprite);
    safeRelease(_sprite);
    _sprite = sprite;
    // GL stores rows bottom first; the flip shows the picture upright.
    _sprite->setFlippedY(true);
    // Has to follow the sprite's creation: taking the texture made the sprite choose a blend
    // function from the texture's own premultiplied flag, and this replaces that choice.
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    addChild(_sprite);
    return true;
}

// The symmetric bounds make a plain scale without an offset. With a window 960 pixels wide and a
// texture of 240, widthRatio is 4, the bounds are -0.25 and 0.25, and x is stretched 4 times; the
// viewport onBegin sets is 4 times narrower than the window and cancels that. The projection is
// set afresh first, so that repeated calls do not pile up scales.
void RenderTexture::applyTextureProjection()
{
    Director* director = Director::getInstance();
    director->setProjection(director->getProjection());

    const Size window = director->getWinSizeInPixels();
    const float widthRatio = window.width / _pixelWidth;
    const float heightRatio = window.height / _pixelHeight;
    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1, 1, &orthographic);
    director->multiplyMatrix(MatrixStackType::PROJECTION, orthographic);
}

// The queued functions capture this, so the node must stay alive until the renderer has run them.
// The commands are single members, which a further begin initialises again.
void RenderTexture::begin()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::PROJECTION);
    // Captured before applyTextureProjection changes the top of the stack, since onBegin loads
    // this matrix and then applies the texture projection itself.
    _projectionMatrix = director->getMatrix(MatrixStackType::PROJECTION);
    director->pushMatrix(MatrixStackType::MODELVIEW);
    _transformMatrix = director->getMatrix(MatrixStackType::MODELVIEW);

    applyTextureProjection();

    Renderer* renderer = director->getRenderer();
    _groupCommand.init(_globalZOrder);
    _groupCommand.setOffscreen(true);
    // The group command is added before pushGroup and so takes its place in the outer queue; the
    // begin command is added after it and becomes the first entry of the group.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The two zeros are stored and show up in getClearDepth and getClearStencil, but onClear
    // ignores them because the flags name the colour buffer only.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   GLbitfield flags)
{
    // Only stored for now: onClear reads these members when the renderer gets there, so the values
    // must not change before that.
    _clearColor = Color4F(r, g, b, a);
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    _clearFlags = flags;

    // The clear command must follow begin: it then runs after onBegin has bound the texture's
    // framebuffer. Queued earlier, it would clear whatever was bound before.
    begin();
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::end()
{
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this] { onEnd(); };
    // Added before popGroup, so that it closes the group; after popGroup it would land in the
    // outer queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();

    // Undoes the two pushes made in begin. Without a matching begin these would take matrices that
    // belong to someone else.
    director->popMatrix(MatrixStackType::PROJECTION);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

// Runs a complete begin and end pass of its own on the same member commands, so it belongs outside
// an open pass. _clearDepth is shared with onClear.
void RenderTexture::clearDepth(float depthValue)
{
    _clearDepth = depthValue;
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.func = [this] { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

// GL's clear value is put back afterwards. _clearStencil is not touched, so getClearStencil does
// not report the value given here.
void RenderTexture::clearStencil(int stencilValue)
{
    GLint savedValue = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &savedValue);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(savedValue);
}

// The stacks have moved on since begin was called, so the matrices captured then are loaded again,
// and the present ones are kept for onEnd.
void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    _oldProjMatrix = director->getMatrix(MatrixStackType::PROJECTION);
    director->loadMatrix(MatrixStackType::PROJECTION, _projectionMatrix);
    _oldTransMatrix = director->getMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _transformMatrix);

    // Read before the projection is applied, which sets the window's.
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    applyTextureProjection();

    // Set after applyTextureProjection, which leaves the window's viewport behind. It covers the
    // picture only, not the padding of a power-of-two texture.
    glViewport(0, 0, static_cast<GLsizei>(_pixelWidth), static_cast<GLsizei>(_pixelHeight));

    // Read now rather than in begin: what is bound at this moment may be the framebuffer of an
    // outer render texture.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

// Clear values are global GL state, so each one is saved, set and restored only when its flag is
// given. glClear ignores the viewport, so the padding around the picture is cleared as well.
void RenderTexture::onClear()
{
    GLfloat savedColor[4] = {0, 0, 0, 0};
    GLfloat savedDepth = 1;
    GLint savedStencil = 0;
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &savedDepth);
        glClearDepthf(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &savedStencil);
        glClearStencil(_clearStencil);
    }

    glClear(_clearFlags);

    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        glClearColor(savedColor[0], savedColor[1], savedColor[2], savedColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(savedDepth);
    if (_clearFlags & GL_STENCIL_BUFFER_BIT)
        glClearStencil(savedStencil);
}

void RenderTexture::onClearDepth()
{
    GLfloat savedDepth = 1;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &savedDepth);
    glClearDepthf(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(savedDepth);
}

void RenderTexture::onEnd()
{
    Director* director = Director::getInstance();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFbo));
    // A texture drawn inside another gives the outer one its viewport back.
    if (_oldViewport[2] > 0 && _oldViewport[3] > 0)
        glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    else
        director->setViewport();
    director->loadMatrix(MatrixStackType::PROJECTION, _oldProjMatrix);
    director->loadMatrix(MatrixStackType::MODELVIEW, _oldTransMatrix);
}

Image* RenderTexture::newImage(bool flip)
{
    if (!_texture)
        return nullptr;

    // The picture's size without any padding, so the rows read hold no unused texels.
    const Size size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const size_t rowBytes = size_t(width) * 4;
    std::vector<unsigned char> read(rowBytes * size_t(height));

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Rows must be packed without gaps to fit the buffer. An alignment of 8 would pad a row of 3
    // pixels from 12 to 16 bytes and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFbo));

    std::vector<unsigned char> flipped;
    if (flip) {
        // Row 0 takes the last row read: with 3 rows, 0, 1 and 2 come from 2, 1 and 0.
        flipped.resize(read.size());
        for (int row = 0; row < height; ++row)
            std::memcpy(&flipped[size_t(row) * rowBytes], &read[size_t(height - 1 - row) * rowBytes], rowBytes);
    }
    // Both operands are vectors of the same type, so this binds to one of them without copying
    // pixels.
    const std::vector<unsigned char>& pixels = flip ? flipped : read;

    auto* image = new (std::nothrow) Image();
    // The pixels were drawn with premultiplied blending.
    if (!image || !image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, true)) {
        safeRelease(image);
        return nullptr;
    }
    return image;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Hides the sprite only: a pass queued by begin and end still draws into the texture.
    if (!_visible)
        return;

    const bool dirty = beginVisit(parentTransform, parentTransformUpdated);
    _sprite->visit(renderer, _modelViewTransform, dirty);
    draw(renderer, _modelViewTransform, dirty);
    endVisit();
}

} // namespace kiln
