// The loading, confirmation and message popups size and place themselves by
// their rules; their buttons run, post and close as they should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animation/SamAnimNode.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MWButton.h"
#include "UI/MessagePopup.h"
#include "UI/ORVToggle.h"
#include "game/uikit/UikitFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

using kiln::Vec2;

namespace {

// Builds the confirmation, message and loading popups and checks their sizes and positions against
// sums of their parts. Most popups are made without a scene and never shown: tests read the layout
// right after creation and run buttons by calling activate or the click method directly. Sizes of
// texts and buttons are measured from the nodes, so the checks hold the margins and gaps and not
// the font. The event dispatcher is shared, created after the base fixture is set up and destroyed
// before it is torn down.
class PopupLayoutTest : public uikittest::UikitFixture {
protected:
    void SetUp() override
    {
        uikittest::UikitFixture::SetUp();
        cache()->addSpriteFramesWithFile("Atlases/gui.plist");
        cache()->addSpriteFramesWithFile("Atlases/Animations_Shine.plist");
        ORVEventDispatcher::create();
    }

    void TearDown() override
    {
        ORVEventDispatcher::destroy();
        uikittest::UikitFixture::TearDown();
    }

    // These give the content size, which leaves the node's own scale out.
    static float width(kiln::Node* node) { return node->getContentSize().width; }
    static float height(kiln::Node* node) { return node->getContentSize().height; }
};

// Two messages for the two sides of the width rule: the long one is wider than a single button and
// so sets the frame, as a test below checks.
const std::string kShort = "Sure?";
const std::string kLong =
    "This message is far too long to stand on one line of the popup, so it wraps at its width limit and sets the frame";

} // namespace

TEST_F(PopupLayoutTest, TwoButtonsStandTwentyPointsApartAsACentredRow)
{
    ConfirmationPopup* popup = ConfirmationPopup::create(nullptr, "", kShort, [] {}, [] {}, "Yes", "No");
    ASSERT_NE(popup, nullptr);
    MWButton* confirm = popup->GetConfirmButton();
    MWButton* cancel = popup->GetCancelButton();
    ASSERT_NE(cancel, nullptr);
    // The expected row is cancel on the left, a gap of 20, then confirm.
    const float row = width(cancel) + 20 + width(confirm);
    const float W = width(popup);
    // The frame adds 30 on each side of the wider of the row and the message.
    EXPECT_FLOAT_EQ(W, std::max(row, width(popup->GetContent())) + 60);
    // From the bottom up: a margin of 30, the buttons, a gap of 10, the message, and 30 again.
    EXPECT_FLOAT_EQ(height(popup), height(confirm) + 10 + height(popup->GetContent()) + 60);
    // A button's x is its centre, so half its width is added or taken away to find its edge.
    const float cancelRight = cancel->getPositionX() + width(cancel) / 2;
    const float confirmLeft = confirm->getPositionX() - width(confirm) / 2;
    EXPECT_FLOAT_EQ(confirmLeft - cancelRight, 20.0f);
    // The middle between the row's outer edges is compared, because buttons of unequal width leave
    // the gap itself off centre.
    EXPECT_FLOAT_EQ((cancel->getPositionX() - width(cancel) / 2 + confirm->getPositionX() + width(confirm) / 2) / 2,
                    W / 2);
    EXPECT_FLOAT_EQ(confirm->getPositionY(), 30.0f);
    EXPECT_FLOAT_EQ(popup->GetContent()->getPositionY(), 30 + height(confirm) + 10);
    // A short word such as Yes does not shrink the button under this width.
    EXPECT_GE(width(confirm), 162.0f);
}

TEST_F(PopupLayoutTest, CancelWithoutTextIsTheCloseIconAndNoCancelMeansOneButton)
{
    ConfirmationPopup* icon = ConfirmationPopup::create(nullptr, "", kShort, [] {}, [] {}, "Yes", "");
    ASSERT_NE(icon, nullptr);
    // The close icon is not part of the row, so confirm stands alone in the middle.
    EXPECT_FLOAT_EQ(icon->GetConfirmButton()->getPositionX(), width(icon) / 2);
    ASSERT_NE(icon->GetCancelButton(), nullptr);
    // The icon's position is 13 in from the right and 13 down from the top, whatever the size of
    // the popup.
    EXPECT_EQ(icon->GetCancelButton()->getPosition(), Vec2(width(icon) - 13, height(icon) - 13));

    // Here the cancel action itself is empty, which leaves out the button altogether, the icon
    // included.
    ConfirmationPopup* single = ConfirmationPopup::create(nullptr, "", kShort, [] {}, {}, "", "");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetCancelButton(), nullptr);
    EXPECT_EQ(single->GetMenu()->getChildrenCount(), 1);
    auto* label = dynamic_cast<kiln::Label*>(single->GetConfirmButton()->GetNormalContainer()->getChildByTag(
        MWButton::kContentTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "t_yes") << "an empty confirm text shows the yes text";
}

