// The extension controls: the target-action table (order, duplicates,
// removal, handlers changing it mid-dispatch), the states, the button's
// layout around its title, its touch events and press zoom, and the slider's
// values from touches (all touches fed through the GL view).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ExtensionFixture.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/extensions/Control.h"
#include "kiln/extensions/ControlButton.h"
#include "kiln/extensions/ControlSlider.h"
#include "kiln/extensions/Scale9Sprite.h"

namespace {

using kiln::Node;
using kiln::Rect;
using kiln::Ref;
using kiln::Size;
using kiln::Sprite;
using kiln::Vec2;
using kiln::extension::Control;
using kiln::extension::ControlButton;
using kiln::extension::ControlEventType;
using kiln::extension::ControlSlider;
using kiln::extension::Scale9Sprite;
using State = Control::State;
using Ev = ControlEventType;

// Records "<name>:<event>" for each call; may run an extra step.
class Recorder : public Ref {
public:
    Recorder(std::string name, std::vector<std::string>* log)
        : _name(std::move(name))
        , _log(log)
    {
    }
    void handle(Ref*, ControlEventType event)
    {
        _log->push_back(_name + ":" + std::to_string(static_cast<int>(event)));
        if (then)
            then();
    }
    void other(Ref*, ControlEventType) { _log->push_back(_name + ":other"); }
    std::function<void()> then;

private:
    std::string _name;
    std::vector<std::string>* _log;
};

const auto kHandle = kiln::extension::controlSelector(&Recorder::handle);
const auto kOther = kiln::extension::controlSelector(&Recorder::other);

// A text node ten points wide a character, twenty high.
class FakeLabel : public Node, public kiln::LabelProtocol {
public:
    static FakeLabel* create(const std::string& text)
    {
        auto* label = new FakeLabel();
        label->init();
        label->autorelease();
        label->setString(text);
        return label;
    }
    void setString(const std::string& text) override
    {
        _text = text;
        setContentSize(Size(10.0f * static_cast<float>(text.size()), 20));
    }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

// Claims every touch that reaches it.
class Floor : public kiln::Layer {
public:
    static Floor* create()
    {
        auto* layer = new Floor();
        layer->init();
        layer->autorelease();
        layer->setTouchMode(ONE_BY_ONE);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(kiln::Touch*, kiln::Event*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

class ControlTest : public testsupport::ExtensionFixture {
protected:
    Recorder* recorder(const std::string& name)
    {
        _recorders.emplace_back(new Recorder(name, &_log));
        return _recorders.back().get();
    }

    Scale9Sprite* background(int width = 30, int height = 30)
    {
        return Scale9Sprite::createWithSpriteFrame(
            kiln::SpriteFrame::createWithTexture(plainTexture(width, height), Rect(0, 0, width, height)));
    }

    struct Releaser {
        void operator()(Ref* object) const { object->release(); }
    };
    std::vector<std::string> _log;
    std::vector<std::unique_ptr<Recorder, Releaser>> _recorders;
};

// ---- Target-action table ----

TEST_F(ControlTest, EventsOfOneSendGoInTableOrderAndDuplicatesAreEachCalled)
{
    Control* control = Control::create();
    Recorder* a = recorder("a");
    control->addTargetWithActionForControlEvents(a, kHandle, Ev::TOUCH_UP_INSIDE | Ev::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(a, kHandle, Ev::TOUCH_DOWN);
    control->sendActionsForControlEvents(Ev::TOUCH_UP_INSIDE | Ev::TOUCH_DOWN);
    const std::vector<std::string> expected = {"a:1", "a:1", "a:32"};
    EXPECT_EQ(_log, expected);

    _log.clear();
    control->removeTargetWithActionForControlEvents(a, kHandle, Ev::TOUCH_DOWN);
    control->sendActionsForControlEvents(Ev::TOUCH_UP_INSIDE | Ev::TOUCH_DOWN);
    EXPECT_EQ(_log, std::vector<std::string>{"a:32"}) << "one removal takes both copies";
}

TEST_F(ControlTest, RemovalMatchesTargetAndHandlerWhereGiven)
{
    struct Case {
        const char* what;
        bool byTarget;
        bool byHandler;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"everything of those events", false, false, {"b:256"}},
        {"every handler of the target", true, false, {"b:1", "b:256"}},
        {"the handler of any target", false, true, {"a:other", "b:256"}},
        {"that pair only", true, true, {"a:other", "b:1", "b:256"}},
    };
    for (const Case& c : cases) {
        _log.clear();
        Control* control = Control::create();
        Recorder* a = recorder("a");
        Recorder* b = recorder("b");
        control->addTargetWithActionForControlEvents(a, kHandle, Ev::TOUCH_DOWN);
        control->addTargetWithActionForControlEvents(a, kOther, Ev::TOUCH_DOWN);
        control->addTargetWithActionForControlEvents(b, kHandle, Ev::TOUCH_DOWN | Ev::VALUE_CHANGED);
        control->removeTargetWithActionForControlEvents(c.byTarget ? a : nullptr, c.byHandler ? kHandle : nullptr,
                                                        Ev::TOUCH_DOWN);
        control->sendActionsForControlEvents(Ev::TOUCH_DOWN | Ev::VALUE_CHANGED);
        EXPECT_EQ(_log, c.left) << c.what;
    }
}

TEST_F(ControlTest, HandlersMayChangeTheTableDuringADispatch)
{
    Control* control = Control::create();
    Recorder* a = recorder("a");
    Recorder* b = recorder("b");
    Recorder* c = recorder("c");
    // a removes b (registered after it) and adds c; then removes itself.
    a->then = [&] {
        control->removeTargetWithActionForControlEvents(b, nullptr, Ev::TOUCH_DOWN);
        control->addTargetWithActionForControlEvents(c, kHandle, Ev::TOUCH_DOWN);
        control->removeTargetWithActionForControlEvents(a, nullptr, Ev::TOUCH_DOWN);
        a->then = nullptr;
    };
    control->addTargetWithActionForControlEvents(a, kHandle, Ev::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(b, kHandle, Ev::TOUCH_DOWN);
    control->sendActionsForControlEvents(Ev::TOUCH_DOWN);
    EXPECT_EQ(_log, std::vector<std::string>{"a:1"}) << "b was removed, c waits for the next send";
    _log.clear();
    control->sendActionsForControlEvents(Ev::TOUCH_DOWN);
    EXPECT_EQ(_log, std::vector<std::string>{"c:1"});
}

TEST_F(ControlTest, AHandlerMayDropTheLastReferenceToTheControl)
{
    auto* control = Control::create();
    control->retain();
    Recorder* a = recorder("a");
    Recorder* b = recorder("b");
    a->then = [control] { control->release(); };
    control->addTargetWithActionForControlEvents(a, kHandle, Ev::VALUE_CHANGED);
    control->addTargetWithActionForControlEvents(b, kHandle, Ev::VALUE_CHANGED);
    // Let the autorelease pool drop its reference first.
    frame();
    control->sendActionsForControlEvents(Ev::VALUE_CHANGED);
    const std::vector<std::string> expected = {"a:256", "b:256"};
    EXPECT_EQ(_log, expected);
}

TEST_F(ControlTest, StatesFollowEnabledNotSelected)
{
    ControlButton* button = ControlButton::create(FakeLabel::create("abcd"), background());
    button->setHighlighted(true);
    EXPECT_EQ(button->getState(), State::HIGHLIGHTED);
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), State::DISABLED);
    button->setEnabled(true);
    EXPECT_EQ(button->getState(), State::NORMAL);
    button->setSelected(true);
    EXPECT_EQ(button->getState(), State::NORMAL);
    // The press zoom waits for a scene that never comes; the action manager
    // would hold the button past the director.
    button->stopAllActions();
}

// ---- Button layout ----

TEST_F(ControlTest, TheButtonSizesItselfAroundItsTitleOrToItsPreferredSize)
{
    struct Case {
        const char* what;
        Size preferred;
        Size background;
        Size button;
    };
    const Case cases[] = {
        {"margins around the title", Size::ZERO, Size(56, 24), Size(56, 24)},
        {"preferred size", Size(100, 50), Size(100, 50), Size(100, 50)},
        {"no preferred width: the title's", Size(0, 50), Size(40, 50), Size(40, 50)},
    };
    for (const Case& c : cases) {
        ControlButton* button = ControlButton::create(FakeLabel::create("abcd"), background());
        button->setPreferredSize(c.preferred);
        EXPECT_EQ(button->getBackgroundSprite()->getContentSize(), c.background) << c.what;
        EXPECT_EQ(button->getContentSize(), c.button) << c.what;
        const Vec2 centre(c.button.width / 2, c.button.height / 2);
        EXPECT_EQ(button->getTitleLabel()->getPosition(), centre) << c.what;
        EXPECT_EQ(button->getBackgroundSprite()->getPosition(), centre) << c.what;
    }
}

TEST_F(ControlTest, MissingStatesFallBackToNormal)
{
    ControlButton* button = ControlButton::create(FakeLabel::create("abcd"), background());
    button->setTitleColorForState(kiln::Color3B(1, 2, 3), State::NORMAL);
    EXPECT_EQ(button->getTitleForState(State::HIGHLIGHTED), "abcd");
    EXPECT_EQ(button->getTitleColorForState(State::DISABLED), kiln::Color3B(1, 2, 3));
    button->setTitleForState("press", State::HIGHLIGHTED);
    EXPECT_EQ(button->getTitleForState(State::HIGHLIGHTED), "press");
    button->setTitleForState("", State::HIGHLIGHTED);
    EXPECT_EQ(button->getTitleForState(State::HIGHLIGHTED), "abcd");
    EXPECT_EQ(button->getBackgroundSpriteForState(State::DISABLED), button->getBackgroundSpriteForState(State::NORMAL));
}

// ---- Button touches ----

TEST_F(ControlTest, AButtonTurnsATouchIntoEventsAndShowsItsPressedLook)
{
    ControlButton* button = ControlButton::create(FakeLabel::create("abcd"), background());
    Scale9Sprite* pressed = background();
    button->setBackgroundSpriteForState(pressed, State::HIGHLIGHTED);
    button->setPreferredSize(Size(100, 50));
    button->setPosition(300, 300); // spans (250..350, 275..325)
    Recorder* r = recorder("b");
    button->addTargetWithActionForControlEvents(
        r, kHandle,
        Ev::TOUCH_DOWN | Ev::DRAG_INSIDE | Ev::DRAG_OUTSIDE | Ev::DRAG_ENTER | Ev::DRAG_EXIT | Ev::TOUCH_UP_INSIDE |
            Ev::TOUCH_UP_OUTSIDE | Ev::TOUCH_CANCEL);
    runScene({button});

    begin(Vec2(300, 300));
    EXPECT_EQ(button->getBackgroundSprite(), pressed);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f) << "zoomed while pressed";
    move(Vec2(400, 300));
    EXPECT_NE(button->getBackgroundSprite(), pressed) << "the normal look outside";
    move(Vec2(410, 300));
    move(Vec2(310, 300));
    move(Vec2(320, 300));
    end(Vec2(320, 300));
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    const std::vector<std::string> expected = {"b:1", "b:16", "b:4", "b:8", "b:2", "b:32"};
    EXPECT_EQ(_log, expected);

    _log.clear();
    begin(Vec2(300, 300));
    end(Vec2(500, 500));
    EXPECT_EQ(_log, (std::vector<std::string>{"b:1", "b:64"})) << "lifted outside";
    _log.clear();
    begin(Vec2(300, 300));
    cancel(Vec2(300, 300));
    EXPECT_EQ(_log, (std::vector<std::string>{"b:1", "b:128"}));
}

TEST_F(ControlTest, ADisabledButtonLetsTheTouchThrough)
{
    Floor* floor = Floor::create();
    ControlButton* button = ControlButton::create(FakeLabel::create("abcd"), background());
    button->setPosition(300, 300);
    button->setEnabled(false);
    runScene({floor, button});
    begin(Vec2(300, 300));
    end(Vec2(300, 300));
    EXPECT_EQ(floor->began, 1);
    EXPECT_TRUE(_log.empty());
}

// ---- Slider ----

class SliderTest : public ControlTest {
protected:
    // A track 200 wide and 20 high, a thumb 20 x 30: the slider is 200 x 30,
    // centred at (300, 300), so its own x = window x - 200.
    ControlSlider* slider(float trackWidth = 200)
    {
        ControlSlider* made = ControlSlider::create(
            Sprite::createWithTexture(plainTexture(200, 20), Rect(0, 0, trackWidth, 20)),
                                                    Sprite::createWithTexture(plainTexture(200, 20)),
                                                    Sprite::createWithTexture(plainTexture(20, 30)));
        made->setPosition(300, 300);
        made->addTargetWithActionForControlEvents(recorder("s"), kHandle, Ev::VALUE_CHANGED);
        made->addTargetWithActionForControlEvents(recorder("v"), kiln::extension::controlSelector(&Recorder::other),
                                                  Ev::VALUE_CHANGED);
        return made;
    }

};

TEST_F(SliderTest, TouchesSetTheValuesOfTheTrackUnderThem)
{
    ControlSlider* s = slider();
    s->setMaximumValue(100);
    EXPECT_EQ(s->getMinimumAllowedValue(), 0);
    EXPECT_EQ(s->getMaximumAllowedValue(), 100);
    std::vector<float> values;
    auto* watcher = recorder("w");
    watcher->then = [&] { values.push_back(s->getValue()); };
    s->addTargetWithActionForControlEvents(watcher, kHandle, Ev::VALUE_CHANGED);
    runScene({s});

    begin(Vec2(250, 300)); // x = 50
    EXPECT_TRUE(s->isSelected());
    EXPECT_FALSE(s->getThumbSprite()->isVisible());
    EXPECT_TRUE(s->getSelectedThumbSprite()->isVisible());
    EXPECT_NEAR(s->getThumbSprite()->getPosition().x, 50, 1e-3);
    EXPECT_NEAR(s->getProgressSprite()->getTextureRect().size.width, 50, 1e-3);
    move(Vec2(190, 300)); // x = -10
    move(Vec2(450, 300)); // x = 250
    end(Vec2(450, 300));
    const std::vector<float> expected = {25, 0, 100, 100};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-3) << i;
    EXPECT_TRUE(s->getThumbSprite()->isVisible());
    EXPECT_FALSE(s->isSelected());
}

TEST_F(SliderTest, SetValueClampsAndAlwaysReportsAndRangesStayOrdered)
{
    ControlSlider* s = slider();
    s->setMaximumValue(100);
    _log.clear();
    s->setValue(150);
    EXPECT_EQ(s->getValue(), 100);
    s->setValue(100);
    EXPECT_EQ(_log.size(), 4u) << "two handlers, two sends, the second without a change";
    s->setMinimumValue(100);
    EXPECT_EQ(s->getMaximumValue(), 101);
    s->setMaximumValue(50);
    EXPECT_EQ(s->getMinimumValue(), 49);
}

TEST_F(SliderTest, AnUnsetRangeAllowsOnlyZeroAndEdgesAndDisabledAreAsDrawn)
{
    ControlSlider* s = slider();
    runScene({s});
    begin(Vec2(350, 300));
    EXPECT_EQ(s->getValue(), 0) << "allowed bounds 0..0";
    end(Vec2(350, 300));

    s->setMaximumValue(10);
    begin(Vec2(191, 300)); // half a thumb left of the track
    EXPECT_TRUE(s->isSelected());
    end(Vec2(191, 300));

    s->setEnabled(false);
    EXPECT_EQ(s->getThumbSprite()->getOpacity(), 128);
    begin(Vec2(300, 300));
    EXPECT_FALSE(s->isSelected());
    end(Vec2(300, 300));
}

TEST_F(SliderTest, ACancelledTouchLetsGoOfTheThumbAndKeepsTheValue)
{
    ControlSlider* s = slider();
    s->setMaximumValue(100);
    runScene({s});
    begin(Vec2(250, 300));
    cancel(Vec2(250, 300));
    EXPECT_FALSE(s->isSelected());
    EXPECT_TRUE(s->getThumbSprite()->isVisible());
    EXPECT_FALSE(s->getSelectedThumbSprite()->isVisible());
    EXPECT_NEAR(s->getValue(), 25, 1e-3);
}

TEST_F(SliderTest, NonFiniteValuesAndEmptyTracksNeverGiveANaN)
{
    ControlSlider* s = slider();
    s->setMaximumValue(100);
    s->setValue(40);
    _log.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    testing::internal::CaptureStdout();
    s->setValue(nan);
    s->setValue(-inf);
    s->setMaximumValue(inf);
    s->setMinimumValue(nan);
    s->setMaximumAllowedValue(nan);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s->getValue(), 40);
    EXPECT_EQ(s->getMaximumValue(), 100);
    EXPECT_EQ(s->getMinimumValue(), 0);
    EXPECT_EQ(s->getMaximumAllowedValue(), 100);
    EXPECT_TRUE(_log.empty()) << "a refused value is not reported";
    EXPECT_NE(logged.find("kiln: ControlSlider::setValue: nan is not a number the slider can take"),
              std::string::npos)
        << logged;

    ControlSlider* flat = slider(0);
    flat->setMaximumValue(100);
    runScene({flat});
    begin(Vec2(300, 300));
    end(Vec2(300, 300));
    EXPECT_TRUE(std::isfinite(flat->getValue()));
    EXPECT_EQ(flat->getValue(), 0);
    EXPECT_TRUE(std::isfinite(flat->getThumbSprite()->getPosition().x));
}

} // namespace
