// Scroll, list and page views driven with touches through the GL view:
// dragging, taking a drag over from a child widget, clipping when nested
// (read back), list sizing and item selection, page turns and removing
// pages.
#include <gtest/gtest.h>

#include <vector>

#include "UIFixture.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Layer.h"
#include "kiln/ui/UIListView.h"
#include "kiln/ui/UIPageView.h"
#include "kiln/ui/UIScrollView.h"

namespace {

using kiln::Color4B;
using kiln::Rect;
using kiln::Size;
using kiln::Vec2;
using kiln::ui::Layout;
using kiln::ui::LayoutParameter;
using kiln::ui::LinearLayoutParameter;
using kiln::ui::ListView;
using kiln::ui::PageView;
using kiln::ui::ScrollView;
using kiln::ui::Widget;
using testsupport::kBlack;
using testsupport::kGreen;
using uitest::kGreenFill;
using uitest::PaintedWidget;

using ScrollingTest = uitest::UIFixture;

// Sets the view's size before the inner size, because the view raises an inner size smaller than
// itself to its own size.
ScrollView* scrollView(const Rect& box, const Size& inner)
{
    ScrollView* view = ScrollView::create();
    view->setSize(box.size);
    view->setPosition(box.origin);
    view->setInnerContainerSize(inner);
    return view;
}

TEST_F(ScrollingTest, TheInnerContainerStartsAtTheTopAndIsNeverSmallerThanTheView)
{
    // The asked width of 100 is raised to the view's 200, while the height of 600 stays. The
    // container's y is then 200 - 600 = -400, which puts its top edge on the view's top edge.
    ScrollView* view = scrollView(Rect(0, 0, 200, 200), Size(100, 600));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 600));
    EXPECT_EQ(view->getInnerContainer()->getPosition(), Vec2(0, -400));
}

TEST_F(ScrollingTest, ADragScrollsAndADragFromAChildTakesOverPastFivePoints)
{
    ScrollView* view = scrollView(Rect(0, 0, 200, 200), Size(200, 600));
    PaintedWidget* child = PaintedWidget::create(Size(100, 100), kGreenFill);
    // The container sits at y -400, so 450 inside it is 50 in the window and the press at (100,
    // 100) lands on the child.
    child->setPosition(Vec2(50, 450)); // window (50..150, 50..150)
    child->record();
    view->addChild(child);
    runScene({view});
    Layout* inner = view->getInnerContainer();

    begin(Vec2(100, 100));
    EXPECT_TRUE(child->isHighlighted());
    // Four points from the press, so the view leaves the touch to the child and the container
    // stays put.
    move(Vec2(100, 104));
    EXPECT_TRUE(child->isHighlighted()) << "within five points the child keeps its press";
    EXPECT_EQ(inner->getPosition(), Vec2(0, -400));
    // Ten points from the press is past the limit. The view takes the touch and moves the
    // container from -400 to -390, not only by the six points since the last move.
    move(Vec2(100, 110));
    EXPECT_FALSE(child->isHighlighted());
    EXPECT_EQ(inner->getPosition(), Vec2(0, -390)) << "the whole distance from the press";
    // The child lost its press when the view took over, so its last event is a cancel even though
    // the finger lifts inside its box.
    end(Vec2(100, 110));
    EXPECT_EQ(child->events.back(), "CANCELED");

    // Dragging down past the top stops at the edge without bouncing.
    view->setInertiaScrollEnabled(false);
    // x 180 is right of the child, which covers x 50..150, so this press lands on the view itself
    // and no takeover is involved.
    begin(Vec2(180, 20));
    // These ten points bring the container from -390 back to -400. The next move asks for 510
    // more, and all of that has to be held at the edge.
    move(Vec2(180, 10));
    move(Vec2(180, -500));
    end(Vec2(180, -500));
    EXPECT_EQ(inner->getPosition(), Vec2(0, -400));
}