TEST_F(PopupLayoutTest, TitleAddsItsStripAndLongMessagesSetTheWidth)
{
    ConfirmationPopup* plain = ConfirmationPopup::create(nullptr, "", kShort, [] {}, {}, "Yes", "");
    ConfirmationPopup* titled = ConfirmationPopup::create(nullptr, "A title", kShort, [] {}, {}, "Yes", "");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(titled, nullptr);
    // Both popups have the same message and button, so the 55 comes from the title alone.
    EXPECT_FLOAT_EQ(height(titled), height(plain) + 55);
    EXPECT_NE(titled->GetTitleLabel(), nullptr);
    EXPECT_EQ(plain->GetTitleLabel(), nullptr);

    ConfirmationPopup* wide = ConfirmationPopup::create(nullptr, "", kLong, [] {}, {}, "Yes", "");
    ASSERT_NE(wide, nullptr);
    // The text wraps at 420, so a longer message makes the popup higher, not wider.
    EXPECT_LE(width(wide->GetContent()), 420.0f);
    EXPECT_GT(width(wide->GetContent()), width(wide->GetConfirmButton()));
    EXPECT_FLOAT_EQ(width(wide), width(wide->GetContent()) + 60);
}

TEST_F(PopupLayoutTest, PurchaseResultHidesBubblesBeforeTheCallersActionAndAnswersTheBackKey)
{
    // The listener and the confirm action write to one log, which is how their order can be
    // checked.
    std::vector<std::string> log;
    ORVEventListenerFunctional listener([&](ORVEventListenerFunctional*, const ORVEvent* event) {
        log.push_back(event->GetName());
        return false;
    });
    addEventListener(&listener, kORVEventHideInAppBubbles);
    ConfirmationPopup* popup = ConfirmationPopup::createInAppConfirmation(nullptr, "Thanks", "Bought", true, nullptr,
                                                                          [&] { log.push_back("confirm"); }, "");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupType(), 21);
    // The popup is never shown here, so its touches are turned on by hand before the button is
    // used.
    popup->SetTouchEnabled(true);
    popup->GetConfirmButton()->activate();
    // The bubbles' event comes first, so they are told to hide before the caller's action runs.
    EXPECT_EQ(log, (std::vector<std::string>{"HideInAppBubbles", "confirm"}));
    EXPECT_FALSE(popup->GetMenu()->isEnabled()) << "a second press is ignored";
    // The result says whether the popup answers the back key in this way: a purchase result does,
    // while the plain question below returns false.
    EXPECT_TRUE(popup->RunConfirmAction());
    popup->SetTouchEnabled(false);

    ConfirmationPopup* question = ConfirmationPopup::create(nullptr, "", kShort, [&] { log.push_back("yes"); }, {}, "", "");
    EXPECT_FALSE(question->RunConfirmAction());
    // The listener is a local object, so it is taken out of the dispatcher before it goes out of
    // scope.
    removeEventListenerFromAllTypes(&listener);
}

TEST_F(PopupLayoutTest, PassBarrierShowsThePriceOnACentredRuneButton)
{
    ConfirmationPopup* popup =
        ConfirmationPopup::createPassBarrierConfirmation(nullptr, "Barrier", kShort, 12, [] {}, [] {});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupType(), 22);
    EXPECT_EQ(popup->GetConfirmButton()->GetStyle(), 1);
    // The price button is narrower than the 162 an ordinary confirm button keeps to.
    EXPECT_FLOAT_EQ(width(popup->GetConfirmButton()), 147.0f);
    EXPECT_FLOAT_EQ(popup->GetConfirmButton()->getPositionX(), width(popup) / 2);
    EXPECT_EQ(popup->GetCancelButton()->getPosition(), Vec2(width(popup) - 13, height(popup) - 13));
}

