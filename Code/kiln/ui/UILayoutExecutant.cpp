/*
 * Computes positions for the widget children of a container, with the origin at the bottom left
 * and y growing upward. The two linear executants walk the children once in the given order,
 * carrying a cursor from the far edge of one widget to the start of the next. The relative one
 * sweeps repeatedly, since a widget can depend on a sibling that comes later, and records progress
 * in a flag on each layout parameter. Children that are not widgets, or lack the matching kind of
 * parameter, are left where they are.
 */
#include "kiln/ui/UILayoutExecutant.h"

#include <new>

#include "kiln/ui/UIWidget.h"

namespace kiln::ui {

namespace {

// Allocation failure gives null instead of an exception, and callers pass that null on. The object
// is autoreleased, so whoever wants to keep it must retain it.
template <typename T>
T* makeAutoreleased()
{
    T* made = new (std::nothrow) T();
    if (made)
        made->autorelease();
    return made;
}

// Gives null both when the widget has no such parameter and when it is of another class, so one
// null test covers both.
LinearLayoutParameter* linearParameterOf(Widget* widget)
{
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR));
}

RelativeLayoutParameter* relativeParameterOf(Widget* widget)
{
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
}

} // namespace

LinearVerticalLayoutExecutant* LinearVerticalLayoutExecutant::create()
{
    return makeAutoreleased<LinearVerticalLayoutExecutant>();
}

LinearHorizontalLayoutExecutant* LinearHorizontalLayoutExecutant::create()
{
    return makeAutoreleased<LinearHorizontalLayoutExecutant>();
}

RelativeLayoutExecutant* RelativeLayoutExecutant::create()
{
    return makeAutoreleased<RelativeLayoutExecutant>();
}

void LinearVerticalLayoutExecutant::doLayout(const Size& layoutSize, const std::vector<Node*>& children)
{
    using Gravity = LinearLayoutParameter::LinearGravity;
    // The cursor is the highest free y. It starts at the container's top and moves down.
    float top = layoutSize.height;
    for (Node* node : children) {
        auto* widget = dynamic_cast<Widget*>(node);
        LinearLayoutParameter* parameter = widget ? linearParameterOf(widget) : nullptr;
        if (!parameter)
            continue;
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getSize();
        // Anchor terms turn an edge into a position: this puts the left edge at 0, which is also
        // the result for any gravity not tested below.
        float x = ap.x * cs.width;
        if (parameter->getGravity() == Gravity::RIGHT)
            x = layoutSize.width - (1.0f - ap.x) * cs.width;
        else if (parameter->getGravity() == Gravity::CENTER_HORIZONTAL)
            x = layoutSize.width * 0.5f - cs.width * (0.5f - ap.x);
        // Puts the widget's top edge on the cursor. With height 100, a 20 high child anchored at
        // 0.5 and a top margin of 5, y is 90, then 85 after the margin.
        float y = top - (1.0f - ap.y) * cs.height;
        const Margin& m = parameter->getMargin();
        x += m.left;
        y -= m.top;
        widget->setPosition(Vec2(x, y));
        // Must follow setPosition, because the boundary is read from the new position. In the
        // example above the bottom edge is 75, so a bottom margin of 3 leaves the cursor at 72.
        top = widget->getBottomBoundary() - m.bottom;
    }
}

void LinearHorizontalLayoutExecutant::doLayout(const Size& layoutSize, const std::vector<Node*>& children)
{
    using Gravity = LinearLayoutParameter::LinearGravity;
    // The cursor is the lowest free x. A 30 wide child anchored at 0.5 with margins 4 left and 6
    // right lands at x 19, ends at 34 and moves the cursor to 40.
    float left = 0.0f;
    for (Node* node : children) {
        auto* widget = dynamic_cast<Widget*>(node);
        LinearLayoutParameter* parameter = widget ? linearParameterOf(widget) : nullptr;
        if (!parameter)
            continue;
        const Vec2 ap = widget->getAnchorPoint();
        const Size cs = widget->getSize();
        // Top alignment is the fallback for any gravity other than the two tested below.
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        if (parameter->getGravity() == Gravity::BOTTOM)
            y = ap.y * cs.height;
        else if (parameter->getGravity() == Gravity::CENTER_VERTICAL)
            y = layoutSize.height * 0.5f - cs.height * (0.5f - ap.y);
        float x = left + ap.x * cs.width;
        const Margin& m = parameter->getMargin();
        x += m.left;
        y -= m.top;
        widget->setPosition(Vec2(x, y));
        left = widget->getRightBoundary() + m.right;
    }
}

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

