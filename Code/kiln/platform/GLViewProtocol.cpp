/*
 * Maps design units to frame pixels and turns platform touches into engine events.
 * `setDesignResolutionSize` stores the request and `updateDesignResolutionSize` derives the scales
 * and the viewport, which the GL calls, the visible area and the touch positions all use. Touches
 * live in file-wide tables from begin to end or cancel, and each report is gathered into one list
 * before it is dispatched. The tables have no lock, so touch calls belong on one thread.
 */
#include "kiln/platform/GLViewProtocol.h"

#include <GLES2/gl2.h>

#include <bitset>
#include <cmath>
#include <map>
#include <vector>

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Touch.h"

namespace kiln {

namespace {

// The live touches, shared by every view (there is one): the slot index is
// the engine's touch id. A platform id is mapped exactly while its slot
// holds a touch and the slot's bit is set; the intake holds one reference
// on each live touch.
constexpr int kMaxTouches = EventTouch::MAX_TOUCHES;
Touch* s_touches[kMaxTouches] = {};
std::bitset<kMaxTouches> s_slotsInUse;
std::map<intptr_t, int> s_touchIdToSlot;

// The lowest free slot, or -1.
int takeFreeSlot()
{
    // With slots 0 and 2 in use the next touch gets 1. The bit is set here already, so the caller
    // must go on to fill the slot.
    for (int slot = 0; slot < kMaxTouches; ++slot) {
        if (!s_slotsInUse.test(slot)) {
            s_slotsInUse.set(slot);
            return slot;
        }
    }
    return -1;
}

void dispatchTouches(EventTouch::EventCode eventCode, const std::vector<Touch*>& touches)
{
    Director* director = Director::getInstance();
    if (touches.empty() || !director)
        return;
    // The event lives on the stack and is valid only during the dispatch; listeners must not keep
    // a pointer to it.
    EventTouch event;
    event.setEventCode(eventCode);
    event.getTouches() = touches;
    director->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace

GLViewProtocol::~GLViewProtocol() = default;

void GLViewProtocol::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

Size GLViewProtocol::getVisibleSize() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const
{
    // The cropped part is split evenly between both sides. A 400x300 design on a 1000x600 frame
    // has scale 2.5, so 400x240 is visible, starting at (0, 30).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) * 0.5f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) * 0.5f);
    return Vec2::ZERO;
}

Rect GLViewProtocol::getVisibleRect() const
{
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewProtocol::updateDesignResolutionSize()
{
    // The divisions below need positive sizes; otherwise the old scales, viewport and director
    // size stay. Written as a negated test, it also stops on NaN.
    if (!(_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0
          && _designResolutionSize.height > 0))
        return;

    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    // For a 1000x600 frame and a 400x300 design the axis scales are 2.5 and 2. NO_BORDER takes 2.5
    // for both and SHOW_ALL takes 2. FIXED_HEIGHT takes 2 and widens the design to 500;
    // FIXED_WIDTH takes 2.5 and lowers its height to 240.
    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = _scaleX < _scaleY ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = _scaleX > _scaleY ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Rounding up keeps the design area from falling short of the frame: a width of 1001 at
        // scale 2 gives 501 points, a viewport one pixel wider than the frame.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break;
    }

    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    // Centres the scaled area. With the sizes above, SHOW_ALL gives 800x600 at x 100, leaving
    // bars, and NO_BORDER gives 1000x750 at y -75, so the origin can be negative.
    _viewPortRect.setRect((_screenSize.width - viewPortWidth) * 0.5f, (_screenSize.height - viewPortHeight) * 0.5f,
                          viewPortWidth, viewPortHeight);

    // Follows the switch because the FIXED policies may have changed the design size.
    if (Director* director = Director::getInstance()) {
        director->_winSizeInPoints = getDesignResolutionSize();
        director->setGLDefaultValues();
    }
}

void GLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Scale first, then shift by the viewport's origin: at scale 2 and origin 100, x 10 lands on
    // pixel 120. The casts drop fractions.
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

Rect GLViewProtocol::getScissorRect()
{
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    // Undoes the mapping of `setScissorInPoints`; as that one cut to whole pixels, the result can
    // differ slightly from the rectangle that was set.
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

void GLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        // A repeated begin for a finger already down is skipped, otherwise it would take a second
        // slot and the first could no longer be reached by its id.
        if (s_touchIdToSlot.count(ids[i]))
            continue;
        const int slot = takeFreeSlot();
        // Not tracked: its moves and its end are ignored too.
        if (slot < 0)
            continue;
        // The reference from `new` is the intake's own, given back when the touch ends or is
        // cancelled.
        Touch* touch = new Touch();
        s_touches[slot] = touch;
        // Frame pixels to design units: at origin 100 and scale 2, x 300 becomes 100. The y axis
        // is not flipped here.
        touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        s_touchIdToSlot[ids[i]] = slot;
        touches.push_back(touch);
    }
    dispatchTouches(EventTouch::EventCode::BEGAN, touches);
}

void GLViewProtocol::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        // Ids without a slot, such as a sixth finger's, are passed over; if none is left, no event
        // goes out.
        const auto it = s_touchIdToSlot.find(ids[i]);
        if (it == s_touchIdToSlot.end())
            continue;
        Touch* touch = s_touches[it->second];
        touch->setTouchInfo(it->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
    }
    dispatchTouches(EventTouch::EventCode::MOVED, touches);
}

void GLViewProtocol::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLViewProtocol::cancelAllTouches()
{
    std::vector<intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    // Collects everything before ending anything, since the ending step erases from this map.
    // Positions go back to pixels because that step converts them to design units again: 100
    // becomes 300, then 100.
    for (const auto& [id, slot] : s_touchIdToSlot) {
        const Vec2 at = s_touches[slot]->getLocationInView();
        ids.push_back(id);
        xs.push_back(at.x * _scaleX + _viewPortRect.origin.x);
        ys.push_back(at.y * _scaleY + _viewPortRect.origin.y);
    }
    if (!ids.empty())
        handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, static_cast<int>(ids.size()), ids.data(),
                                   xs.data(), ys.data());
}

void GLViewProtocol::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[],
                                                float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        // An id listed twice is found only the first time, so its touch is reported and released
        // once.
        const auto it = s_touchIdToSlot.find(ids[i]);
        if (it == s_touchIdToSlot.end())
            continue;
        const int slot = it->second;
        Touch* touch = s_touches[slot];
        touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        // The slot is freed before the dispatch, so a listener that calls `cancelAllTouches` does
        // not end this touch again, and a new finger can take the slot. The local list keeps the
        // touch reachable until its release after the dispatch.
        s_touches[slot] = nullptr;
        s_slotsInUse.reset(slot);
        s_touchIdToSlot.erase(it);
    }
    dispatchTouches(eventCode, touches);
    // The intake's references; a listener that keeps a touch retains it.
    for (Touch* touch : touches)
        touch->release();
}

} // namespace kiln