TEST_F(PopupLayoutTest, MessagePopupSizesToItsWidestPartAndClosesUnlessItIsTheUpdateNotice)
{
    int pressed = 0;
    MessagePopup* barrier = MessagePopup::createBarrierPopup(nullptr, [&] { ++pressed; });
    ASSERT_NE(barrier, nullptr);
    // Content, button and title compete for the width, and the widest gets 30 on both sides.
    const float widest = std::max({width(barrier->GetContent()), width(barrier->GetButton()),
                                   width(barrier->GetTitleLabel())});
    EXPECT_FLOAT_EQ(width(barrier), widest + 60);
    // From the bottom: 40, the button, a gap of 10, the content, then 105 above it, where the
    // title stands. With a button of 50 and content of 100 this makes 305.
    EXPECT_FLOAT_EQ(height(barrier), height(barrier->GetContent()) + 105 + 10 + height(barrier->GetButton()) + 40);
    EXPECT_FLOAT_EQ(barrier->GetButton()->getPositionY(), 40.0f);
    EXPECT_FLOAT_EQ(barrier->GetContent()->getPositionY(), 40 + height(barrier->GetButton()) + 10);
    barrier->OnButtonClicked();
    EXPECT_EQ(pressed, 1);
    // The flag is what shows the popup is on its way out: it is to be removed once hidden.
    EXPECT_TRUE(barrier->mbRemoveAfterHide);

    MessagePopup* update = MessagePopup::createUpdatePopup(nullptr, [&] { ++pressed; });
    ASSERT_NE(update, nullptr);
    // The caller's function runs here as well, but the notice stays up, so it can be pressed
    // again.
    update->OnButtonClicked();
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(update->mbRemoveAfterHide);
    EXPECT_FALSE(update->ClosesOnButton());

    // Without a function the button still closes.
    MessagePopup* save = MessagePopup::createForType(nullptr, 52, nullptr);
    ASSERT_NE(save, nullptr);
    save->OnButtonClicked();
    EXPECT_TRUE(save->mbRemoveAfterHide);
    // A type this factory has no message popup for gives null, so callers have to check the
    // result.
    EXPECT_EQ(MessagePopup::createForType(nullptr, 30, nullptr), nullptr);
}

TEST_F(PopupLayoutTest, TutorialPopupLoopsItsAnimationAboveTextWrappedToItsWidth)
{
    for (MWPopupType type : {26, 28, 41, 40}) {
        MessagePopup* popup = MessagePopup::createForType(nullptr, type, nullptr);
        ASSERT_NE(popup, nullptr) << type;
        EXPECT_EQ(popup->GetPopupType(), type);
        SamAnim::SamAnimNode* animation = nullptr;
        kiln::Label* text = nullptr;
        // The parts are found by their class, so the order in which the content holds them does
        // not matter.
        for (kiln::Node* child : popup->GetContent()->getChildren()) {
            if (auto* found = dynamic_cast<SamAnim::SamAnimNode*>(child))
                animation = found;
            if (auto* found = dynamic_cast<kiln::Label*>(child))
                text = found;
        }
        ASSERT_NE(animation, nullptr) << type;
        ASSERT_NE(text, nullptr) << type;
        EXPECT_EQ(animation->GetCurrentSection(), "01");
        EXPECT_EQ(animation->GetPlayState(), 1);
        // The text wraps at the animation's width, so it never sticks out at the sides.
        EXPECT_LE(width(text), width(animation));
        // Only nine tenths of the animation's height count. An animation 200 high over a text of
        // 40 gives 180 + 40 + 10 = 230.
        EXPECT_FLOAT_EQ(height(popup->GetContent()), height(animation) * 0.9f + height(text) + 10);
    }
}

TEST_F(PopupLayoutTest, LoadingPopupAroundTextHourglassOrGivenContent)
{
    kiln::Node* content = kiln::Node::create();
    content->setContentSize(kiln::Size(200, 30));
    LoadingPopup* around = LoadingPopup::create(nullptr, content);
    ASSERT_NE(around, nullptr);
    // Given content gets 30 at each side and 20 above and below: 200 x 30 becomes 260 x 70, with
    // the content in the middle.
    EXPECT_EQ(around->getContentSize(), kiln::Size(260, 70));
    EXPECT_EQ(content->getPosition(), Vec2(130, 35));

    LoadingPopup* text = LoadingPopup::create(nullptr, "Loading", false);
    ASSERT_NE(text, nullptr);
    kiln::Node* container = text->GetContent();
    ASSERT_EQ(container->getChildrenCount(), 1);
    kiln::Node* label = container->getChildren()[0];
    // A text has its own container with 60 at each side and 30 above and below. The popup then
    // adds its usual 60 and 40, which makes 180 and 100 in all.
    EXPECT_EQ(container->getContentSize(), kiln::Size(width(label) + 120, height(label) + 60));
    EXPECT_EQ(text->getContentSize(), kiln::Size(width(label) + 180, height(label) + 100));
    EXPECT_EQ(label->getPosition(), Vec2(60 + width(label) / 2, (height(label) + 60) / 2));

    LoadingPopup* waiting = LoadingPopup::create(nullptr, "Waiting", true);
    ASSERT_NE(waiting, nullptr);
    container = waiting->GetContent();
    ASSERT_EQ(container->getChildrenCount(), 2);
    kiln::Node* words = container->getChildren()[0];
    auto* hourglass = dynamic_cast<SamAnim::SamAnimNode*>(container->getChildren()[1]);
    ASSERT_NE(hourglass, nullptr);
    // The text and the hourglass form one row with a gap of 10, and the taller of them sets the
    // height.
    const float c = width(words) + width(hourglass) + 10;
    const float d = std::max(height(words), height(hourglass));
    EXPECT_EQ(container->getContentSize(), kiln::Size(c + 120, d + 60));
    EXPECT_FLOAT_EQ(words->getPositionX(), 60 + width(words) / 2);
    // The hourglass ends where the row ends, 60 before the container's right edge, so its centre
    // is half its width back from there.
    EXPECT_FLOAT_EQ(hourglass->getPositionX(), 60 + c - width(hourglass) / 2);
    EXPECT_EQ(hourglass->GetPlayState(), 1);

    LoadingPopupData data("ignored", true, true, content);
    // The node still belongs to the first popup, and a node can have only one parent, so it is
    // taken out before another popup adds it.
    content->removeFromParent();
    LoadingPopup* fromData = LoadingPopup::createFromData(nullptr, &data);
    ASSERT_NE(fromData, nullptr);
    // The very node from the data is used, and it takes the place of the text.
    EXPECT_EQ(fromData->GetContent(), content);
    EXPECT_TRUE(fromData->mbBackgroundShadow);
    EXPECT_EQ(LoadingPopup::createFromData(nullptr, nullptr), nullptr);
}

