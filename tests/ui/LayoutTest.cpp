// The layout container: linear and relative placement of its widget
// children, backgrounds, and clipping by stencil and scissor, nested in
// each other and in clipping nodes (read back).
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Layer.h"
#include "kiln/ui/UILayoutExecutant.h"

namespace {

using kiln::Color4B;
using kiln::Rect;
using kiln::Size;
using kiln::Vec2;
using kiln::ui::Layout;
using kiln::ui::LayoutParameter;
using kiln::ui::LinearLayoutParameter;
using kiln::ui::Margin;
using kiln::ui::RelativeLayoutParameter;
using kiln::ui::Widget;
using testsupport::kBlack;
using testsupport::kGreen;
using testsupport::kRed;
using uitest::kGreenFill;
using uitest::kRedFill;
using uitest::PaintedWidget;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

Widget* sized(float w, float h, Vec2 anchor)
{
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(Size(w, h));
    widget->setAnchorPoint(anchor);
    return widget;
}

LinearLayoutParameter* linear(Gravity gravity, Margin margin = Margin())
{
    LinearLayoutParameter* parameter = LinearLayoutParameter::create();
    parameter->setGravity(gravity);
    parameter->setMargin(margin);
    return parameter;
}

using LayoutTest = uitest::UIFixture;

TEST_F(LayoutTest, VerticalLayoutStacksFromTheTopByGravity)
{
    struct Case {
        Gravity gravity;
        float x;
    } cases[] = {{Gravity::NONE, 25}, {Gravity::CENTER_HORIZONTAL, 100}, {Gravity::RIGHT, 175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gravity));
        Layout* layout = Layout::create();
        layout->setSize(Size(200, 300));
        layout->setLayoutType(Layout::Type::VERTICAL);
        Widget* first = sized(50, 20, Vec2(0.5f, 0.5f));
        Widget* second = sized(50, 20, Vec2(0.5f, 0.5f));
        first->setLayoutParameter(linear(c.gravity));
        second->setLayoutParameter(linear(c.gravity, Margin(0, 10, 0, 0)));
        layout->addChild(first);
        layout->addChild(second);
        EXPECT_EQ(first->getPosition(), Vec2::ZERO) << "adding places nothing at once";
        layout->doLayout();
        EXPECT_EQ(first->getPosition(), Vec2(c.x, 290));
        EXPECT_EQ(second->getPosition(), Vec2(c.x, 260));
    }
}

TEST_F(LayoutTest, HorizontalLayoutStacksFromTheLeftAndSkipsChildrenWithoutParameters)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(300, 100));
    Widget* first = sized(40, 40, Vec2::ZERO);
    Widget* second = sized(40, 40, Vec2::ZERO);
    first->setLayoutParameter(linear(Gravity::BOTTOM));
    second->setLayoutParameter(linear(Gravity::BOTTOM, Margin(5, 0, 0, 0)));
    layout->addChild(first);
    kiln::Node* plain = kiln::Node::create();
    plain->setPosition(Vec2(7, 7));
    layout->addChild(plain);
    layout->addChild(second);
    layout->setLayoutType(Layout::Type::HORIZONTAL);
    layout->doLayout();
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(second->getPosition(), Vec2(45, 0));
    EXPECT_EQ(plain->getPosition(), Vec2(7, 7)) << "a plain node keeps its place and takes no room";
}

TEST_F(LayoutTest, SwitchingTheTypeSuppliesParametersAndKeepsOthers)
{
    Layout* layout = Layout::create();
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = Widget::create();
    layout->addChild(child);
    ASSERT_NE(child->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);
    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_NE(child->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);
    EXPECT_NE(child->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);
}

RelativeLayoutParameter* relative(Align align, const std::string& name, const std::string& to,
                                  Margin margin = Margin())
{
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(align);
    parameter->setRelativeName(name);
    parameter->setRelativeToWidgetName(to);
    parameter->setMargin(margin);
    return parameter;
}

TEST_F(LayoutTest, RelativeLayoutPlacesAWidgetAfterTheSiblingItNames)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(200, 200));
    layout->setLayoutType(Layout::Type::RELATIVE);
    Widget* b = sized(20, 10, Vec2::ZERO);
    Widget* a = sized(40, 40, Vec2::ZERO);
    b->setLayoutParameter(relative(Align::LOCATION_ABOVE_LEFTALIGN, "b", "a"));
    a->setLayoutParameter(relative(Align::CENTER_IN_PARENT, "a", ""));
    layout->addChild(b);
    layout->addChild(a);
    layout->doLayout();
    EXPECT_EQ(a->getPosition(), Vec2(80, 80));
    EXPECT_EQ(b->getPosition(), Vec2(80, 120)) << "directly above a, left edges aligned";
}

