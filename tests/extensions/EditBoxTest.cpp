// The edit box on our host: a tap opens the stand-in keyboard through the
// stand-in native field, the view is lifted out of the keyboard's way by the
// box's own amount, typing (through the EAGL view, as the host's keyboard
// delivers it) is limited in UTF-16 units without ever splitting a
// character, and the delegate hears begin, changes, end and return in that
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtensionFixture.h"
#include "Host/NativeTextFieldStandIn.h"
#include "Host/TextInput.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/extensions/EditBoxImplIOS.h"
#include "kiln/extensions/KLEditBoxImplIOS_objc.h"
#include "kiln/extensions/Scale9Sprite.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

using host::NativeTextFieldStandIn;
using kiln::Rect;
using kiln::Size;
using kiln::Vec2;
using kiln::extension::EditBox;
using kiln::extension::EditBoxDelegate;
using kiln::extension::EditBoxImplIOS;
using kiln::extension::Scale9Sprite;

class Listener : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { heard.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { heard.push_back("end"); }
    void editBoxTextChanged(EditBox* box, const std::string& text) override
    {
        heard.push_back("changed " + text);
        if (onChanged)
            onChanged(box, text);
    }
    void editBoxReturn(EditBox*) override
    {
        heard.push_back("return");
        if (onReturn)
            onReturn();
    }
    std::vector<std::string> heard;
    std::function<void()> onReturn;
    std::function<void(EditBox*, const std::string&)> onChanged;
};

class EditBoxTest : public testsupport::ExtensionFixture {
protected:
    void SetUp() override
    {
        ExtensionFixture::SetUp();
        // The cases count in points that are pixels.
        ASSERT_FLOAT_EQ(_eaglView->getContentScaleFactor(), 1.0f);
        _rest = _eaglView->getFrame();
    }

    // A 200 x 40 box whose bottom-left corner is at (10, bottom) of the
    // window.
    EditBox* box(float bottom = 150)
    {
        Scale9Sprite* background = Scale9Sprite::createWithSpriteFrame(
            kiln::SpriteFrame::createWithTexture(plainTexture(30, 30), Rect(0, 0, 30, 30)));
        EditBox* made = EditBox::create(Size(200, 40), kiln::TTFConfig(), background);
        made->setPosition(Vec2(110, bottom + 20));
        made->setDelegate(&_listener);
        return made;
    }

    static EditBoxImplIOS* impl(EditBox* box) { return static_cast<EditBoxImplIOS*>(box->getImpl()); }
    static NativeTextFieldStandIn& field(EditBox* box) { return impl(box)->getSystemControl()->textField(); }
    host::TextInput& keyboard() const { return _eaglView->getTextInput(); }
    float lifted() const { return _rest.origin.y - _eaglView->getFrame().origin.y; }

    void tap(Vec2 at)
    {
        begin(at);
        end(at);
    }
    // As the host's keyboard delivers keys: through the EAGL view.
    void type(const std::string& text) { _eaglView->insertText(text); }

    Listener _listener;
    Rect _rest;
};

TEST_F(EditBoxTest, ATapOpensTheKeyboardLiftsTheViewAndReportsTheEditInOrder)
{
    EditBox* edit = box();
    edit->setPlaceHolder("Your name");
    runScene({edit});
    EXPECT_FALSE(keyboard().isShown());

    tap(Vec2(110, 170));
    EXPECT_TRUE(keyboard().isShown());
    EXPECT_TRUE(field(edit).isFirstResponder());
    EXPECT_TRUE(field(edit).isInView());
    EXPECT_FALSE(field(edit).isHidden());
    EXPECT_TRUE(edit->getImpl()->isEditing());
    // The keyboard's top is at 216; the box's bottom (150) goes 4 above it.
    EXPECT_FLOAT_EQ(edit->getAdjustHeight(), 70);
    EXPECT_FLOAT_EQ(lifted(), 70);

    type("a");
    type("b");
    _eaglView->deleteBackward();
    type("c");
    EXPECT_EQ(impl(edit)->getLabel()->getString(), "ac") << "the host's field shows its text in the label";
    type("\n");
    const std::vector<std::string> expected = {"begin", "changed a", "changed ab", "changed a", "changed ac",
                                               "end", "return"};
    EXPECT_EQ(_listener.heard, expected);
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_FLOAT_EQ(lifted(), 0) << "back to rest with the keyboard";
    EXPECT_EQ(edit->getText(), "ac");
    EXPECT_TRUE(field(edit).isHidden());
    EXPECT_TRUE(impl(edit)->getLabel()->isVisible());
    EXPECT_FALSE(impl(edit)->getLabelPlaceHolder()->isVisible());
}

