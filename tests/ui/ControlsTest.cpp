// Buttons, check boxes and sliders driven with touches through the GL view:
// their events in order and with their values, their looks while pressed
// and disabled, and the edge values that must not reach a division.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UICheckBox.h"
#include "kiln/ui/UIImageView.h"
#include "kiln/ui/UILoadingBar.h"
#include "kiln/ui/UISlider.h"
#include "support/SourcePaths.h"

namespace {

using kiln::Color3B;
using kiln::Rect;
using kiln::Size;
using kiln::Vec2;
using kiln::ui::Button;
using kiln::ui::CheckBox;
using kiln::ui::ImageView;
using kiln::ui::LoadingBar;
using kiln::ui::Slider;
using kiln::ui::Widget;

const char* const kImage = "rgb.png"; // 4 x 4

class ControlsTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "images"});
    }
};

// A widget parent that records the phases its children report.
class Reporting : public Widget {
public:
    static Reporting* create() { return initAndAutorelease(new Reporting()); }
    void checkChildInfo(int state, Widget* sender, const Vec2& point) override
    {
        phases.push_back(state);
        Widget::checkChildInfo(state, sender, point);
    }
    std::vector<int> phases;
};

TEST_F(ControlsTest, ButtonReportsItsTouchesAndZoomsWhilePressedWithoutAPressedImage)
{
    Button* button = Button::create(kImage);
    button->setAnchorPoint(Vec2::ZERO);
    button->ignoreContentAdaptWithSize(false);
    button->setSize(Size(100, 40));
    std::vector<std::string> events;
    button->addTouchEventListener([&](kiln::Ref* sender, Widget::TouchEventType type) {
        EXPECT_EQ(sender, button);
        events.push_back(std::to_string(static_cast<int>(type)));
    });
    runScene({button});
    ASSERT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 25.0f) << "fitted to 100 x 40";

    begin(Vec2(50, 20));
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 25.1f) << "the zoom adds 0.1";
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleY(), 10.1f);
    end(Vec2(50, 20));
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScaleX(), 25.0f);
    begin(Vec2(50, 20));
    move(Vec2(500, 500));
    end(Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"0", "2", "0", "1", "3"}));
}

TEST_F(ControlsTest, NineSliceButtonTintsGreyWhilePressedAndRemembersSizeAdaptation)
{
    Button* button = Button::create(kImage);
    button->setAnchorPoint(Vec2::ZERO);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize());
    button->setScale9Enabled(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize()) << "refused in nine-slice mode";
    button->setSize(Size(100, 40));
    button->setColor(Color3B(10, 20, 30));
    runScene({button});
    auto* normal = dynamic_cast<kiln::extension::Scale9Sprite*>(button->getNormalRenderer());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getPreferredSize(), Size(100, 40));

    begin(Vec2(50, 20));
    EXPECT_EQ(normal->getColor(), Color3B(166, 166, 166));
    end(Vec2(50, 20));
    EXPECT_EQ(normal->getColor(), Color3B(10, 20, 30));

    button->setScale9Enabled(false);
    EXPECT_TRUE(button->isIgnoreContentAdaptWithSize()) << "the earlier setting comes back";
}

TEST_F(ControlsTest, DisabledButtonShowsItsDisabledImage)
{
    Button* button = Button::create(kImage, kImage, kImage);
    button->setBright(false);
    EXPECT_EQ(button->getVirtualRenderer(), button->getDisabledRenderer());
    EXPECT_TRUE(button->getDisabledRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    button->loadTextureNormal("");
    EXPECT_EQ(button->getVirtualRendererSize(), Size(4, 4)) << "an empty name keeps the image";
}

TEST_F(ControlsTest, CheckBoxFlipsOnACompletedTapAndReportsAfterTheRelease)
{
    Reporting* parent = Reporting::create();
    parent->setTouchEnabled(false);
    parent->setAnchorPoint(Vec2::ZERO);
    CheckBox* box = CheckBox::create();
    box->loadTextures(kImage, kImage, kImage, kImage, kImage);
    box->ignoreContentAdaptWithSize(false);
    box->setSize(Size(40, 40));
    box->setAnchorPoint(Vec2::ZERO);
    parent->addChild(box);
    std::vector<std::string> log;
    box->addTouchEventListener([&](kiln::Ref*, Widget::TouchEventType type) {
        log.push_back("touch" + std::to_string(static_cast<int>(type)));
    });
    box->addEventListener([&](kiln::Ref*, CheckBox::EventType type) {
        log.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());
    runScene({parent});

    tap(Vec2(20, 20));
    EXPECT_TRUE(box->getSelectedState());
    EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());
    tap(Vec2(20, 20));
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(log, (std::vector<std::string>{"touch0", "touch2", "selected", "touch0", "touch2", "unselected"}));

    log.clear();
    parent->phases.clear();
    begin(Vec2(20, 20));
    move(Vec2(300, 300));
    end(Vec2(300, 300));
    EXPECT_FALSE(box->getSelectedState()) << "released off the box: no flip";
    EXPECT_EQ(log, (std::vector<std::string>{"touch0", "touch1"})) << "and no cancelled event either";
    EXPECT_EQ(parent->phases, (std::vector<int>{0, 1, 2})) << "the parent still hears the end";
}

TEST_F(ControlsTest, CheckBoxCallbackRunsBeforeTheTargetAndDisablingKeepsTheCross)
{
    struct Target : kiln::Ref {
        std::vector<std::string>* log = nullptr;
        void onEvent(kiln::Ref*, CheckBox::EventType) { log->push_back("target"); }
    };
    Target target;
    std::vector<std::string> log;
    target.log = &log;
    CheckBox* box = CheckBox::create();
    box->loadTextures(kImage, kImage, kImage, kImage, kImage);
    box->setAnchorPoint(Vec2::ZERO);
    box->addEventListener([&](kiln::Ref*, CheckBox::EventType) { log.push_back("callback"); });
    box->addEventListener(&target, static_cast<CheckBox::SEL_SelectedStateEvent>(&Target::onEvent));
    runScene({box});
    tap(Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "target"}));

    box->setBright(false);
    EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());
    EXPECT_TRUE(box->getFrontCrossDisabledRenderer()->isVisible());
    box->setBright(true);
    EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());

    CheckBox* copy = dynamic_cast<CheckBox*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getSelectedState());
    box->removeFromParent();
}