TEST_F(ScrollingTest, PulledPastTheTopWithBouncingItStopsAThirdInAndSpringsBack)
{
    // A view 300 high over a container 900 high gives a start at y -600, with the container's top
    // boundary at 300.
    ScrollView* view = scrollView(Rect(0, 0, 200, 300), Size(200, 900));
    view->setBounceEnabled(true);
    runScene({view});
    Layout* inner = view->getInnerContainer();
    ASSERT_EQ(inner->getPosition(), Vec2(0, -600));

    begin(Vec2(100, 250));
    // The two moves pull down 250 points in total, which would leave the top boundary at 50. It is
    // held at 300 - 300 / 3 = 200.
    move(Vec2(100, 200));
    move(Vec2(100, 0));
    EXPECT_FLOAT_EQ(inner->getTopBoundary(), 200.0f) << "its top a third of the view inside";
    // The release starts the spring back, so the bouncing flag has to be read before the next
    // frame moves the container.
    end(Vec2(100, 0));
    ASSERT_TRUE(view->isBouncing());
    // Enough frames for the 0.2 s spring to finish, after which the top boundary must be exactly
    // on the view's top again.
    for (int i = 0; i < 14; ++i)
        frame();
    EXPECT_FALSE(view->isBouncing()) << "back after about 0.2 s";
    EXPECT_FLOAT_EQ(inner->getTopBoundary(), 300.0f);
}

TEST_F(ScrollingTest, AFlickGlidesOnNoFasterThanAThousandPointsASecond)
{
    // The container can travel 3000 - 300 = 2700 points and the two drags use only 130 of them, so
    // the glide has plenty of room before the far edge.
    ScrollView* view = scrollView(Rect(0, 0, 200, 300), Size(200, 3000));
    runScene({view});
    Layout* inner = view->getInnerContainer();
    // No frame runs between press and release, so hardly any time passes for this touch and it
    // counts as too short, although it moved 30 points.
    begin(Vec2(100, 100));
    move(Vec2(100, 130));
    end(Vec2(100, 130));
    EXPECT_FALSE(view->isAutoScrolling()) << "a press shorter than 0.016 s does not glide";

    begin(Vec2(100, 100));
    // Lets 0.02 s pass while the finger is down, just over the 0.016 s a press needs before its
    // release can glide.
    frame(0.02);
    // 100 points in 0.02 s is 5000 points a second, well above the limit, so the step measured
    // below tests the cap and not the finger's own speed.
    move(Vec2(100, 200));
    end(Vec2(100, 200));
    ASSERT_TRUE(view->isAutoScrolling());
    const float before = inner->getPosition().y;
    // At the cap of 1000 points a second a frame of 0.01 s moves the container at most 10 points.
    // The drag went up, so the step is positive.
    frame(0.01);
    const float step = inner->getPosition().y - before;
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, 10.0f) << "at most 1000 points a second";
    for (int i = 0; i < 90; ++i)
        frame();
    EXPECT_FALSE(view->isAutoScrolling()) << "slowed to a stop";
}

TEST_F(ScrollingTest, NestedScrollViewsClipToTheIntersectionAlsoInsideAClippingNode)
{
    // Builds the same tree for both cases. The second run adds a clip from a node that is not a
    // widget, and the views' own clipping has to combine with it instead of replacing it.
    for (bool inClippingNode : {false, true}) {
        SCOPED_TRACE(inClippingNode ? "inside a clipping node" : "on their own");
        ScrollView* outer = scrollView(Rect(0, 0, 200, 200), Size(200, 200));
        // The inner view covers 100..300 on both axes and the outer one 0..200, so the inner
        // content may show only in 100..200.
        ScrollView* inner = scrollView(Rect(100, 100, 200, 200), Size(200, 200));
        inner->addChild(PaintedWidget::create(Size(200, 200), kGreenFill));
        // Ends at 90, short of the inner view's corner at 100, so a green pixel at (40, 40) can
        // come only from the outer view's content.
        PaintedWidget* outerContent = PaintedWidget::create(Size(90, 90), kGreenFill);
        outer->addChild(outerContent);
        outer->addChild(inner);
        kiln::Scene* scene = kiln::Scene::create();
        if (inClippingNode) {
            // The stencil is 150 wide. With it, x 170 is cut although both views contain that
            // point, which is why the last pixel below depends on the case.
            kiln::ClippingNode* clipper =
                kiln::ClippingNode::create(kiln::LayerColor::create(Color4B(255, 255, 255, 255), 150, 640));
            clipper->addChild(outer);
            scene->addChild(clipper);
        } else {
            scene->addChild(outer);
        }
        showScene(scene);
        expectPixelsOfNextFrame({
            {120, 120, kGreen, "inside every box"},
            {250, 150, kBlack, "inner view outside the outer one"},
            {150, 250, kBlack, "above the outer view"},
            {40, 40, kGreen, "the outer view's own content"},
            {170, 120, inClippingNode ? kBlack : kGreen, "right of the clipping node"},
        });
    }
}

