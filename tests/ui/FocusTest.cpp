// Directional focus between widgets of linear layouts: moves, skipped
// widgets, looping, edges, hand-over to children, focus events, and
// searches that must end on trees that send them round in circles.
#include <gtest/gtest.h>

#include <vector>

#include "UIFixture.h"

namespace {

using kiln::Size;
using kiln::Vec2;
using kiln::ui::Layout;
using kiln::ui::Widget;
using Dir = Widget::FocusDirection;

Widget* focusable(float w, float h)
{
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(Size(w, h));
    return widget;
}

class FocusTest : public uitest::UIFixture {
protected:
    // A vertical layout of three widgets, the first focused.
    void SetUp() override
    {
        UIFixture::SetUp();
        _layout = Layout::create();
        _layout->setSize(Size(100, 300));
        _layout->setLayoutType(Layout::Type::VERTICAL);
        for (Widget*& widget : _widgets) {
            widget = focusable(100, 100);
            _layout->addChild(widget);
        }
        _layout->retain();
        _widgets[0]->requestFocus();
        ASSERT_TRUE(_widgets[0]->isFocused());
    }
    void TearDown() override
    {
        _layout->release();
        UIFixture::TearDown();
    }

    Widget* next(Widget* from, Dir direction) { return from->findNextFocusedWidget(direction, from); }

    Layout* _layout = nullptr;
    Widget* _widgets[3] = {};
};

TEST_F(FocusTest, DownAndUpMoveAlongAVerticalLayout)
{
    EXPECT_EQ(next(_widgets[0], Dir::DOWN), _widgets[1]);
    EXPECT_TRUE(_widgets[1]->isFocused());
    EXPECT_FALSE(_widgets[0]->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(true), _widgets[1]);
    EXPECT_EQ(next(_widgets[1], Dir::UP), _widgets[0]);
}

TEST_F(FocusTest, WidgetsThatCannotTakeFocusAreSkipped)
{
    _widgets[1]->setFocusEnabled(false);
    EXPECT_EQ(next(_widgets[0], Dir::DOWN), _widgets[2]);
}

TEST_F(FocusTest, TheLastWidgetStaysUnlessTheLayoutLoops)
{
    next(_widgets[0], Dir::DOWN);
    next(_widgets[1], Dir::DOWN);
    EXPECT_EQ(next(_widgets[2], Dir::DOWN), _widgets[2]);
    _layout->setLoopFocus(true);
    EXPECT_EQ(next(_widgets[2], Dir::DOWN), _widgets[0]);
}

TEST_F(FocusTest, SidewaysInAVerticalLayoutWithoutLayoutParentStays)
{
    EXPECT_EQ(next(_widgets[0], Dir::LEFT), _widgets[0]);
    EXPECT_TRUE(_widgets[0]->isFocused());
}

TEST_F(FocusTest, EachMoveTellsTheGainingWidgetOnceWithBothWidgets)
{
    std::vector<std::pair<Widget*, Widget*>> changes;
    for (Widget* widget : _widgets) {
        auto original = widget->onFocusChanged;
        widget->onFocusChanged = [&changes, widget, original](Widget* lost, Widget* gained) {
            if (gained == widget)
                changes.emplace_back(lost, gained);
            original(lost, gained);
        };
    }
    next(_widgets[0], Dir::DOWN);
    next(_widgets[1], Dir::DOWN);
    next(_widgets[2], Dir::DOWN);
    ASSERT_EQ(changes.size(), 2u) << "the last move changes nothing and tells nobody";
    EXPECT_EQ(changes[0], std::make_pair(_widgets[0], _widgets[1]));
    EXPECT_EQ(changes[1], std::make_pair(_widgets[1], _widgets[2]));
}

TEST_F(FocusTest, AnOverrideAnswerWinsForAPlainWidget)
{
    Widget* elsewhere = focusable(10, 10);
    _widgets[0]->onNextFocusedWidget = [&](Dir) { return elsewhere; };
    EXPECT_EQ(next(_widgets[0], Dir::DOWN), elsewhere);
    EXPECT_TRUE(elsewhere->isFocused());
}

TEST_F(FocusTest, SearchesEndWhenNoChildCanTakeFocus)
{
    // Non-widget children first and every widget refusing focus: the walk
    // comes back to widgets already tried and must stop.
    Layout* layout = Layout::create();
    layout->setLayoutType(Layout::Type::VERTICAL);
    layout->setLoopFocus(true);
    layout->addChild(kiln::Node::create());
    layout->addChild(kiln::Node::create());
    Widget* a = focusable(10, 10);
    Widget* b = focusable(10, 10);
    Widget* c = focusable(10, 10);
    layout->addChild(a);
    layout->addChild(b);
    layout->addChild(c);
    b->requestFocus();
    a->setFocusEnabled(false);
    c->setFocusEnabled(false);
    for (Dir direction : {Dir::UP, Dir::DOWN}) {
        Widget* answer = b->findNextFocusedWidget(direction, b);
        EXPECT_EQ(answer, b);
    }
    // Nested layouts that refuse focus and hand it on to each other.
    Layout* outer = Layout::create();
    outer->setLayoutType(Layout::Type::HORIZONTAL);
    outer->setLoopFocus(true);
    Layout* inner = Layout::create();
    inner->setLayoutType(Layout::Type::HORIZONTAL);
    inner->setLoopFocus(true);
    outer->addChild(inner);
    inner->requestFocus();
    Widget* found = inner->findNextFocusedWidget(Dir::RIGHT, inner);
    EXPECT_NE(found, nullptr);
}

TEST_F(FocusTest, AFocusedLayoutHandsFocusToAChild)
{
    Layout* outer = Layout::create();
    outer->setSize(Size(400, 300));
    outer->setLayoutType(Layout::Type::HORIZONTAL);
    outer->addChild(_layout);
    _layout->doLayout();
    _widgets[2]->requestFocus();
    _layout->requestFocus();
    Widget* found = _layout->findNextFocusedWidget(Dir::RIGHT, _layout);
    EXPECT_EQ(found, _widgets[2]) << "the child nearest to the last focused widget";
    outer->removeChild(_layout);
}

} // namespace