// A range test on enum order: the sibling alignments must stay contiguous between these two ends,
// and an unrelated value inserted among them would be taken for one.
bool alignsToSibling(Align align)
{
    const int value = static_cast<int>(align);
    return value >= static_cast<int>(Align::LOCATION_ABOVE_LEFTALIGN)
           && value <= static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN);
}

// Gives the anchor position before margins. Container alignments combine one of three x values
// with one of three y values; sibling alignments start from the sibling's edges, so the sibling
// must already be in its final place.
Vec2 positionFor(Align align, const Size& l, Widget* widget, Widget* sibling)
{
    const Vec2 ap = widget->getAnchorPoint();
    const float w = widget->getSize().width;
    const float h = widget->getSize().height;
    const float top = l.height - (1.0f - ap.y) * h;
    const float midY = l.height * 0.5f - h * (0.5f - ap.y);
    const float bottom = ap.y * h;
    const float left = ap.x * w;
    const float midX = l.width * 0.5f - w * (0.5f - ap.x);
    // With a container 200 wide and a widget 40 wide anchored at 0.5, this is 180, so the box
    // spans 160 to 200.
    const float right = l.width - (1.0f - ap.x) * w;
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT: return Vec2(left, top);
    case Align::PARENT_TOP_CENTER_HORIZONTAL: return Vec2(midX, top);
    case Align::PARENT_TOP_RIGHT: return Vec2(right, top);
    case Align::PARENT_LEFT_CENTER_VERTICAL: return Vec2(left, midY);
    case Align::CENTER_IN_PARENT: return Vec2(midX, midY);
    case Align::PARENT_RIGHT_CENTER_VERTICAL: return Vec2(right, midY);
    case Align::PARENT_LEFT_BOTTOM: return Vec2(left, bottom);
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: return Vec2(midX, bottom);
    case Align::PARENT_RIGHT_BOTTOM: return Vec2(right, bottom);
    default: break;
    }
    // A sibling alignment without a usable sibling falls back to the origin; the caller still adds
    // the margin.
    if (!alignsToSibling(align) || !sibling)
        return Vec2::ZERO;
    const float sl = sibling->getLeftBoundary();
    const float sr = sibling->getRightBoundary();
    const float st = sibling->getTopBoundary();
    const float sb = sibling->getBottomBoundary();
    const float sw = sibling->getSize().width;
    const float sh = sibling->getSize().height;
    switch (align) {
    case Align::LOCATION_ABOVE_LEFTALIGN: return Vec2(sl + ap.x * w, st + ap.y * h);
    // Centres the two boxes whatever the anchor. For a sibling from 50 to 90 and a widget 20 wide
    // anchored at 0, x is 60, so both centres are at 70.
    case Align::LOCATION_ABOVE_CENTER: return Vec2(sl + sw * 0.5f + ap.x * w - w * 0.5f, st + ap.y * h);
    case Align::LOCATION_ABOVE_RIGHTALIGN: return Vec2(sr - (1.0f - ap.x) * w, st + ap.y * h);
    case Align::LOCATION_LEFT_OF_TOPALIGN: return Vec2(sl - (1.0f - ap.x) * w, st - (1.0f - ap.y) * h);
    case Align::LOCATION_LEFT_OF_CENTER: return Vec2(sl - (1.0f - ap.x) * w, sb + sh * 0.5f + ap.y * h - h * 0.5f);
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: return Vec2(sl - (1.0f - ap.x) * w, sb + ap.y * h);
    case Align::LOCATION_RIGHT_OF_TOPALIGN: return Vec2(sr + ap.x * w, st - (1.0f - ap.y) * h);
    case Align::LOCATION_RIGHT_OF_CENTER: return Vec2(sr + ap.x * w, sb + sh * 0.5f + ap.y * h - h * 0.5f);
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: return Vec2(sr + ap.x * w, sb + ap.y * h);
    case Align::LOCATION_BELOW_LEFTALIGN: return Vec2(sl + ap.x * w, sb - (1.0f - ap.y) * h);
    case Align::LOCATION_BELOW_CENTER: return Vec2(sl + sw * 0.5f + ap.x * w - w * 0.5f, sb - (1.0f - ap.y) * h);
    case Align::LOCATION_BELOW_RIGHTALIGN: return Vec2(sr - (1.0f - ap.x) * w, sb - (1.0f - ap.y) * h);
    default: return Vec2::ZERO;
    }
}

