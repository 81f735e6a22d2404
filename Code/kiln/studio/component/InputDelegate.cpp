#include "kiln/studio/component/InputDelegate.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/platform/Device.h"

namespace kilnstudio {

namespace {
kiln::EventDispatcher* dispatcher()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getEventDispatcher() : nullptr;
}
} // namespace

InputDelegate::~InputDelegate()
{
    removeListener(_touchListener);
    removeListener(_keyboardListener);
    removeListener(_accelerometerListener);
    // Only the switch this delegate turned on: another user of the
    // accelerometer keeps it.
    if (_accelerometerEnabled)
        kiln::Device::setAccelerometerEnabled(false);
}

void InputDelegate::removeListener(kiln::EventListener*& listener)
{
    if (!listener)
        return;
    if (kiln::EventDispatcher* events = dispatcher())
        events->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}

void InputDelegate::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    removeListener(_touchListener);
    if (!enabled)
        return;
    kiln::EventDispatcher* events = dispatcher();
    if (!events)
        return;
    if (_touchMode != 0) {
        auto* listener = kiln::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](kiln::Touch* touch, kiln::Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](kiln::Touch* touch, kiln::Event* event) { onTouchCancelled(touch, event); };
        _touchListener = listener;
    } else {
        auto* listener = kiln::EventListenerTouchAllAtOnce::create();
        using Touches = const std::vector<kiln::Touch*>&;
        listener->onTouchesBegan = [this](Touches touches, kiln::Event* event) { onTouchesBegan(touches, event); };
        listener->onTouchesMoved = [this](Touches touches, kiln::Event* event) { onTouchesMoved(touches, event); };
        listener->onTouchesEnded = [this](Touches touches, kiln::Event* event) { onTouchesEnded(touches, event); };
        listener->onTouchesCancelled = [this](Touches touches, kiln::Event* event) {
            onTouchesCancelled(touches, event);
        };
        _touchListener = listener;
    }
    _touchListener->retain();
    events->addEventListenerWithFixedPriority(_touchListener, _touchPriority);
}

void InputDelegate::setTouchMode(int mode)
{
    if (mode == _touchMode)
        return;
    _touchMode = mode;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void InputDelegate::setTouchPriority(int priority)
{
    if (priority == _touchPriority)
        return;
    _touchPriority = priority;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void InputDelegate::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled)
        return;
    _accelerometerEnabled = enabled;
    removeListener(_accelerometerListener);
    kiln::Device::setAccelerometerEnabled(enabled);
    kiln::EventDispatcher* events = dispatcher();
    if (!enabled || !events)
        return;
    _accelerometerListener = kiln::EventListenerAcceleration::create(
        [this](kiln::Acceleration* acceleration, kiln::Event* event) { onAcceleration(acceleration, event); });
    _accelerometerListener->retain();
    events->addEventListenerWithFixedPriority(_accelerometerListener, -1);
}

void InputDelegate::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled)
        return;
    _keyboardEnabled = enabled;
    removeListener(_keyboardListener);
    kiln::EventDispatcher* events = dispatcher();
    if (!enabled || !events)
        return;
    auto* listener = kiln::EventListenerKeyboard::create();
    listener->onKeyPressed = [this](kiln::EventKeyboard::KeyCode key, kiln::Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](kiln::EventKeyboard::KeyCode key, kiln::Event* event) {
        onKeyReleased(key, event);
    };
    _keyboardListener = listener;
    _keyboardListener->retain();
    events->addEventListenerWithFixedPriority(_keyboardListener, -1);
}

} // namespace kilnstudio