TEST_F(PopupLayoutTest, RayTurnsOnceEverySixteenSeconds)
{
    RotatingRay* ray = RotatingRay::create();
    ASSERT_NE(ray, nullptr);
    // The ray turns by an action, which advances only while the ray is in a running scene.
    runScene({ray});
    // Four seconds are a quarter of a turn, 90 degrees. At 22.5 degrees a second, the tolerance of
    // 1 allows for a frame or two of difference.
    for (int i = 0; i < 4 * 60; ++i)
        frame(1.0 / 60);
    EXPECT_NEAR(ray->getRotation(), 90.0f, 1.0f);
    // With its picture gone from the cache the ray cannot be made, and create returns null.
    cache()->removeSpriteFrameByName("yellow_ray.png");
    EXPECT_EQ(RotatingRay::create(), nullptr);
}

TEST_F(PopupLayoutTest, CloudWarningStacksItsCheckBoxBetweenButtonAndText)
{
    int confirmed = 0;
    ConfirmationPopup* popup = ConfirmationPopup::createGPGCloudWarning(nullptr, [&] { ++confirmed; }, [] {});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupType(), 51);
    ORVToggle* toggle = popup->GetToggle();
    ASSERT_NE(toggle, nullptr);
    MWButton* confirm = popup->GetConfirmButton();
    // On top of the sum for a plain popup come 30 and the height of the check box, and 55, as much
    // as a title adds.
    EXPECT_FLOAT_EQ(height(popup), height(confirm) + 10 + height(popup->GetContent()) + 60 + 30 + height(toggle) + 55);
    EXPECT_FLOAT_EQ(confirm->getPositionX(), width(popup) / 2);
    // With a button 50 high and a box 40 high the box's centre is at 30 + 25 + 30 + 20 = 105, so
    // it reaches from 85 to 125.
    EXPECT_FLOAT_EQ(toggle->getPositionY(), 30 + height(confirm) / 2 + 30 + height(toggle) / 2);
    // The message's position is its lower edge, so the box has to end below it.
    EXPECT_LT(toggle->getPositionY() + height(toggle) / 2, popup->GetContent()->getPositionY());
    confirm->activate();
    EXPECT_EQ(confirmed, 1);
    // The menu is switched off by the first press, so the action cannot run twice.
    EXPECT_FALSE(popup->GetMenu()->isEnabled());
}

TEST_F(PopupLayoutTest, SharingConsentHasTwoTextButtonsAndALinkAboveThem)
{
    ConfirmationPopup* popup = ConfirmationPopup::createSharingConsent(nullptr, [] {}, [] {});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPopupType(), 44);
    ASSERT_NE(popup->GetCancelButton(), nullptr);
    EXPECT_EQ(popup->GetCancelButton()->GetStyle(), 11) << "a text button, not the close icon";
    kiln::MenuItem* link = popup->GetAgreementLink();
    ASSERT_NE(link, nullptr);
    // A menu item receives touches through its menu, so the link belongs there and not to the
    // content with the other texts.
    EXPECT_EQ(link->getParent(), popup->GetMenu());
    EXPECT_EQ(link->getPosition(), Vec2(width(popup) / 2, 120));
    EXPECT_EQ(popup->GetContent()->getChildrenCount(), 6) << "the seventh text became the link";
    float widest = 0;
    for (kiln::Node* label : popup->GetContent()->getChildren())
        widest = std::max(widest, width(label));
    // The link is no child of the content, yet it counts for the width, so it is compared
    // separately.
    widest = std::max(widest, width(link));
    EXPECT_FLOAT_EQ(width(popup->GetContent()), widest + 60);
    // Without an address the link opens nothing (and does not fail).
    link->activate();
}