// Moves the widget away from the edge it is aligned to, and leaves a centred axis alone. Beside a
// sibling, the margin facing it makes the gap: the right margin when placed to its left, the
// bottom margin when placed above it.
Vec2 withMargin(Align align, Vec2 p, const Margin& m)
{
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT: return Vec2(p.x + m.left, p.y - m.top);
    case Align::PARENT_TOP_CENTER_HORIZONTAL: return Vec2(p.x, p.y - m.top);
    case Align::PARENT_TOP_RIGHT: return Vec2(p.x - m.right, p.y - m.top);
    case Align::PARENT_LEFT_CENTER_VERTICAL: return Vec2(p.x + m.left, p.y);
    case Align::CENTER_IN_PARENT: return p;
    case Align::PARENT_RIGHT_CENTER_VERTICAL: return Vec2(p.x - m.right, p.y);
    case Align::PARENT_LEFT_BOTTOM: return Vec2(p.x + m.left, p.y + m.bottom);
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: return Vec2(p.x, p.y + m.bottom);
    case Align::PARENT_RIGHT_BOTTOM: return Vec2(p.x - m.right, p.y + m.bottom);
    case Align::LOCATION_ABOVE_LEFTALIGN: return Vec2(p.x + m.left, p.y + m.bottom);
    case Align::LOCATION_ABOVE_CENTER: return Vec2(p.x, p.y + m.bottom);
    case Align::LOCATION_ABOVE_RIGHTALIGN: return Vec2(p.x - m.right, p.y + m.bottom);
    case Align::LOCATION_LEFT_OF_TOPALIGN: return Vec2(p.x - m.right, p.y - m.top);
    case Align::LOCATION_LEFT_OF_CENTER: return Vec2(p.x - m.right, p.y);
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: return Vec2(p.x - m.right, p.y + m.bottom);
    case Align::LOCATION_RIGHT_OF_TOPALIGN: return Vec2(p.x + m.left, p.y - m.top);
    case Align::LOCATION_RIGHT_OF_CENTER: return Vec2(p.x + m.left, p.y);
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: return Vec2(p.x + m.left, p.y + m.bottom);
    case Align::LOCATION_BELOW_LEFTALIGN: return Vec2(p.x + m.left, p.y - m.top);
    case Align::LOCATION_BELOW_CENTER: return Vec2(p.x, p.y - m.top);
    case Align::LOCATION_BELOW_RIGHTALIGN: return Vec2(p.x - m.right, p.y - m.top);
    default: return p;
    }
}

} // namespace

void RelativeLayoutExecutant::doLayout(const Size& layoutSize, const std::vector<Node*>& children)
{
    std::vector<Widget*> widgets;
    for (Node* node : children) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && relativeParameterOf(widget)) {
            // The flag lives on the parameter and survives from the previous pass. Left set, it
            // would make the sweep skip the widget while it still counts as unplaced, and the loop
            // would not end.
            relativeParameterOf(widget)->setPut(false);
            widgets.push_back(widget);
        }
    }
    size_t unplaced = widgets.size();
    // A sweep that places nothing means the rest wait on each other (a
    // cycle, or a widget naming itself): the next sweep then places them as
    // if their sibling were missing, so the pass always ends.
    bool ignoreWaiting = false;
    while (unplaced > 0) {
        size_t placedThisSweep = 0;
        for (Widget* widget : widgets) {
            // Needs no null test, since only widgets with a relative parameter were collected.
            RelativeLayoutParameter* parameter = relativeParameterOf(widget);
            if (parameter->isPut())
                continue;
            Widget* sibling = nullptr;
            const std::string& relativeTo = parameter->getRelativeToWidgetName();
            if (!relativeTo.empty()) {
                // The first match wins if names repeat. Only collected widgets are searched, so a
                // name carried by any other child counts as missing.
                for (Widget* candidate : widgets) {
                    if (relativeParameterOf(candidate)->getRelativeName() == relativeTo) {
                        sibling = candidate;
                        break;
                    }
                }
            }
            const Align align = parameter->getAlign();
            // Only sibling alignments wait. A widget aligned to the container is placed at once,
            // even if it names a sibling.
            if (alignsToSibling(align) && sibling && !relativeParameterOf(sibling)->isPut()) {
                if (!ignoreWaiting)
                    continue;
                sibling = nullptr;
            }
            const Vec2 at = withMargin(align, positionFor(align, layoutSize, widget, sibling), parameter->getMargin());
            widget->setPosition(at);
            parameter->setPut(true);
            --unplaced;
            ++placedThisSweep;
            // Allows one forced placement at a time, so the others can still use a real sibling.
            // If A and B name each other, the first sweep places neither; the second puts A at the
            // origin plus its margin, and then B against A.
            ignoreWaiting = false;
        }
        ignoreWaiting = placedThisSweep == 0;
    }
}

} // namespace kiln::ui
