#pragma once
// A director with a real GL view, points mapped one to one onto pixels, and
// touches sent through the GL view as the host would send them; plus small
// widgets that paint their box in one colour, so what the widgets draw and
// clip can be read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rendering/DirectorGLFixture.h"
#include "kiln/platform/GLViewProtocol.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIWidget.h"

namespace uitest {

using testsupport::Pixel;
using testsupport::SolidRectNode;

// A widget of a fixed size that fills its box with one colour.
class PaintedWidget : public kiln::ui::Widget {
public:
    static PaintedWidget* create(const kiln::Size& size, const kiln::Color4F& colour)
    {
        auto* widget = initAndAutorelease(new PaintedWidget());
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(size);
        widget->setAnchorPoint(kiln::Vec2::ZERO);
        widget->_paint = SolidRectNode::create(size, colour);
        widget->addProtectedChild(widget->_paint, -1, -1);
        return widget;
    }

    // The widget's touch events as text, in order.
    std::vector<std::string> events;

    void record()
    {
        addTouchEventListener([this](kiln::Ref*, TouchEventType type) {
            static const char* const names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            events.push_back(names[static_cast<int>(type)]);
        });
    }

private:
    SolidRectNode* _paint = nullptr;
};

inline const kiln::Color4F kRedFill(1, 0, 0, 1);
inline const kiln::Color4F kGreenFill(0, 1, 0, 1);
inline const kiln::Color4F kBlueFill(0, 0, 1, 1);

class UIFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at,
               intptr_t id)
    {
        intptr_t ids[] = {id};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    void begin(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesBegin, at, id); }
    void move(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesMove, at, id); }
    void end(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesEnd, at, id); }
    void cancel(kiln::Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesCancel, at, id); }
    void tap(kiln::Vec2 at)
    {
        begin(at);
        end(at);
    }

    // A layout of the size at the position, clipping as asked.
    static kiln::ui::Layout* clippingLayout(const kiln::Rect& box, bool clipping,
                                           kiln::ui::Layout::ClippingType type =
                                               kiln::ui::Layout::ClippingType::STENCIL)
    {
        kiln::ui::Layout* layout = kiln::ui::Layout::create();
        layout->setSize(box.size);
        layout->setPosition(box.origin);
        layout->setClippingType(type);
        layout->setClippingEnabled(clipping);
        return layout;
    }
};

} // namespace uitest