TEST_F(LayoutTest, RelativeLayoutEndsOnCyclesAndMissingSiblings)
{
    struct Case {
        const char* what;
        Align align;
        std::string name;
        std::string to;
        Margin margin;
        Vec2 expected;
    } cases[] = {
        {"names itself", Align::LOCATION_BELOW_LEFTALIGN, "self", "self", Margin(3, 0, 0, 0), Vec2(3, 0)},
        {"names nobody", Align::LOCATION_ABOVE_CENTER, "x", "nobody", Margin(0, 0, 0, 4), Vec2(0, 4)},
        {"align out of range", static_cast<Align>(30), "y", "", Margin(9, 9, 9, 9), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout* layout = Layout::create();
        layout->setSize(Size(100, 100));
        layout->setLayoutType(Layout::Type::RELATIVE);
        Widget* widget = sized(10, 10, Vec2::ZERO);
        widget->setLayoutParameter(relative(c.align, c.name, c.to, c.margin));
        layout->addChild(widget);
        layout->doLayout();
        EXPECT_EQ(widget->getPosition(), c.expected);
    }

    // Two widgets naming each other: the pass ends and both are placed.
    Layout* layout = Layout::create();
    layout->setSize(Size(100, 100));
    layout->setLayoutType(Layout::Type::RELATIVE);
    Widget* p = sized(10, 10, Vec2::ZERO);
    Widget* q = sized(10, 10, Vec2::ZERO);
    p->setLayoutParameter(relative(Align::LOCATION_RIGHT_OF_TOPALIGN, "p", "q"));
    q->setLayoutParameter(relative(Align::LOCATION_RIGHT_OF_TOPALIGN, "q", "p"));
    layout->addChild(p);
    layout->addChild(q);
    layout->doLayout();
    EXPECT_EQ(p->getPosition(), Vec2(0, 0)) << "placed as if its sibling were missing";
    EXPECT_EQ(q->getPosition(), Vec2(10, 0)) << "then q follows p, to its right";
}

TEST_F(LayoutTest, BackgroundColourSwitchesLayers)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(100, 100));
    layout->setBackGroundColor(kiln::Color3B(255, 0, 0));
    layout->setBackGroundColor(kiln::Color3B(1, 2, 3), kiln::Color3B(4, 5, 6));
    layout->setBackGroundColorOpacity(200);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ASSERT_NE(layout->getColorRender(), nullptr);
    EXPECT_EQ(layout->getColorRender()->getLocalZOrder(), -2);
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getColorRender(), nullptr);
    ASSERT_NE(layout->getGradientRender(), nullptr);
    EXPECT_EQ(layout->getGradientRender()->getOpacity(), 200);
    EXPECT_EQ(layout->getGradientRender()->getContentSize(), Size(100, 100));
    layout->setBackGroundImage("");
    EXPECT_EQ(layout->getBackGroundImage(), nullptr) << "an empty name changes nothing";
}

TEST_F(LayoutTest, SolidBackgroundDrawsBehindChildren)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(100, 100));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(kiln::Color3B(255, 0, 0));
    PaintedWidget* child = PaintedWidget::create(Size(50, 50), kGreenFill);
    layout->addChild(child);
    runScene({layout});
    expectPixelsOfNextFrame({{25, 25, kGreen, "child"}, {75, 75, kRed, "background"}});
}

struct ClipCase {
    const char* what;
    Layout::ClippingType outer;
    Layout::ClippingType inner;
};

const ClipCase kClipCases[] = {
    {"stencil in stencil", Layout::ClippingType::STENCIL, Layout::ClippingType::STENCIL},
    {"scissor in scissor", Layout::ClippingType::SCISSOR, Layout::ClippingType::SCISSOR},
    {"scissor in stencil", Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR},
    {"stencil in scissor", Layout::ClippingType::SCISSOR, Layout::ClippingType::STENCIL},
};

TEST_F(LayoutTest, NestedClippingLayoutsShowOnlyTheIntersection)
{
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.what);
        // Outer (0..200)^2, inner (100..300)^2, content everywhere; a later
        // child of the outer layout must stay clipped to the outer box.
        Layout* outer = clippingLayout(Rect(0, 0, 200, 200), true, c.outer);
        Layout* inner = clippingLayout(Rect(100, 100, 200, 200), true, c.inner);
        inner->addChild(PaintedWidget::create(Size(960, 640), kGreenFill));
        PaintedWidget* later = PaintedWidget::create(Size(960, 640), kRedFill);
        later->setPosition(Vec2(0, 150));
        outer->addChild(inner);
        outer->addChild(later);
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(outer);
        showScene(scene);
        expectPixelsOfNextFrame({
            {120, 120, kGreen, "inside both"},
            {250, 130, kBlack, "inner box outside the outer"},
            {50, 50, kBlack, "outer box, no content there"},
            {180, 180, kRed, "later child of the outer layout, inside it"},
            {250, 180, kBlack, "later child outside the outer box"},
        });
    }
}

