// The widget base, driven with touches through the GL view: which touches a
// widget claims (clipping ancestors, disabled or invisible ancestors), the
// touch events in order, sizes and positions in percent of the parent,
// layout parameters and cloning.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/ui/UILayoutParameter.h"

namespace {

using kiln::Node;
using kiln::Rect;
using kiln::Size;
using kiln::Vec2;
using kiln::ui::LayoutParameter;
using kiln::ui::LinearLayoutParameter;
using kiln::ui::Margin;
using kiln::ui::RelativeLayoutParameter;
using kiln::ui::Widget;
using uitest::kGreenFill;
using uitest::PaintedWidget;

// Claims every touch it is offered, below the widgets, and counts them.
class Floor : public kiln::Layer {
public:
    // One-by-one mode delivers touches singly to onTouchBegan, which is where they are counted.
    static Floor* create()
    {
        auto* floor = initAndAutorelease(new Floor());
        floor->setTouchMode(ONE_BY_ONE);
        floor->setTouchEnabled(true);
        return floor;
    }
    // Returning true claims the touch. A count above zero therefore means that no widget above
    // swallowed it.
    bool onTouchBegan(kiln::Touch*, kiln::Event*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

using WidgetTest = uitest::UIFixture;

TEST_F(WidgetTest, ATouchInsideIsClaimedAndSwallowed)
{
    Floor* floor = Floor::create();
    PaintedWidget* widget = PaintedWidget::create(Size(100, 50), kGreenFill);
    widget->setPosition(Vec2(100, 100));
    widget->record();
    // The floor is added before the widget and so lies under it. It is offered a touch only if the
    // widget refuses it.
    runScene({floor, widget});

    EXPECT_TRUE(widget->isTouchEnabled()) << "every widget takes touches from construction";
    tap(Vec2(150, 120));
    // A tap has no move between press and release, so no MOVED appears.
    EXPECT_EQ(widget->events, (std::vector<std::string>{"BEGAN", "ENDED"}));
    EXPECT_EQ(floor->began, 0);

    // The widget covers 100..200 by 100..150 and its edges count as inside. The events are not
    // cleared, so two more make four.
    tap(Vec2(200, 150));
    EXPECT_EQ(widget->events.size(), 4u) << "the top-right corner hits";
    // One point past the right edge of 200. The widget refuses it and the floor gets its first
    // touch.
    tap(Vec2(201, 120));
    EXPECT_EQ(floor->began, 1) << "a touch just outside goes on";
}

TEST_F(WidgetTest, PressDragOutAndReleaseCancelsDraggingBackInsideEnds)
{
    PaintedWidget* widget = PaintedWidget::create(Size(100, 50), kGreenFill);
    widget->record();
    runScene({widget});

    begin(Vec2(10, 10));
    EXPECT_TRUE(widget->isHighlighted());
    // Outside the 100 x 50 box the look goes back to normal, but the widget keeps the touch and
    // still reports its moves.
    move(Vec2(300, 300));
    EXPECT_FALSE(widget->isHighlighted());
    move(Vec2(310, 300));
    end(Vec2(310, 300));
    // Where the finger lifts decides the last event: outside the box gives CANCELED, and back
    // inside, as below, gives ENDED.
    EXPECT_EQ(widget->events, (std::vector<std::string>{"BEGAN", "MOVED", "MOVED", "CANCELED"}));

    widget->events.clear();
    begin(Vec2(10, 10));
    move(Vec2(300, 300));
    move(Vec2(20, 20));
    end(Vec2(20, 20));
    EXPECT_EQ(widget->events, (std::vector<std::string>{"BEGAN", "MOVED", "MOVED", "ENDED"}));
}

TEST_F(WidgetTest, TouchesOutsideEveryClippingAncestorAreRefused)
{
    // Outer clips to (0..200, 0..200), inner to (100..300, 100..300) in
    // the window; the widget covers (0..400, 0..400).
    kiln::ui::Layout* outer = clippingLayout(Rect(0, 0, 200, 200), true);
    kiln::ui::Layout* inner = clippingLayout(Rect(100, 100, 200, 200), true);
    PaintedWidget* widget = PaintedWidget::create(Size(400, 400), kGreenFill);
    // The inner layout's origin is at (100, 100) in the window, so -100 puts the widget's corner
    // at the window's origin. All test points then lie on the widget, and only the clipping can
    // refuse them.
    widget->setPosition(Vec2(-100, -100));
    widget->record();
    inner->addChild(widget);
    outer->addChild(inner);
    // The two layouts would otherwise claim touches on their own boxes, and the floor would not
    // see the ones the widget refuses.
    outer->setTouchEnabled(false);
    inner->setTouchEnabled(false);
    Floor* floor = Floor::create();
    runScene({floor, outer});

    struct Case {
        const char* what;
        Vec2 at;
        bool claimed;
    } cases[] = {
        {"inside both boxes", Vec2(150, 150), true},
        {"inside the inner box only", Vec2(250, 250), false},
        {"inside the outer box only", Vec2(50, 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters start afresh for each case, so a touch is seen to reach either the widget
        // or the floor, but not both.
        widget->events.clear();
        floor->began = 0;
        tap(c.at);
        EXPECT_EQ(!widget->events.empty(), c.claimed);
        EXPECT_EQ(floor->began, c.claimed ? 0 : 1);
    }
    EXPECT_TRUE(widget->isAffectedByClipping());
}

TEST_F(WidgetTest, ADisabledAncestorOrAnInvisibleNodeAboveRefusesTheTouch)
{
    Widget* grandparent = Widget::create();
    Node* plain = Node::create();
    PaintedWidget* widget = PaintedWidget::create(Size(100, 100), kGreenFill);
    widget->record();
    // A plain node stands between the two widgets, so the check for a disabled ancestor must not
    // stop at the first parent that is not a widget.
    plain->addChild(widget);
    grandparent->addChild(plain);
    // The anchor at zero keeps the origin of the grandparent and its children at the window's
    // origin, so (50, 50) is in the middle of the widget.
    grandparent->setAnchorPoint(Vec2::ZERO);
    // Keeps the grandparent from taking the touch itself, so the widget's own answer is what is
    // tested.
    grandparent->setTouchEnabled(false);
    runScene({grandparent});

    grandparent->setEnabled(false);
    tap(Vec2(50, 50));
    EXPECT_TRUE(widget->events.empty()) << "disabled grandparent across a plain node";

    // Enables the grandparent again first, so that the invisible node is the only reason left to
    // refuse.
    grandparent->setEnabled(true);
    plain->setVisible(false);
    tap(Vec2(50, 50));
    EXPECT_TRUE(widget->events.empty()) << "under an invisible plain node";

    plain->setVisible(true);
    tap(Vec2(50, 50));
    // BEGAN and ENDED of this last tap alone. The refused taps left nothing in the list, and
    // neither setting has a lasting effect.
    EXPECT_EQ(widget->events.size(), 2u);
}

TEST_F(WidgetTest, PercentSizesAndPositionsFollowTheParentWhenItEnters)
{
    kiln::ui::Layout* parent = kiln::ui::Layout::create();
    parent->setSize(Size(200, 100));
    Widget* child = Widget::create();
    // The child must use a size of its own. While it follows its content, a size set from the
    // percentage would not show.
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.5f));
    EXPECT_EQ(child->getSize(), Size::ZERO) << "nothing changes before it enters";
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.25f, 0.5f));
    parent->addChild(child);
    runScene({parent});