// Makes a list item of fixed width, so the sizes expected in the list tests follow from the
// heights and margins alone.
Layout* item(float height)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(100, height));
    return layout;
}

TEST_F(ScrollingTest, ListViewSizesItselfFromItsItemsAndMargins)
{
    ListView* list = ListView::create();
    list->setSize(Size(100, 100));
    list->setItemsMargin(10);
    Layout* items[] = {item(40), item(50), item(60)};
    for (Layout* entry : items)
        list->pushBackCustomItem(entry);
    runScene({list});
    // 40 + 10 + 50 + 10 + 60 = 170. The margin counts between items, not before the first or after
    // the last.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 170));
    // Reads an item's top margin. The result of the lookup is used unchecked, so the item must
    // already hold a linear parameter.
    auto margin = [](Widget* widget) {
        return static_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR))
            ->getMargin()
            .top;
    };
    EXPECT_EQ(margin(items[0]), 0);
    EXPECT_EQ(margin(items[1]), 10);
    EXPECT_EQ(margin(items[2]), 10);

    ListView* empty = ListView::create();
    empty->setSize(Size(100, 100));
    empty->setItemsMargin(25);
    // Lays the list out directly, without a scene or a frame. With no items the margin of 25 adds
    // nothing and the container keeps the view's size.
    empty->refreshView();
    EXPECT_EQ(empty->getInnerContainerSize(), Size(100, 100));

    list->setDirection(ScrollView::Direction::BOTH);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL) << "a list is never two-way";
}

TEST_F(ScrollingTest, RemovedItemsLeaveTheListAndItsSize)
{
    ListView* list = ListView::create();
    list->setSize(Size(100, 100));
    list->setItemsMargin(10);
    Layout* items[] = {item(40), item(50), item(60)};
    for (Layout* entry : items)
        list->pushBackCustomItem(entry);
    runScene({list});
    // The item is removed through the list, although it lives in the inner container. The list
    // must drop it from its own items as well.
    list->removeChild(items[1]);
    frame();
    EXPECT_EQ(list->getItems().size(), 2u);
    // A margin left behind by the removed item would make this 120.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 110)) << "40 + 10 + 60";
    // The last item moves up from index 2 to 1.
    EXPECT_EQ(list->getIndex(items[2]), 1);
    list->removeAllItems();
    frame();
    EXPECT_TRUE(list->getItems().empty());
    // With nothing left the container falls back to the view's size, not to zero.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 100));
}

TEST_F(ScrollingTest, PressingAWidgetInsideAnItemReportsTheItemIndex)
{
    ListView* list = ListView::create();
    list->setSize(Size(100, 200));
    list->setItemsMargin(10);
    // The items need 170 of the 200 points and are laid out from the top: 160..200, then 100..150,
    // then 30..90.
    Layout* items[] = {item(40), item(50), item(60)};
    PaintedWidget* button = PaintedWidget::create(Size(20, 20), kGreenFill);
    button->setPosition(Vec2(40, 20)); // in the third item
    items[2]->addChild(button);
    for (Layout* entry : items)
        list->pushBackCustomItem(entry);
    std::vector<std::pair<ListView::EventType, ssize_t>> events;
    // The listener reads the selected index while the event is being delivered, so the index has
    // to be set before the list reports.
    list->addEventListener([&](kiln::Ref*, ListView::EventType type) {
        events.emplace_back(type, list->getCurSelectedIndex());
    });
    runScene({list});
    // The third item spans y 30..90 of the window; the button (40..60, 50..70).
    begin(Vec2(50, 60));
    // A move of one point each way stays within the five-point limit, so the list does not turn
    // the press into a scroll.
    move(Vec2(51, 61));
    end(Vec2(51, 61));
    // Stops the test here if the count is wrong, because the two entries are indexed below.
    ASSERT_EQ(events.size(), 2u) << "moving reports nothing";
    EXPECT_EQ(events[0], std::make_pair(ListView::EventType::ON_SELECTED_ITEM_START, ssize_t{2}));
    EXPECT_EQ(events[1], std::make_pair(ListView::EventType::ON_SELECTED_ITEM_END, ssize_t{2}));
}