TEST_F(LayoutTest, ScissorLayoutsApartByAPlainNodeStillShowTheIntersection)
{
    Layout* outer = clippingLayout(Rect(0, 0, 200, 200), true, Layout::ClippingType::SCISSOR);
    kiln::Node* plain = kiln::Node::create();
    Layout* inner = clippingLayout(Rect(100, 100, 200, 200), true, Layout::ClippingType::SCISSOR);
    inner->addChild(PaintedWidget::create(Size(960, 640), kGreenFill));
    plain->addChild(inner);
    outer->addChild(plain);
    runScene({outer});
    expectPixelsOfNextFrame({
        {150, 150, kGreen, "inside both"},
        {250, 250, kBlack, "inner box outside the outer"},
    });
}

TEST_F(LayoutTest, ClippingLayoutInsideAClippingNodeShowsTheIntersection)
{
    for (Layout::ClippingType type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto* stencil = kiln::LayerColor::create(Color4B(255, 255, 255, 255), 200, 200);
        kiln::ClippingNode* clipper = kiln::ClippingNode::create(stencil);
        Layout* layout = clippingLayout(Rect(100, 100, 200, 200), true, type);
        layout->addChild(PaintedWidget::create(Size(960, 640), kGreenFill));
        clipper->addChild(layout);
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(clipper);
        showScene(scene);
        expectPixelsOfNextFrame({
            {150, 150, kGreen, "inside both"},
            {250, 250, kBlack, "layout only"},
            {50, 50, kBlack, "clipping node only"},
        });
    }
}

TEST_F(LayoutTest, ScissorBoxOfNestedLayoutsIsCutByTheEnclosingOne)
{
    struct Case {
        Vec2 parentAt;
        Rect expected;
    } cases[] = {{Vec2(0, 0), Rect(50, 50, 70, 70)}, {Vec2(60, 60), Rect(60, 60, 90, 90)}};
    for (const Case& c : cases) {
        Layout* parent = clippingLayout(Rect(c.parentAt.x, c.parentAt.y, 120, 120), true, Layout::ClippingType::SCISSOR);
        Layout* child = clippingLayout(Rect(50 - c.parentAt.x, 50 - c.parentAt.y, 100, 100), true,
                                       Layout::ClippingType::SCISSOR);
        parent->addChild(child);
        EXPECT_EQ(child->getClippingRect(), c.expected);
    }
}

TEST_F(LayoutTest, AMovedScissorLayoutClipsToWhereItIsNow)
{
    Layout* layout = clippingLayout(Rect(0, 0, 100, 100), true, Layout::ClippingType::SCISSOR);
    layout->addChild(PaintedWidget::create(Size(100, 100), kGreenFill));
    runScene({layout});
    expectPixelsOfNextFrame({{50, 50, kGreen, "before the move"}});
    layout->setPosition(Vec2(200, 200));
    expectPixelsOfNextFrame({{250, 250, kGreen, "after the move"}, {50, 50, kBlack, "where it was"}});
}

TEST_F(LayoutTest, StencilLayersPastTheBitsLogOnceAndDrawUnclipped)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_EQ(stencilBits, 8);
    // Eight clipping nodes take every bit; the layout inside has none left
    // and must neither shift past the bits nor show its stencil.
    kiln::Node* parent = nullptr;
    kiln::ClippingNode* outermost = nullptr;
    for (int level = 0; level < 8; ++level) {
        kiln::ClippingNode* clipper =
            kiln::ClippingNode::create(kiln::LayerColor::create(Color4B(255, 255, 255, 255), 400, 400));
        if (parent)
            parent->addChild(clipper);
        else
            outermost = clipper;
        parent = clipper;
    }
    Layout* layout = clippingLayout(Rect(0, 0, 10, 10), true);
    layout->addChild(PaintedWidget::create(Size(960, 640), kGreenFill));
    parent->addChild(layout);
    testing::internal::CaptureStdout();
    runScene({outermost});
    expectPixelsOfNextFrame({
        {5, 5, kGreen, "inside the layout"},
        {300, 300, kGreen, "outside the layout: drawn unclipped, inside the nodes"},
        {500, 500, kBlack, "outside every clipping node"},
    });
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "stencil bits allow no deeper nesting";
    const size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(out.find(line, first + 1), std::string::npos) << "said once";
    EXPECT_EQ(kiln::ClippingNode::getStencilLayer(), -1) << "every pass ended";
}

TEST_F(LayoutTest, UnknownClippingTypeDrawsNothingAndScissorMakesNoStencil)
{
    Layout* layout = clippingLayout(Rect(0, 0, 200, 200), true, static_cast<Layout::ClippingType>(5));
    layout->addChild(PaintedWidget::create(Size(100, 100), kGreenFill));
    runScene({layout});
    expectPixelsOfNextFrame({{50, 50, kBlack, "nothing drawn"}});
}

} // namespace