    // Percentages are fractions of the parent: 0.5 of 200 x 100 is 100 x 50, and (0.25, 0.5) gives
    // the position (50, 50).
    EXPECT_EQ(child->getSize(), Size(100, 50));
    EXPECT_EQ(child->getPosition(), Vec2(50, 50));

    // No frame runs before the checks, so the parent's new size must reach the child within this
    // call: half of 400 x 300 is 200 x 150.
    parent->setSize(Size(400, 300));
    EXPECT_EQ(child->getSize(), Size(200, 150)) << "a resized parent takes its children along";
    EXPECT_EQ(child->getPosition(), Vec2(100, 150));
}

TEST_F(WidgetTest, ZeroSizedParentGivesZeroPercentsNotInfinities)
{
    kiln::ui::Layout* parent = kiln::ui::Layout::create();
    // Only the width is zero, so one axis has a usable parent size and the other would divide by
    // zero.
    parent->setSize(Size(0, 100));
    Widget* child = Widget::create();
    parent->addChild(child);
    runScene({parent});
    child->setPosition(Vec2(30, 40));
    // One zero side makes both position fractions zero, including y, where 40 / 100 would have
    // been possible.
    EXPECT_EQ(child->getPositionPercent(), Vec2::ZERO);
    child->ignoreContentAdaptWithSize(false);
    child->setSize(Size(10, 10));
    // The size fractions are worked out per axis, unlike the position: x is 0 and y is 10 / 100 =
    // 0.1.
    EXPECT_EQ(child->getSizePercent(), Vec2(0.0f, 0.1f));
}

TEST_F(WidgetTest, IgnoredSizeKeepsTheRendererSizeAndRemembersTheAskedOne)
{
    Widget* widget = Widget::create();
    EXPECT_TRUE(widget->isIgnoreContentAdaptWithSize());
    widget->setSize(Size(50, 50));
    // A bare widget draws nothing, so the size it takes from its content is zero whatever was
    // asked.
    EXPECT_EQ(widget->getSize(), Size::ZERO);
    EXPECT_EQ(widget->getCustomSize(), Size(50, 50));
    // Switching the flag off applies the remembered size at once, with no second setSize call.
    widget->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(widget->getSize(), Size(50, 50));
    EXPECT_EQ(widget->getContentSize(), Size(50, 50));
}

// Counts its press-state hooks.
class Looks : public Widget {
public:
    static Looks* create() { return initAndAutorelease(new Looks()); }
    // One letter per hook call, in order, so a test can compare the whole sequence as a string.
    std::string calls;

protected:
    void onPressStateChangedToNormal() override { calls += "N"; }
    void onPressStateChangedToPressed() override { calls += "P"; }
    void onPressStateChangedToDisabled() override { calls += "D"; }
};

TEST_F(WidgetTest, BrightAndHighlightCallTheLookHooks)
{
    Looks* widget = Looks::create();
    // Drops anything recorded during creation, so that the string holds only the calls made below.
    widget->calls.clear();
    widget->setBright(false);
    widget->setHighlighted(true);
    widget->setBright(true);
    widget->setBright(true);
    widget->setHighlighted(false);
    // Dimming gives D, and highlighting while dimmed gives D again instead of P. Each
    // setBright(true) gives N, even when repeated. The final release adds nothing, because the
    // normal look is already on.
    EXPECT_EQ(widget->calls, "DDNN") << "a release after setBright(true) is already normal";
}

TEST_F(WidgetTest, CloneCopiesWidgetChildrenOnlyAndTheLayoutParameters)
{
    Widget* model = Widget::create();
    model->setName("panel");
    model->setActionTag(12);
    model->addChild(Widget::create());
    model->addChild(Widget::create());
    // A sprite is a child but not a widget, so two of the three children are expected in the copy.
    model->addChild(kiln::Sprite::create());
    LinearLayoutParameter* parameter = LinearLayoutParameter::create();
    parameter->setMargin(Margin(1, 2, 3, 4));
    model->setLayoutParameter(parameter);

    Widget* copy = model->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getChildrenCount(), 2);
    EXPECT_EQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getActionTag(), 12);
    // If the copy has no linear parameter the lookup or the cast gives null, which the next check
    // catches before it is used.
    auto* copied = dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter(LayoutParameter::Type::LINEAR));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, parameter) << "a copy, not the same parameter";
    // The fourth value given to Margin is the bottom one.
    EXPECT_EQ(copied->getMargin().bottom, 4);
}