TEST_F(ScrollingTest, ContainersCloneWithTheirSettingsAndContent)
{
    ScrollView* view = scrollView(Rect(0, 0, 200, 200), Size(200, 800));
    view->setDirection(ScrollView::Direction::BOTH);
    view->setBounceEnabled(true);
    view->addChild(Widget::create());
    // The cast checks that the copy is a real scroll view and not just a plain widget.
    auto* viewCopy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_NE(viewCopy, nullptr);
    EXPECT_EQ(viewCopy->getInnerContainerSize(), Size(200, 800));
    EXPECT_EQ(viewCopy->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_TRUE(viewCopy->isBounceEnabled());
    // Clipping was not switched on above, so this checks a setting that a scroll view has by
    // itself.
    EXPECT_TRUE(viewCopy->isClippingEnabled());
    EXPECT_EQ(viewCopy->getChildrenCount(), 1) << "content goes into the inner container";

    ListView* list = ListView::create();
    list->setItemsMargin(7);
    list->pushBackCustomItem(item(40));
    list->pushBackCustomItem(item(50));
    auto* listCopy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(listCopy, nullptr);
    EXPECT_EQ(listCopy->getItems().size(), 2u);
    EXPECT_EQ(listCopy->getItemsMargin(), 7);
    // The copy holds its own items. Sharing them would put one node under two parents.
    EXPECT_NE(listCopy->getItems()[0], list->getItems()[0]);

    Layout* panel = Layout::create();
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setClippingType(Layout::ClippingType::SCISSOR);
    panel->setClippingEnabled(true);
    panel->setLayoutType(Layout::Type::HORIZONTAL);
    auto* panelCopy = dynamic_cast<Layout*>(panel->clone());
    ASSERT_NE(panelCopy, nullptr);
    // The solid background needs a node that draws it, so the copy must have made one and not only
    // taken over the type.
    EXPECT_NE(panelCopy->getColorRender(), nullptr);
    EXPECT_EQ(panelCopy->getClippingType(), Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(panelCopy->isClippingEnabled());
    EXPECT_EQ(panelCopy->getLayoutType(), Layout::Type::HORIZONTAL);
}

class PageViewTest : public uitest::UIFixture {
protected:
    // The pages are made 10 x 10, so a page of 320 x 200 can have got its size only from the view.
    // The listener is added last, and turning events sent while pages are added are not counted.
    PageView* makePages(int count)
    {
        PageView* view = PageView::create();
        view->setSize(Size(320, 200));
        for (int i = 0; i < count; ++i) {
            Layout* page = Layout::create();
            page->setSize(Size(10, 10));
            view->addPage(page);
        }
        view->addEventListener([this](kiln::Ref*, PageView::EventType) { ++_turns; });
        return view;
    }
    // Runs enough frames for a page turn to finish, so positions and the event count can be
    // checked at rest.
    void settle()
    {
        for (int i = 0; i < 30; ++i)
            frame();
    }
    // Turning events of whatever type since the listener was added. It is not reset within a test,
    // so expected values add up.
    int _turns = 0;
};

TEST_F(PageViewTest, ADragPastHalfTurnsThePageWithOneTurningEvent)
{
    PageView* view = makePages(3);
    EXPECT_EQ(view->getPage(0)->getSize(), Size(320, 200)) << "pages take the view's size";
    runScene({view});

    begin(Vec2(300, 100));
    // 170 points to the left, just over half of the 320-point width (160), so the release turns
    // the page.
    move(Vec2(130, 100));
    EXPECT_EQ(view->getPage(0)->getPosition().x, -170);
    end(Vec2(130, 100));
    // The index changes at the release, while the pages are still sliding into place.
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_TRUE(view->isAutoScrolling());
    settle();
    EXPECT_EQ(_turns, 1);
    EXPECT_FLOAT_EQ(view->getPage(1)->getPosition().x, 0);

    // Not past half: back to the same page, one more event.
    begin(Vec2(300, 100));
    // 150 points is under the 160 needed. Sliding back to the same page still sends an event, so
    // the count goes from 1 to 2.
    move(Vec2(150, 100));
    end(Vec2(150, 100));
    settle();
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(_turns, 2);
    EXPECT_FLOAT_EQ(view->getPage(1)->getPosition().x, 0);

    // The first page never moves right of the left edge.
    view->scrollToPage(0);
    settle();
    begin(Vec2(100, 100));
    // Pulls the first page 200 points to the right, where there is no page to show.
    move(Vec2(300, 100));
    EXPECT_FLOAT_EQ(view->getPage(0)->getPosition().x, 0);
    end(Vec2(300, 100));
    view->scrollToPage(3);
    EXPECT_EQ(view->getCurPageIndex(), 0) << "no page 3 of three";
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexAndTheBoundaryPagesValid)
{
    PageView* view = makePages(3);
    runScene({view});
    view->scrollToPage(2);
    settle();
    ASSERT_EQ(view->getCurPageIndex(), 2);

    // Removes the page being shown. The index must step back to 1 and the remaining page must be
    // in place at once, as no frame runs before the checks.
    view->removeChild(view->getPage(2));
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(view->getPages().size(), 2u);
    EXPECT_FLOAT_EQ(view->getPage(1)->getPosition().x, 0) << "the last page left is shown";
    begin(Vec2(300, 100));
    // 200 points would be enough to turn to a next page. Index 1 is now the last, so the view must
    // stay there.
    move(Vec2(100, 100));
    end(Vec2(100, 100));
    settle();
    EXPECT_EQ(view->getCurPageIndex(), 1);

    // This page lies before the current one. The shown page remains, but its index falls from 1 to
    // 0.
    view->removeChild(view->getPage(0));
    EXPECT_EQ(view->getCurPageIndex(), 0);
    view->removeAllChildren();
    EXPECT_TRUE(view->getPages().empty());
    EXPECT_EQ(view->getCurPageIndex(), 0);
    // With no pages left the index is still 0 though nothing is stored there. The drag only has to
    // run through without reaching for a page.
    begin(Vec2(300, 100));
    move(Vec2(100, 100));
    end(Vec2(100, 100));
    settle();
}

TEST_F(PageViewTest, AddingAPageTwiceAddsItOnceAndClonesCopyThePages)
{
    PageView* view = makePages(2);
    Layout* first = view->getPage(0);
    // A page already held and a null page are both ignored, so the count stays at two.
    view->addPage(first);
    view->addPage(nullptr);
    EXPECT_EQ(view->getPages().size(), 2u);
    auto* copy = dynamic_cast<PageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages().size(), 2u);
    EXPECT_NE(copy->getPage(0), first);
    // The second page of the copy lies one view width (320) to the right, so the copy has the
    // view's size and has placed its pages.
    EXPECT_EQ(copy->getPage(1)->getPosition().x, 320);
}

TEST_F(PageViewTest, ADragFromAWidgetInAPageTakesOverPastFivePoints)
{
    PageView* view = makePages(2);
    PaintedWidget* button = PaintedWidget::create(Size(100, 100), kGreenFill);
    button->setPosition(Vec2(100, 50));
    view->getPage(0)->addChild(button);
    runScene({view});
    begin(Vec2(150, 100));
    move(Vec2(145, 100));
    EXPECT_TRUE(button->isHighlighted()) << "exactly five points is not enough";
    EXPECT_EQ(view->getPage(0)->getPosition().x, 0);
    // 150 - 144.9 = 5.1 points, the smallest step past the limit here. The page moves by all 5.1,
    // compared with a tolerance because 144.9 has no exact float value.
    move(Vec2(144.9f, 100));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_NEAR(view->getPage(0)->getPosition().x, -5.1f, 1e-3);
    end(Vec2(144.9f, 100));
}

} // namespace