class SliderTest : public ControlsTest {
protected:
    // A 200 x 20 slider with its lower-left corner at (100, 100); the ball
    // (4 x 4) centred on the bar's left end at percent 0.
    Slider* makeSlider()
    {
        Slider* slider = Slider::create();
        slider->loadBarTexture(kImage);
        slider->loadProgressBarTexture(kImage);
        slider->loadSlidBallTextures(kImage, kImage, kImage);
        slider->ignoreContentAdaptWithSize(false);
        slider->setSize(Size(200, 20));
        slider->setAnchorPoint(Vec2::ZERO);
        slider->setPosition(Vec2(100, 100));
        slider->addEventListener([this](kiln::Ref*, Slider::EventType type) {
            EXPECT_EQ(type, Slider::EventType::ON_PERCENTAGE_CHANGED);
            _percents.push_back(_slider->getPercent());
        });
        _slider = slider;
        return slider;
    }
    Slider* _slider = nullptr;
    std::vector<int> _percents;
};

TEST_F(SliderTest, DraggingTheBallReportsEveryStepWithTruncatedClampedPercents)
{
    runScene({makeSlider()});
    ASSERT_FLOAT_EQ(_slider->getBarLength(), 200.0f);

    begin(Vec2(150, 110));
    EXPECT_TRUE(_percents.empty()) << "a touch on the bar but off the ball is not taken";
    end(Vec2(150, 110));

    begin(Vec2(101, 110), 2);
    move(Vec2(199.9f, 110), 2);
    move(Vec2(199.9f, 110), 2);
    move(Vec2(900, 500), 2);
    move(Vec2(-50, 110), 2);
    end(Vec2(-50, 110), 2);
    EXPECT_EQ(_percents, (std::vector<int>{0, 49, 49, 100, 0})) << "also when the percent stays";
    EXPECT_EQ(_slider->getBallNode()->getPosition(), Vec2(0, 10));
}

TEST_F(SliderTest, PercentsAreClampedAndABarWithoutLengthDividesNothing)
{
    Slider* slider = makeSlider();
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);

    // No bar image and no size: the bar has no length yet.
    Slider* bare = Slider::create();
    bare->loadSlidBallTextures(kImage, kImage, kImage);
    bare->setAnchorPoint(Vec2::ZERO);
    bare->setPosition(Vec2(300, 300));
    int events = 0;
    bare->addEventListener([&](kiln::Ref*, Slider::EventType) { ++events; });
    runScene({bare});
    EXPECT_EQ(bare->getBarLength(), 0.0f);
    begin(Vec2(301, 301));
    move(Vec2(350, 301));
    end(Vec2(350, 301));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(bare->getPercent(), 0);
}

TEST_F(ControlsTest, LoadingBarRefusesPercentsOutOfRangeOrNotNumbers)
{
    LoadingBar* bar = LoadingBar::create();
    bar->setPercent(50);
    EXPECT_EQ(bar->getPercent(), 100.0f) << "lost before the bar has a length";
    bar->loadTexture(kImage);
    ASSERT_EQ(bar->getTotalLength(), 4.0f);
    const float refused[] = {100.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float value : refused) {
        bar->setPercent(value);
        EXPECT_EQ(bar->getPercent(), 100.0f) << value;
    }
    bar->setPercent(50);
    auto* sprite = static_cast<kiln::Sprite*>(bar->getVirtualRenderer());
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 2.0f);
    bar->setPercent(0);
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 0.0f);
}

TEST_F(ControlsTest, NineSliceLoadingBarCutsAlongTheWidgetLength)
{
    LoadingBar* bar = LoadingBar::create();
    bar->setScale9Enabled(true);
    bar->loadTexture(kImage);
    bar->setSize(Size(200, 30));
    runScene({bar});
    bar->setPercent(25);
    auto* image = dynamic_cast<kiln::extension::Scale9Sprite*>(bar->getVirtualRenderer());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPreferredSize(), Size(50, 30));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_EQ(image->getPosition(), Vec2(200, 15));
}

TEST_F(ControlsTest, ImageViewTakesItsImageSizeAndMirrorsByMode)
{
    ImageView* image = ImageView::create(kImage);
    EXPECT_EQ(image->getSize(), Size(4, 4));
    image->setFlippedX(true);
    EXPECT_TRUE(static_cast<kiln::Sprite*>(image->getVirtualRenderer())->isFlippedX());
    image->setScale9Enabled(true);
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(image->getVirtualRenderer()->getScaleX(), -1.0f);
    image->setScale9Enabled(false);
    EXPECT_TRUE(image->isIgnoreContentAdaptWithSize());
}

} // namespace
