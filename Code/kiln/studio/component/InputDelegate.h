#pragma once
// Touch, key and accelerometer input for a component: switching a kind on
// registers a listener with the director's event dispatcher whose callables
// call this object's hooks, which a subclass overrides.
#include <vector>

#include "kiln/base/EventKeyboard.h"

namespace kiln {
struct Acceleration;
class Event;
class EventListener;
class Touch;
} // namespace kiln

namespace kilnstudio {

class InputDelegate {
public:
    InputDelegate() = default;
    virtual ~InputDelegate();

    virtual bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    // 0: all touches at once; any other value: one touch at a time.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return _touchPriority; }

    virtual void onAcceleration(kiln::Acceleration*, kiln::Event*) {}
    virtual void onKeyPressed(kiln::EventKeyboard::KeyCode, kiln::Event*) {}
    virtual void onKeyReleased(kiln::EventKeyboard::KeyCode, kiln::Event*) {}
    virtual bool onTouchBegan(kiln::Touch*, kiln::Event*) { return true; }
    virtual void onTouchMoved(kiln::Touch*, kiln::Event*) {}
    virtual void onTouchEnded(kiln::Touch*, kiln::Event*) {}
    virtual void onTouchCancelled(kiln::Touch*, kiln::Event*) {}
    virtual void onTouchesBegan(const std::vector<kiln::Touch*>&, kiln::Event*) {}
    virtual void onTouchesMoved(const std::vector<kiln::Touch*>&, kiln::Event*) {}
    virtual void onTouchesEnded(const std::vector<kiln::Touch*>&, kiln::Event*) {}
    virtual void onTouchesCancelled(const std::vector<kiln::Touch*>&, kiln::Event*) {}

    kiln::EventListener* getTouchListener() const { return _touchListener; }

private:
    void removeListener(kiln::EventListener*& listener);

    bool _touchEnabled = false;
    kiln::EventListener* _touchListener = nullptr;
    bool _accelerometerEnabled = false;
    kiln::EventListener* _accelerometerListener = nullptr;
    bool _keyboardEnabled = false;
    kiln::EventListener* _keyboardListener = nullptr;
    int _touchPriority = -1;
    int _touchMode = 0;
};

} // namespace kilnstudio
