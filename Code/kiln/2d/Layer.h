#pragma once
// Screen-sized nodes that take input, and the coloured ones.
//
// A Layer covers the window and can hear touches, keys and the
// accelerometer through listeners it registers for itself with scene-graph
// priority: they follow the layer's place in the drawing order and are
// paused while the layer is off the running scene. Its position names its
// bottom-left corner while it scales and rotates about its centre.
//
// A LayerColor also draws its content box as one quad of its displayed
// colour and opacity; a LayerGradient blends the quad's corners from a start
// colour to an end colour along a direction vector.
#include <string>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/Protocols.h"
#include "kiln/renderer/CustomCommand.h"

namespace kiln {

struct Acceleration;
class Event;
class EventListener;

class Layer : public Node {
public:
    enum TouchMode : int { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    // Autoreleased, or null when init fails.
    static Layer* create();

    // Sizes the layer to the window; false without a director.
    bool init() override;
    // "<Layer | Tag = %d>".
    std::string getDescription() const override;

    // One-by-one touches (touch mode ONE_BY_ONE). Claims every touch.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // All-at-once touches (touch mode ALL_AT_ONCE).
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void onAcceleration(Acceleration* acceleration, Event* event);

    // Changing either while touch is on replaces the touch listener.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    // Also switches the device's accelerometer.
    virtual void setAccelerometerEnabled(bool enabled);
    // Passed to the device only while enabled and running.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeypadEnabled() const { return isKeyboardEnabled(); }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchEnabled(bool enabled);

    // The registered listeners (owned by the event dispatcher); null while
    // the matching switch is off.
    EventListener* getTouchListener() const { return _touchListener; }
    EventListener* getKeyboardListener() const { return _keyboardListener; }
    EventListener* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;
    EventListener* _keyboardListener = nullptr;
    EventListener* _accelerationListener = nullptr;
    int _touchMode = ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

class LayerColor : public Layer, public BlendProtocol {
public:
    // Transparent black, window-sized.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, GLfloat width, GLfloat height);
    // Window-sized.
    static LayerColor* create(const Color4B& color);

    // initWithColor(transparent black, window size).
    bool init() override;
    bool initWithColor(const Color4B& color, GLfloat width, GLfloat height);
    // Window-sized; false without a director.
    bool initWithColor(const Color4B& color);

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    void updateColor() override;
    // "<LayerColor | Tag = %d>".
    std::string getDescription() const override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Keeps the width.
    void changeHeight(GLfloat height);

protected:
    LayerColor() = default;

    // Run by the renderer.
    void onDraw(const Mat4& transform, bool transformUpdated);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // Triangle-strip order: (0, 0), (w, 0), (0, h), (w, h).
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    // The corners in world space, recomputed each draw.
    Vec3 _noMVPVertices[4];
};

class LayerGradient : public LayerColor {
public:
    // Opaque black to opaque black.
    static LayerGradient* create();

    bool init() override;
    // Along (0, -1): the start colour on top, the end colour at the bottom.
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& along);

    void updateColor() override;
    // "<LayerGradient | Tag = %d>".
    std::string getDescription() const override;

    // The start colour is the layer's own colour.
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return _realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setVector(const Vec2& along);
    const Vec2& getVector() const { return _alongVector; }

protected:
    LayerGradient() = default;

    Color3B _endColor = Color3B::BLACK;
    GLubyte _startOpacity = 255;
    GLubyte _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

} // namespace kiln
