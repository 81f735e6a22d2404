// Menus and their items: which item a touch presses and activates as it
// begins, moves and lifts, the touches a menu lets through, the images and
// colours items show in each state, the label item's press zoom, and what
// the items draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorGLFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

using kiln::Color3B;
using kiln::Color4F;
using kiln::Event;
using kiln::Layer;
using kiln::Menu;
using kiln::MenuItem;
using kiln::MenuItemLabel;
using kiln::MenuItemSprite;
using kiln::Node;
using kiln::Rect;
using kiln::Size;
using kiln::Touch;
using kiln::Vec2;
using testsupport::SolidRectNode;

// A text node whose width follows its text: ten points a character.
class FakeLabel : public Node, public kiln::LabelProtocol {
public:
    // Builds the label through setString(), so its size already fits the text when an item first
    // takes it: "Play" gives 40 x 20.
    static FakeLabel* create(const std::string& text)
    {
        auto* label = initAndAutorelease(new FakeLabel());
        label->setString(text);
        return label;
    }
    // Resizes with each change of text, which lets the tests tell whether an item followed its
    // label: "Options" makes it 70 wide, "Go" 20.
    void setString(const std::string& text) override
    {
        _text = text;
        setContentSize(Size(10.0f * static_cast<float>(text.size()), 20));
    }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

// Claims every touch it is offered, below the menu, and counts them.
class FloorLayer : public Layer {
public:
    static FloorLayer* create()
    {
        auto* layer = initAndAutorelease(new FloorLayer());
        // One-by-one mode delivers touches through onTouchBegan(), the handler overridden below.
        layer->setTouchMode(ONE_BY_ONE);
        layer->setTouchEnabled(true);
        return layer;
    }
    // Runs for touches that nothing above has swallowed, so the count shows what a menu let
    // through. Tests that reuse one layer for several cases must reset it.
    bool onTouchBegan(Touch*, Event*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

Node* box(float width, float height)
{
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// Drives menus through the view's own touch handlers, so a test covers the whole way from window
// input to the item's callback. Callbacks write to _activated, which a test then compares as a
// list, so an extra or repeated activation fails as well as a missing one.
class MenuTest : public testsupport::DirectorGLFixture {
protected:
    // Points map to pixels exactly; the menu's origin is the window's
    // centre, (480, 320).
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
    }

    // An item of 100 x 50 centred at (x, y) of the menu, counting its
    // activations under name.
    MenuItemSprite* item(const std::string& name, float x, float y)
    {
        // The lambda copies name because it runs long after this call, when the reference may have
        // nothing behind it. It also holds this, so an item must not be activated once the fixture
        // is gone.
        MenuItemSprite* made =
            MenuItemSprite::create(box(100, 50), box(100, 50), [this, name](kiln::Ref*) { _activated.push_back(name); });
        made->setPosition(x, y);
        return made;
    }

    // The window point (GL coordinates, y up) as the view reports it.
    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), intptr_t id, Vec2 at)
    {
        // The handlers take parallel arrays, here with one touch in each. The view counts y
        // downwards, hence the flip: in the 640-high window y = 300 is passed as 340, and y = 0 as
        // 640.
        intptr_t ids[] = {id};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    // The id ties the calls of one finger together: moves, lifts and cancels must repeat the id
    // their begin used. Tests with a single finger leave it at 1.
    void begin(Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesBegin, id, at); }
    void move(Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesMove, id, at); }
    void end(Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesEnd, id, at); }
    void cancel(Vec2 at, intptr_t id = 1) { touch(&kiln::GLViewProtocol::handleTouchesCancel, id, at); }

    // Names in the order the callbacks ran. Tests that loop over cases and expect activations
    // clear it at the start of each pass.
    std::vector<std::string> _activated;
};

// Item "A" spans (330..430, 295..345) of the window, "B" (530..630, 295..345);
// "C", where made, (0..100, 0..50).
const Vec2 kOnA(380, 320);
// Still inside A but away from its centre, to show that a touch may wander within the item it
// pressed.
const Vec2 kOnAToo(420, 300);
const Vec2 kOnB(580, 320);
// The gap between A, which ends at 430, and B, which starts at 530. It is also the menu's origin,
// so an item placed at (0, 0) is hit here.
const Vec2 kOnNothing(480, 320);

