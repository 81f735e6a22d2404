/*
 * Input switches and quad drawing for window-sized nodes. Each input switch builds a dispatcher
 * listener whose callbacks forward to virtual handlers, so a subclass reacts by overriding a
 * handler and turning the switch on. For coloured layers, size changes go into the vertex array
 * and colour changes into the corner colours; draw then transforms the corners and queues a
 * command, and onDraw hands both arrays to GL when the renderer runs it. The gradient replaces
 * only the corner colours and reuses the rest of that path.
 */
#include "kiln/2d/Layer.h"

#include <cmath>
#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/Device.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

namespace {

// Falls back to a default Size without a director, because the coloured layers ask for the size
// before Layer::init has had its chance to fail.
Size windowSize()
{
    Director* director = Director::getInstance();
    return director ? director->getWinSize() : Size();
}

} // namespace

// Layer

Layer* Layer::create()
{
    return initAndAutorelease(new (std::nothrow) Layer());
}

Layer::Layer()
{
    // The position names the bottom-left corner; scaling and rotation turn
    // about the centre.
    _ignoreAnchorPointForPosition = true;
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool Layer::init()
{
    if (!Director::getInstance())
        return false;
    // A virtual call: for a LayerColor it runs the override that also writes the quad's vertices.
    setContentSize(windowSize());
    return true;
}

std::string Layer::getDescription() const
{
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

bool Layer::onTouchBegan(Touch*, Event*)
{
    // Returning true claims the touch, so its moves and end come here too; an override returns
    // false to decline it.
    return true;
}

void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::onAcceleration(Acceleration*, Event*) {}
void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

// Builds the listener from the touch mode and swallow flag as they stand now. Later changes to
// those fields have no effect on a registered listener, which is why their setters switch touch
// off and on again.
void Layer::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_touchListener);
        // The dispatcher owns the listener, so the pointer is dropped as soon as it is
        // unregistered.
        _touchListener = nullptr;
        return;
    }
    if (_touchListener)
        return;
    if (_touchMode == ONE_BY_ONE) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Swallowing applies to this mode only; the all-at-once branch never reads the flag.
        listener->setSwallowTouches(_swallowsTouches);
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        _touchListener = listener;
    } else {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesCancelled(touches, event);
        };
        _touchListener = listener;
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(int mode)
{
    if (mode == _touchMode)
        return;
    _touchMode = mode;
    if (_touchEnabled) {
        // Both calls are needed: enabling alone would return early because touch is already on,
        // and the old mode's listener would stay registered.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (swallowsTouches == _swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled)
        return;
    _accelerometerEnabled = enabled;
    // The device follows the switch itself, whereas the listener below decides whether this layer
    // hears the readings.
    Device::setAccelerometerEnabled(enabled);
    _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (enabled) {
        _accelerationListener = EventListenerAcceleration::create(
            [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

// An interval given while the accelerometer is off or the layer is not running is dropped, not
// stored, so it has to be set again once both hold.
void Layer::setAccelerometerInterval(double interval)
{
    if (_accelerometerEnabled && _running)
        Device::setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled)
        return;
    _keyboardEnabled = enabled;
    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (enabled) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
        _keyboardListener = listener;
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    }
}

// LayerColor

LayerColor* LayerColor::create()
{
    return initAndAutorelease(new (std::nothrow) LayerColor());
}

LayerColor* LayerColor::create(const Color4B& color, GLfloat width, GLfloat height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    // Not yet autoreleased at this point, so a failed layer is deleted directly; after a failed
    // allocation this deletes null, which does nothing.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    const Size size = windowSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size size = windowSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, GLfloat width, GLfloat height)
{
    // Must come first: it sizes the layer to the window, and the requested width and height
    // replace that size further down.
    if (!Layer::init())
        return false;
    // updateColor leaves red, green and blue unmultiplied by alpha, so blending has to apply the
    // alpha itself.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    for (Vec2& vertex : _squareVertices)
        vertex = Vec2();
    // Virtual, so a gradient computes its blended corners here and must have its own fields set
    // before this method is called.
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

// Corner 0 stays at the origin. A size of 200 by 100 gives (0, 0), (200, 0), (0, 100) and (200,
// 100).
void LayerColor::setContentSize(const Size& size)
{
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::changeHeight(GLfloat height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::updateColor()
{
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors)
        corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    _customCommand.init(_globalZOrder);
    // The transform is captured by value because the callback runs after draw has returned. The
    // corners are reached through the captured layer, so the values filled in below are the ones
    // drawn, and the layer must still exist when the command runs.
    _customCommand.func = [this, transform, transformUpdated] { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);

    for (int i = 0; i < 4; ++i) {
        Vec4 corner;
        _modelViewTransform.transformVector(
            Vec4(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f), &corner);
        // Dividing by w turns the homogeneous result back into a plain 3D point, since the vertex
        // array holds three floats per corner.
        _noMVPVertices[i] = Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, bool)
{
    // Without the GL programs loaded there is nothing to draw with.
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, GL reads the pointers below as addresses in client memory; with one
    // bound it would take them as offsets into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // The strip forms two triangles, corners 0-1-2 and 1-2-3, which together fill the box; another
    // corner order could leave part of it uncovered.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

std::string LayerColor::getDescription() const
{
    return StringUtils::format("<LayerColor | Tag = %d>", _tag);
}

// LayerGradient

LayerGradient* LayerGradient::create()
{
    return initAndAutorelease(new (std::nothrow) LayerGradient());
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& along)
{
    // These fields are set before the base initialiser because it calls updateColor, which reads
    // them.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = along;
    _compressedInterpolation = true;
    // The start alpha is kept in _startOpacity and the layer's own opacity begins at 255, so that
    // opacity can later fade both ends together.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

// Projects each corner onto the direction vector to get its share of the start colour. The base
// call fills the corners with one flat colour first, and that fill is what remains when the vector
// has zero length and no direction can be derived.
void LayerGradient::updateColor()
{
    LayerColor::updateColor();

    const float h = std::sqrt(_alongVector.x * _alongVector.x + _alongVector.y * _alongVector.y);
    if (h == 0.0f)
        return;

    constexpr float kSqrt2 = 1.4142135f;
    constexpr float kTwoSqrt2 = 2.828427f;
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    // Scaled so that an axis-aligned vector puts the pure colours on the
    // two opposite edges.
    if (_compressedInterpolation) {
        // The sum is at least 1 for a unit vector, so the division is sound. (0, -1) becomes (0,
        // -1.414), while the diagonal (0.707, 0.707) is left unchanged.
        const float scale = 1.0f / (std::fabs(u.x) + std::fabs(u.y)) * kSqrt2;
        u = Vec2(u.x * scale, u.y * scale);
    }

    // Scales both end alphas: a start opacity of 128 gives about 0.5 at full layer opacity and
    // about 0.25 at half.
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F S(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * opacity / 255.0f);
    const Color4F E(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * opacity / 255.0f);
    // In vertex order, 1 means pure start colour and 0 pure end colour. For (0, -1) the bottom
    // corners get (1.414 - 1.414) / 2.828 = 0 and the top ones 1. For (1, 1) the values are 1,
    // 0.5, 0.5 and 0, running from bottom left to top right.
    const float factors[4] = {
        (kSqrt2 + u.x + u.y) / kTwoSqrt2,
        (kSqrt2 - u.x + u.y) / kTwoSqrt2,
        (kSqrt2 + u.x - u.y) / kTwoSqrt2,
        (kSqrt2 - u.x - u.y) / kTwoSqrt2,
    };
    for (int i = 0; i < 4; ++i) {
        const float f = factors[i];
        _squareColors[i] = Color4F(E.r + (S.r - E.r) * f, E.g + (S.g - E.g) * f, E.b + (S.b - E.b) * f,
                                   E.a + (S.a - E.a) * f);
    }
}

std::string LayerGradient::getDescription() const
{
    return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    // Drawing reads only the stored corner colours, so they are recomputed here or the new end
    // colour would not show.
    updateColor();
}

// Only the direction counts, as updateColor normalises the vector: (0, -5) looks the same as (0,
// -1).
void LayerGradient::setVector(const Vec2& along)
{
    _alongVector = along;
    updateColor();
}

} // namespace kiln