TEST_F(EditBoxTest, TheViewIsLiftedOnlyAsFarAsTheBoxNeeds)
{
    struct Case {
        float bottom;
        float lift;
    };
    const Case cases[] = {{150, 70}, {0, 220}, {220, 0}, {221, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        EditBox* edit = box(c.bottom);
        runScene({edit});
        tap(Vec2(110, c.bottom + 20));
        EXPECT_FLOAT_EQ(lifted(), c.lift);
        type("\n");
        EXPECT_FLOAT_EQ(lifted(), 0);
        frame();
    }
}

TEST_F(EditBoxTest, OnlyTheBoxBeingEditedMovesTheViewAndTheNextTakesTheKeyboardOver)
{
    EditBox* low = box(100);
    EditBox* high = box(180);
    runScene({low, high});
    tap(Vec2(110, 200));
    EXPECT_FLOAT_EQ(lifted(), 40) << "the high box's lift, not the low one's 120";
    // Tapping the other box hands the keyboard over without it going down;
    // the view is moved for the new box on the next frame.
    tap(Vec2(110, 120));
    EXPECT_TRUE(keyboard().isShown());
    EXPECT_TRUE(field(low).isFirstResponder());
    EXPECT_FALSE(field(high).isFirstResponder());
    frame();
    EXPECT_FLOAT_EQ(lifted(), 120);
    type("x");
    EXPECT_EQ(low->getText(), "x");
    EXPECT_EQ(high->getText(), "");
    const std::vector<std::string> expected = {"begin", "begin", "end", "return", "changed x"};
    EXPECT_EQ(_listener.heard, expected);
}

TEST_F(EditBoxTest, LengthIsLimitedInUtf16UnitsAndNoCharacterIsSplit)
{
    EditBox* edit = box();
    edit->setMaxLength(4);
    runScene({edit});
    tap(Vec2(110, 170));
    type("\xC3\xA9");         // é: one unit, two bytes
    type("\xF0\x9F\x98\x80"); // 😀: two units, four bytes
    type("ab");               // would make 5
    type("a");                // makes 4
    type("b");
    EXPECT_EQ(edit->getText(), "\xC3\xA9\xF0\x9F\x98\x80" "a");
    // Deleting takes the whole last character, even a pair of units.
    _eaglView->deleteBackward();
    _eaglView->deleteBackward();
    EXPECT_EQ(edit->getText(), "\xC3\xA9");
    // Pasting over a selection: 1 unit out, 3 in.
    EXPECT_TRUE(field(edit).replace({0, 1}, "xyz"));
    EXPECT_FALSE(field(edit).replace({0, 1}, "xyzzy"));
    EXPECT_EQ(edit->getText(), "xyz");
}

TEST_F(EditBoxTest, SetTextIsCutToTheLimitOnACharacterBoundary)
{
    struct Case {
        int max;
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {5, "abcd\xF0\x9F\x98\x80", "abcd"},          // the pair would need 6
        {6, "abcd\xF0\x9F\x98\x80" "e", "abcd\xF0\x9F\x98\x80"},
        {2, "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {-1, "anything at all", "anything at all"},
    };
    for (const Case& c : cases) {
        EditBox* edit = box();
        edit->setMaxLength(c.max);
        testing::internal::CaptureStdout();
        edit->setText(c.given);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(edit->getText(), c.kept) << c.max;
    }
}

TEST_F(EditBoxTest, InsertedTextIsExactlyTheBytesGiven)
{
    EditBox* edit = box();
    runScene({edit});
    tap(Vec2(110, 170));
    // No terminator where the length ends.
    const char bytes[] = {'x', 'y', 'z', 'w'};
    kiln::IMEDispatcher::sharedDispatcher()->dispatchInsertText(bytes, 2);
    EXPECT_EQ(edit->getText(), "xy");
}

TEST_F(EditBoxTest, ShownTextDropsPictureMarksHidesPasswordsAndFallsBackToThePlaceholder)
{
    EditBox* edit = box();
    edit->setPlaceHolder("Your name");
    edit->setPlaceholderFontColor(kiln::Color3B(1, 2, 3));
    EXPECT_TRUE(impl(edit)->getLabelPlaceHolder()->isVisible());
    EXPECT_EQ(impl(edit)->getLabelPlaceHolder()->getColor(), kiln::Color3B(1, 2, 3));
    EXPECT_EQ(edit->getText(), "");

    edit->setText("a\xEF\xBF\xBC" "b\xEF\xBF\xBC");
    EXPECT_EQ(edit->getText(), "ab");
    EXPECT_TRUE(impl(edit)->getLabel()->isVisible());
    EXPECT_FALSE(impl(edit)->getLabelPlaceHolder()->isVisible());

    edit->getImpl()->setInputFlag(EditBox::InputFlag::PASSWORD);
    edit->setText("\xC3\xA9" "b");
    EXPECT_EQ(impl(edit)->getLabel()->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F")
        << "one bullet a byte";

    edit->setText("");
    EXPECT_FALSE(impl(edit)->getLabel()->isVisible());
    EXPECT_TRUE(impl(edit)->getLabelPlaceHolder()->isVisible());
}

TEST_F(EditBoxTest, TextSetWhileTheKeyboardIsUpShowsInTheLabel)
{
    // A delegate that keeps the text to its first two characters, as a
    // name's field cleans what is typed; and a text set from outside while
    // the keyboard is up.
    struct Case {
        const char* what;
        const char* typed;
        const char* set;
        const char* shown;
    };
    const Case cases[] = {
        {"cut by the delegate as it is typed", "abcd", nullptr, "ab"},
        {"set while the keyboard is up", "ab", "xyz", "xyz"},
    };
    for (const Case& c : cases) {
        EditBox* edit = box();
        runScene({edit});
        _listener.onChanged = [](EditBox* changed, const std::string& text) {
            if (text.size() > 2)
                changed->setText(text.substr(0, 2).c_str());
        };
        tap(Vec2(110, 170));
        for (const char* key = c.typed; *key; ++key)
            type(std::string(1, *key));
        _listener.onChanged = nullptr;
        if (c.set)
            edit->setText(c.set);
        EXPECT_TRUE(edit->getImpl()->isEditing()) << c.what;
        EXPECT_EQ(edit->getText(), c.shown) << c.what;
        EXPECT_EQ(impl(edit)->getLabel()->getString(), c.shown) << c.what << ": the label shows what the box holds";
        type("\n");
    }
}

TEST_F(EditBoxTest, ATapEndingOutsideTheBoxOpensNothing)
{
    EditBox* edit = box();
    runScene({edit});
    begin(Vec2(110, 170));
    end(Vec2(500, 500));
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_TRUE(_listener.heard.empty());
    EXPECT_FLOAT_EQ(edit->getScale(), 1.0f) << "no zoom while pressed";
}

TEST_F(EditBoxTest, TheFieldFollowsTheBoxAndTakesItsSize)
{
    EditBox* edit = box();
    runScene({edit});
    // The top-left corner (10, 190) of the box, from the top of a 640 high
    // view.
    EXPECT_FLOAT_EQ(field(edit).frame().x, 10);
    EXPECT_FLOAT_EQ(field(edit).frame().y, 640 - 190);
    EXPECT_FLOAT_EQ(field(edit).frame().width, 200);
    EXPECT_FLOAT_EQ(field(edit).frame().height, 40);
    EXPECT_FLOAT_EQ(field(edit).fontSize(), 26) << "two thirds of the height, whole";
    edit->getParent()->setPosition(30, -20);
    frame(0.11);
    frame(0.11);
    EXPECT_FLOAT_EQ(field(edit).frame().x, 40);
    EXPECT_FLOAT_EQ(field(edit).frame().y, 640 - 170);
}

TEST_F(EditBoxTest, LeavingTheSceneEndsTheEditAndABoxGoneMidEditPutsTheViewBack)
{
    EditBox* edit = box();
    runScene({edit});
    tap(Vec2(110, 170));
    edit->removeFromParent();
    EXPECT_FALSE(keyboard().isShown());
    const std::vector<std::string> expected = {"begin", "end", "return"};
    EXPECT_EQ(_listener.heard, expected);
    EXPECT_FLOAT_EQ(lifted(), 0);
    frame();

    _listener.heard.clear();
    EditBox* doomed = box();
    doomed->retain();
    _director->getRunningScene()->addChild(doomed);
    tap(Vec2(110, 170));
    ASSERT_FLOAT_EQ(lifted(), 70);
    // Whatever listened has gone before the box does.
    doomed->setDelegate(nullptr);
    doomed->removeFromParentAndCleanup(true);
    doomed->release();
    frame();
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_FLOAT_EQ(lifted(), 0);
    EXPECT_EQ(NativeTextFieldStandIn::firstResponder(), nullptr);
}

TEST_F(EditBoxTest, ADelegateMayCloseThePopupWhenReturnIsPressed)
{
    EditBox* edit = box();
    runScene({edit});
    _listener.onReturn = [edit] { edit->removeFromParent(); };
    tap(Vec2(110, 170));
    type("q");
    type("\n");
    const std::vector<std::string> expected = {"begin", "changed q", "end", "return"};
    EXPECT_EQ(_listener.heard, expected);
    frame();
    EXPECT_FALSE(keyboard().isShown());
    EXPECT_FLOAT_EQ(lifted(), 0);
}

} // namespace