// One finger's whole journey and its outcome. The path needs at least a first and a last point;
// claimed says whether the menu takes the touch when it begins, which depends on the first point
// alone.
struct TouchPathCase {
    const char* what;
    std::vector<Vec2> path; // begin, moves, end
    bool claimed;
    std::vector<std::string> activated;
};

TEST_F(MenuTest, TheItemSelectedWhenTheTouchLiftsIsActivated)
{
    // Selection follows the finger, so the item under it at the end counts, not the one first
    // pressed. A touch that begins on no item is never the menu's, so sliding onto A afterwards
    // does nothing. The last case starts one point left of A's edge: 480 - 100 - 50 = 330.
    const TouchPathCase cases[] = {
        {"tap on A", {kOnA, kOnA}, true, {"A"}},
        {"lifted elsewhere on A", {kOnA, kOnAToo}, true, {"A"}},
        {"moved off every item", {kOnA, kOnNothing, kOnNothing}, true, {}},
        {"moved from A to B", {kOnA, kOnB, kOnB}, true, {"B"}},
        {"off and back onto A", {kOnA, kOnNothing, kOnAToo, kOnAToo}, true, {"A"}},
        {"begun on no item", {kOnNothing, kOnA, kOnA}, false, {}},
        // The window's corner is the one point the view's conversion gives
        // exactly.
        {"bottom-left corner of C", {Vec2(0, 0), Vec2(0, 0)}, true, {"C"}},
        {"just outside A", {Vec2(329, 320), Vec2(329, 320)}, false, {}},
    };
    // The floor is added before the menu and so lies below it: the menu is offered a touch first,
    // and the floor sees it if the menu declines.
    FloorLayer* floor = FloorLayer::create();
    // C's centre puts its corner exactly on the window's: 480 - 430 - 50 = 0 and 320 - 295 - 25 =
    // 0.
    Menu* menu = Menu::create({item("A", -100, 0), item("B", 100, 0), item("C", -430, -295)});
    runScene({floor, menu});

    for (const TouchPathCase& c : cases) {
        SCOPED_TRACE(c.what);
        _activated.clear();
        floor->began = 0;
        begin(c.path.front());
        // Has to be checked before the lift, since tracking ends there whatever the outcome.
        EXPECT_EQ(menu->isTrackingTouch(), c.claimed);
        EXPECT_EQ(floor->began, c.claimed ? 0 : 1) << "a claimed touch is swallowed";
        // Sends the points between the first and the last as moves. A path of two sends none, so
        // the lift itself may be at a new place; a path of four sends those at indices 1 and 2.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            move(c.path[i]);
        end(c.path.back());
        EXPECT_EQ(_activated, c.activated);
        EXPECT_FALSE(menu->isTrackingTouch());
    }
}

TEST_F(MenuTest, PressedItemIsSelectedOnlyWhileTheTouchIsOnIt)
{
    MenuItemSprite* a = item("A", -100, 0);
    MenuItemSprite* b = item("B", 100, 0);
    Menu* menu = Menu::create({a, b});
    runScene({menu});

    begin(kOnA);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), a);
    move(kOnB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    // Leaving every item clears both the item's flag and the menu's selected item, while the touch
    // stays tracked, so the finger can still come back to B.
    move(kOnNothing);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    move(kOnB);
    end(kOnB);
    EXPECT_FALSE(b->isSelected());
    // The menu remembers the last pressed item after the touch.
    EXPECT_EQ(menu->getSelectedItem(), b);
}

TEST_F(MenuTest, ACancelledTouchActivatesNothing)
{
    MenuItemSprite* a = item("A", -100, 0);
    Menu* menu = Menu::create({a});
    runScene({menu});
    begin(kOnA);
    // The cancel comes at a point on A, where a lift would have activated it, so the kind of event
    // decides here and not the position.
    cancel(kOnA);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
    EXPECT_TRUE(_activated.empty());
}

TEST_F(MenuTest, ASecondTouchWhileOneIsTrackedPassesOn)
{
    FloorLayer* floor = FloorLayer::create();
    MenuItemSprite* b = item("B", 100, 0);
    Menu* menu = Menu::create({item("A", -100, 0), b});
    runScene({floor, menu});

    begin(kOnA, 1);
    // The menu follows one touch at a time. The second lands squarely on B, yet the menu declines
    // it and the floor below receives it.
    begin(kOnB, 2);
    EXPECT_EQ(floor->began, 1);
    EXPECT_FALSE(b->isSelected());
    // Lifting the second finger over B must neither activate B nor end the press on A, which the
    // first finger still holds.
    end(kOnB, 2);
    end(kOnA, 1);
    EXPECT_EQ(_activated, std::vector<std::string>{"A"});
}