TEST_F(WidgetTest, RelativeParameterCloneCopiesAlignAndNamesButNotPut)
{
    RelativeLayoutParameter* model = RelativeLayoutParameter::create();
    model->setAlign(RelativeLayoutParameter::RelativeAlign::LOCATION_ABOVE_RIGHTALIGN);
    model->setRelativeName("a");
    model->setRelativeToWidgetName("b");
    model->setMargin(Margin(1, 2, 3, 4));
    // Being put describes a state of this one parameter, not a setting, so the copy has to start
    // with it cleared.
    model->setPut(true);
    auto* copy = dynamic_cast<RelativeLayoutParameter*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAlign(), RelativeLayoutParameter::RelativeAlign::LOCATION_ABOVE_RIGHTALIGN);
    EXPECT_EQ(copy->getRelativeName(), "a");
    EXPECT_EQ(copy->getRelativeToWidgetName(), "b");
    EXPECT_FALSE(copy->isPut());
    EXPECT_TRUE(copy->getMargin().equals(Margin(1, 2, 3, 4)));

    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    linear->setMargin(Margin(5, 6, 7, 8));
    // Copying from the other kind of parameter takes over what both have, the margin. The
    // alignment keeps its starting value because a linear parameter has none to give.
    relative->copyProperties(linear);
    EXPECT_TRUE(relative->getMargin().equals(Margin(5, 6, 7, 8)));
    EXPECT_EQ(relative->getAlign(), RelativeLayoutParameter::RelativeAlign::NONE);
}

TEST_F(WidgetTest, SeekingAnActionTagSearchesWidgetsDepthFirst)
{
    Widget* root = Widget::create();
    Widget* a = Widget::create();
    Widget* deep = Widget::create();
    deep->setActionTag(5);
    a->addChild(deep);
    Node* plain = Node::create();
    Widget* hidden = Widget::create();
    hidden->setActionTag(6);
    // Tag 6 can be reached only through a node that is not a widget, and the search does not go
    // through such nodes.
    plain->addChild(hidden);
    root->addChild(a);
    root->addChild(plain);
    EXPECT_EQ(kiln::ui::Helper::seekActionWidgetByActionTag(root, 5), deep);
    EXPECT_EQ(kiln::ui::Helper::seekActionWidgetByActionTag(root, 6), nullptr) << "behind a plain node";
    // A null root is allowed and finds nothing, so callers need no check of their own.
    EXPECT_EQ(kiln::ui::Helper::seekActionWidgetByActionTag(nullptr, 5), nullptr);
}

} // namespace