TEST_F(MenuTest, HiddenOrDisabledMenusLetTouchesThrough)
{
    enum What { MENU_DISABLED, MENU_HIDDEN, PARENT_HIDDEN, GRANDPARENT_HIDDEN };
    for (What what : {MENU_DISABLED, MENU_HIDDEN, PARENT_HIDDEN, GRANDPARENT_HIDDEN}) {
        SCOPED_TRACE(what);
        _activated.clear();
        // Builds a new tree for each case, so a flag switched off in one pass cannot affect the
        // next.
        FloorLayer* floor = FloorLayer::create();
        Node* grandparent = Node::create();
        Node* parent = Node::create();
        Menu* menu = Menu::create({item("A", -100, 0)});
        grandparent->addChild(parent);
        parent->addChild(menu);
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(floor);
        scene->addChild(grandparent);
        showScene(scene);

        // Switched after the scene is shown, so the menu has to look at the state when the touch
        // begins. In the two ancestor cases its own visible flag stays true, and it has to look up
        // through its parents.
        switch (what) {
        case MENU_DISABLED:
            menu->setEnabled(false);
            break;
        case MENU_HIDDEN:
            menu->setVisible(false);
            break;
        case PARENT_HIDDEN:
            parent->setVisible(false);
            break;
        case GRANDPARENT_HIDDEN:
            grandparent->setVisible(false);
            break;
        }
        begin(kOnA);
        end(kOnA);
        // One touch reaching the floor shows the menu did not claim it, which the empty list alone
        // would not prove.
        EXPECT_EQ(floor->began, 1);
        EXPECT_TRUE(_activated.empty());
    }
}

TEST_F(MenuTest, OverlappingItemsTheTopEnabledVisibleOneWins)
{
    struct Case {
        const char* what;
        bool topEnabled;
        bool topVisible;
        const char* activated;
    };
    const Case cases[] = {
        {"top item shown and enabled", true, true, "top"},
        {"top item disabled", false, true, "bottom"},
        {"top item hidden", true, false, "bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _activated.clear();
        // Later in the children array means drawn on top.
        MenuItemSprite* top = item("top", 0, 0);
        // Both items have the same centre and size, so the touch point hits both and only their
        // order and state can decide between them.
        Menu* menu = Menu::create({item("bottom", 0, 0), top});
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(menu);
        showScene(scene);
        top->setEnabled(c.topEnabled);
        top->setVisible(c.topVisible);
        begin(kOnNothing);
        end(kOnNothing);
        EXPECT_EQ(_activated, std::vector<std::string>{c.activated});
    }
}

TEST_F(MenuTest, RemovingThePressedItemClearsTheSelection)
{
    for (bool removeAll : {false, true}) {
        SCOPED_TRACE(removeAll ? "all children removed" : "the item removed");
        MenuItemSprite* a = item("A", -100, 0);
        Menu* menu = Menu::create({a, item("B", 100, 0)});
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(menu);
        showScene(scene);

        begin(kOnA);
        // Two ways of removing the item in mid-press. In both the menu must drop its pointer to
        // it, because the move and the lift that follow still arrive for this touch.
        if (removeAll)
            menu->removeAllChildren();
        else
            a->removeFromParent();
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        move(kOnNothing);
        end(kOnNothing);
        EXPECT_TRUE(_activated.empty());
    }
}

TEST_F(MenuTest, ACallbackMayRemoveItsItemAndTheMenu)
{
    // Created empty because the callback needs the menu before the item exists. The lambda
    // captures this variable by reference, so it must stay in scope until the touch is over.
    Menu* menu = Menu::create();
    auto* a = MenuItemSprite::create(box(100, 50), nullptr, [&](kiln::Ref* sender) {
        _activated.emplace_back("A");
        // The sender is the item being activated, so the cast holds. The item and then the menu
        // leave the tree while the lift is still being handled, and the menu's handling must
        // survive that.
        static_cast<Node*>(sender)->removeFromParent();
        menu->removeFromParent();
    });
    a->setPosition(-100, 0);
    menu->addChild(a);
    runScene({menu});

    begin(kOnA);
    end(kOnA);
    EXPECT_EQ(_activated, std::vector<std::string>{"A"});
    // The menu was the scene's one child, so an empty scene shows that its removal took effect.
    EXPECT_TRUE(_director->getRunningScene()->getChildren().empty());
}

TEST_F(MenuTest, LeavingTheSceneMidPressReleasesTheItem)
{
    MenuItemSprite* a = item("A", -100, 0);
    Menu* menu = Menu::create({a});
    runScene({menu});
    begin(kOnA);
    // Calls onExit() and later onEnter() directly, so the menu stops and starts again without
    // losing its place in the tree. The lift then arrives for a touch the menu has already let go,
    // and must not activate A.
    menu->onExit();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    menu->onEnter();
    end(kOnA);
    EXPECT_TRUE(_activated.empty());
}

TEST_F(MenuTest, AMenuCoversTheWindowWithItsOriginAtTheCentre)
{
    MenuItemSprite* items[] = {item("A", 0, 0), item("B", 0, 0), item("C", 0, 0)};
    Menu* menu = Menu::create({items[0], items[1], items[2]});
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getContentSize(), Size(960, 640));
    EXPECT_EQ(menu->getPosition(), Vec2(480, 320));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    // The menu's position is where its own origin lands, so a child at (0, 0) appears in the
    // middle of the window.
    EXPECT_EQ(menu->convertToWorldSpace(Vec2::ZERO), Vec2(480, 320));
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    // A menu ignores this setting: after being set to true it still reads false.
    menu->setOpacityModifyRGB(true);
    EXPECT_FALSE(menu->isOpacityModifyRGB());
    // The cast gives null for any other kind of listener, and the assertion stops the test before
    // the pointer is used.
    auto* listener = dynamic_cast<kiln::EventListenerTouchOneByOne*>(menu->getTouchListener());
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isRegistered());
    // Asserted, not just expected, because the loop indexes the children. Each item's z order is
    // its place in the list, which puts later items on top.
    ASSERT_EQ(menu->getChildrenCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->getChildren()[static_cast<size_t>(i)], items[i]);
        EXPECT_EQ(items[i]->getLocalZOrder(), i);
    }
}

TEST_F(MenuTest, DescriptionsNameTheTag)
{
    Menu* menu = Menu::create();
    MenuItemSprite* sprite = MenuItemSprite::create(box(1, 1), nullptr, nullptr);
    MenuItemLabel* label = MenuItemLabel::create(FakeLabel::create("x"), nullptr);
    menu->setTag(3);
    sprite->setTag(3);
    label->setTag(3);
    // The strings are compared exactly, including the capital in the menu's "Tag" and the small
    // letter in the items'. Both kinds of item share one description.
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = 3>");
    EXPECT_EQ(sprite->getDescription(), "<MenuItem | tag = 3>");
    EXPECT_EQ(label->getDescription(), "<MenuItem | tag = 3>");
}

TEST_F(MenuTest, ItemRectIsTheUnscaledBoxAroundTheAnchor)
{
    struct Case {
        Vec2 position;
        Vec2 anchor;
        float scale;
        Rect expected;
    };
    // The origin is the position less the anchor's share of the size. With anchor (1, 1) at (10,
    // 20) that is 10 - 100 = -90 and 20 - 50 = -30. The last case has scale 3 but keeps 100 x 50
    // and the origin (-40, -5) of an unscaled item.
    const Case cases[] = {
        {Vec2(0, 0), Vec2(0.5f, 0.5f), 1, Rect(-50, -25, 100, 50)},
        {Vec2(10, 20), Vec2(0, 0), 1, Rect(10, 20, 100, 50)},
        {Vec2(10, 20), Vec2(1, 1), 1, Rect(-90, -30, 100, 50)},
        {Vec2(10, 20), Vec2(0.5f, 0.5f), 3, Rect(-40, -5, 100, 50)},
    };
    for (const Case& c : cases) {
        MenuItemSprite* made = item("A", c.position.x, c.position.y);
        made->setAnchorPoint(c.anchor);
        made->setScale(c.scale);
        const Rect r = made->rect();
        EXPECT_EQ(r.origin, c.expected.origin);
        EXPECT_EQ(r.size, c.expected.size);
    }
}

TEST_F(MenuTest, ActivateRunsTheCallbackOnlyWhenEnabled)
{
    MenuItemSprite* made = item("A", 0, 0);
    made->activate();
    made->setEnabled(false);
    made->activate();
    made->setEnabled(true);
    made->setCallback([this](kiln::Ref*) { _activated.emplace_back("replaced"); });
    made->activate();
    // An item without a callback can still be activated and simply runs nothing. Of the four calls
    // in this test, the first and third leave a name.
    made->setCallback(nullptr);
    made->activate();
    EXPECT_EQ(_activated, (std::vector<std::string>{"A", "replaced"}));
}

// Sprite items

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState)
{
    enum Shown { NORMAL, SELECTED, DISABLED };
    enum Press { RESTING, PRESSED, RELEASED };
    struct Case {
        const char* what;
        bool withSelected;
        bool withDisabled;
        Press press;
        bool enabled;
        Shown shown;
    };
    const Case cases[] = {
        {"resting", true, true, RESTING, true, NORMAL},
        {"pressed", true, true, PRESSED, true, SELECTED},
        {"pressed, no selected image", false, true, PRESSED, true, NORMAL},
        {"released", true, true, RELEASED, true, NORMAL},
        {"disabled", true, true, RESTING, false, DISABLED},
        {"disabled, no disabled image", true, false, RESTING, false, NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* normal = box(60, 40);
        Node* selected = c.withSelected ? box(60, 40) : nullptr;
        Node* disabled = c.withDisabled ? box(60, 40) : nullptr;
        MenuItemSprite* made = MenuItemSprite::create(normal, selected, disabled);
        made->setEnabled(c.enabled);
        // A released item is first pressed and then let go, so RELEASED passes through both calls,
        // while PRESSED stops after this one.
        if (c.press != RESTING)
            made->selected();
        if (c.press == RELEASED)
            made->unselected();
        // The normal image also stands in when the one for the state is absent, so those cases
        // expect it to stay visible.
        EXPECT_EQ(normal->isVisible(), c.shown == NORMAL);
        if (selected) {
            EXPECT_EQ(selected->isVisible(), c.shown == SELECTED);
        }
        if (disabled) {
            EXPECT_EQ(disabled->isVisible(), c.shown == DISABLED);
        }
    }
}

TEST_F(MenuTest, SpriteItemImagesSitAtItsOriginWithTheirTags)
{
    Node* normal = box(60, 40);
    normal->setAnchorPoint(Vec2(0.5f, 0.5f));
    Node* selected = box(30, 20);
    selected->setAnchorPoint(Vec2(1, 0));
    Node* disabled = box(10, 10);
    MenuItemSprite* made = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(made->getContentSize(), Size(60, 40));
    EXPECT_EQ(made->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(made->isEnabled());
    EXPECT_FALSE(made->isSelected());
    EXPECT_EQ(made->getChildByTag(MenuItemSprite::kNormalTag), normal);
    EXPECT_EQ(made->getChildByTag(MenuItemSprite::kSelectedTag), selected);
    EXPECT_EQ(made->getChildByTag(MenuItemSprite::kDisabledTag), disabled);
    for (Node* image : {normal, selected, disabled}) {
        EXPECT_EQ(image->getLocalZOrder(), 0);
        // The item resets each image's anchor. Left alone, the normal image's centre anchor would
        // put its origin at (-30, -20), and the selected one's at (-30, 0).
        EXPECT_EQ(image->getBoundingBox().origin, Vec2::ZERO);
    }

    // Replacing an image removes the old one; the normal one resizes the item.
    Node* larger = box(80, 70);
    made->setNormalImage(larger);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(made->getContentSize(), Size(80, 70));
    EXPECT_TRUE(larger->isVisible());
    // Setting the image already in place must not remove it as the old one.
    made->setNormalImage(larger);
    EXPECT_EQ(larger->getParent(), made);
    // Null removes an image. The size stays as it was, since only the normal image decides it.
    made->setSelectedImage(nullptr);
    EXPECT_EQ(selected->getParent(), nullptr);
    EXPECT_EQ(made->getContentSize(), Size(80, 70));
    made->setNormalImage(nullptr);
    EXPECT_EQ(made->getContentSize(), Size::ZERO);
    // The disabled image is the one left, after the normal and selected ones were set to null.
    EXPECT_EQ(made->getChildrenCount(), 1);
}

TEST_F(MenuTest, PressedSpriteItemDrawsItsSelectedImage)
{
    auto* normal = SolidRectNode::create(Size(100, 50), Color4F(1, 0, 0, 1));
    auto* selected = SolidRectNode::create(Size(100, 50), Color4F(0, 1, 0, 1));
    auto* made = MenuItemSprite::create(normal, selected, [this](kiln::Ref*) { _activated.emplace_back("A"); });
    made->setPosition(-100, 0);
    runScene({Menu::create({made})});

    // The first point is A's centre; the second lies 40 to the right of A's edge at 430, where
    // nothing is drawn.
    expectPixelsOfNextFrame({{380, 320, testsupport::kRed, "resting"}, {470, 320, testsupport::kBlack, "beside"}});
    begin(kOnA);
    expectPixelsOfNextFrame({{380, 320, testsupport::kGreen, "pressed"}});
    end(kOnA);
    expectPixelsOfNextFrame({{380, 320, testsupport::kRed, "released"}});
    EXPECT_EQ(_activated, std::vector<std::string>{"A"});
}

// Label items

TEST_F(MenuTest, LabelItemTakesItsLabelsSize)
{
    FakeLabel* label = FakeLabel::create("Play");
    // Given a centre anchor first, so that the check for zero below shows the item resetting it.
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    MenuItemLabel* made = MenuItemLabel::create(label, nullptr);
    EXPECT_EQ(made->getLabel(), label);
    EXPECT_EQ(label->getParent(), made);
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(made->getContentSize(), Size(40, 20));
    EXPECT_TRUE(made->isCascadeColorEnabled());

    // Goes through to the label and then resizes the item, which would otherwise keep a touch area
    // 40 wide under a text of 70.
    made->setString("Options");
    EXPECT_EQ(label->getString(), "Options");
    EXPECT_EQ(made->getContentSize(), Size(70, 20));

    // The label already shown stays.
    made->setLabel(label);
    EXPECT_EQ(label->getParent(), made);
    EXPECT_EQ(made->getLabel(), label);

    FakeLabel* other = FakeLabel::create("Go");
    made->setLabel(other);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(made->getChildrenCount(), 1);
    EXPECT_EQ(made->getContentSize(), Size(20, 20));
}

TEST_F(MenuTest, DisabledLabelItemTurnsGreyAndBack)
{
    FakeLabel* label = FakeLabel::create("Play");
    MenuItemLabel* made = MenuItemLabel::create(label, nullptr);
    made->setColor(Color3B(10, 200, 30));
    made->setEnabled(false);
    EXPECT_EQ(made->getColor(), Color3B(126, 126, 126));
    EXPECT_EQ(label->getDisplayedColor(), Color3B(126, 126, 126));
    // Disabling twice must not save the grey as the colour to restore, or enabling below would
    // leave the item at 126, 126, 126.
    made->setEnabled(false);
    EXPECT_EQ(made->getColor(), Color3B(126, 126, 126));
    made->setEnabled(true);
    EXPECT_EQ(made->getColor(), Color3B(10, 200, 30));
    EXPECT_EQ(label->getDisplayedColor(), Color3B(10, 200, 30));
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedFromItsRestingScale)
{
    MenuItemLabel* made = MenuItemLabel::create(FakeLabel::create("Play"), nullptr);
    // A resting scale other than 1 tells the two possible targets apart: 1.2 times the resting
    // scale is 2.4, while a fixed zoom would stop at 1.2.
    made->setScale(2.0f);
    runScene({Menu::create({made})});
    const auto frames = [this](int n) {
        for (int i = 0; i < n; ++i)
            frame();
    };

    made->selected();
    EXPECT_TRUE(made->isSelected());
    // Eight frames are enough for the zoom to finish; the three used further down catch it
    // partway.
    frames(8);
    EXPECT_FLOAT_EQ(made->getScale(), 2.4f);

    // Pressed again halfway back: the zoom aims at 1.2 times the resting
    // scale, not at 1.2 times where it had got to.
    made->unselected();
    frames(3);
    EXPECT_GT(made->getScale(), 2.0f);
    EXPECT_LT(made->getScale(), 2.4f);
    // Were the current scale taken as the base, pressing at 2.2, say, would aim at 2.64 and each
    // quick press would make the item larger.
    made->selected();
    frames(8);
    EXPECT_FLOAT_EQ(made->getScale(), 2.4f);

    // Activation ends the zoom at the resting scale at once.
    made->activate();
    EXPECT_FLOAT_EQ(made->getScale(), 2.0f);
    EXPECT_EQ(made->getNumberOfRunningActions(), 0);

    // A disabled item neither zooms nor changes its selected flag.
    made->unselected();
    frames(8);
    made->setEnabled(false);
    made->selected();
    EXPECT_FALSE(made->isSelected());
    EXPECT_EQ(made->getNumberOfRunningActions(), 0);
}

} // namespace
