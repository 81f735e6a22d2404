// The castle story page.
#include "Kingdom/StartEndGamePopup.h"

#include "Kingdom/CastleTradeSheet.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

// A picture of the page, anchored and placed; a missing frame leaves a
// log line and an empty node of no size so the page still lays out.
kiln::Node* StoryPagePicture(const char* frame, kiln::Vec2 anchor)
{
    kiln::Node* picture = kiln::Sprite::createWithSpriteFrameName(frame);
    if (!picture) {
        kiln::log("StartEndGamePopup: no frame %s", frame);
        picture = kiln::Node::create();
    }
    // An empty node accepts the same anchor and position, and its height of 0 simply lets whatever
    // stands on it move down.
    picture->setAnchorPoint(anchor);
    return picture;
}

} // namespace

// Gives null when init fails, which happens without the frame, the continue button or either
// label; a missing picture is no reason to fail.
StartEndGamePopup* StartEndGamePopup::create(MWScene* scene)
{
    auto* popup = new StartEndGamePopup(scene);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Lays the page out from the bottom up. Each element takes its height from the one below it, so
// button, hill, text and heading have to be made and placed in this order.
bool StartEndGamePopup::init()
{
    if (!MWPopup::init())
        return false;
    // The page's pictures are drawn with the castle sheet.
    LoadCastleTradeSheet();
    const float w = kWidth, h = kHeight;
    setContentSize(kiln::Size(w, h));
    MWScale9Node* frame =
        MWScale9Node::createFromSixImages("castle_popup_01.png", "castle_popup_09.png", "castle_popup_03.png",
                                          "castle_popup_02.png", "castle_popup_08.png", "castle_popup_04.png",
                                          kiln::Size(w, h));
    if (!frame)
        return false;
    frame->setAnchorPoint(kiln::Vec2::ZERO);

    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu->setPosition(kiln::Vec2::ZERO);
    mpContinueButton =
        MWButton::create(2, nullptr, KitText("mw_continue").c_str(), [this](kiln::Ref*) { onContinue(); }, 0);
    if (!mpContinueButton)
        return false;
    // Anchored at its bottom edge, so the 30 is the space below the button and buttonTop is its
    // real upper edge.
    mpContinueButton->setAnchorPoint(kiln::Vec2(0.5f, 0));
    mpContinueButton->setPosition(kiln::Vec2(w * 0.5f, 30));
    mpMenu->addChild(mpContinueButton);
    const float buttonTop = 30 + mpContinueButton->getContentSize().height;

    kiln::Node* hill = StoryPagePicture("castle_popup_07.png", kiln::Vec2(0.5f, 0));
    // With a button 60 high, buttonTop is 90 and the hill starts at 98. A hill 200 high then puts
    // the text at 306, and a text 80 high puts the heading at 402.
    hill->setPosition(kiln::Vec2(w * 0.5f, buttonTop + 8));
    kiln::Node* banner = StoryPagePicture("castle_popup_06.png", kiln::Vec2(1, 0));
    banner->setPosition(kiln::Vec2(w, buttonTop));
    kiln::Node* pennant = StoryPagePicture("castle_popup_05.png", kiln::Vec2(0, 0.5f));
    pennant->setPosition(kiln::Vec2(0, h * 0.5f + 40));

    const kiln::Color3B ink(97, 62, 34);
    // Lines wrap at 430, which leaves 35 free on either side of the centred labels.
    const auto wrap = static_cast<unsigned int>(w - 70);
    kiln::Label* text = CreateKitLabel(KitText("castle_popup_t"), kFontConfig18, 1, wrap);
    kiln::Label* heading = CreateKitLabel(KitText("castle_popup_h"), kFontConfig30Bold, 1, wrap);
    if (!text || !heading)
        return false;
    text->setColor(ink);
    text->setAnchorPoint(kiln::Vec2(0.5f, 0));
    // The text's height depends on the language and the wrapping, so the heading is placed by the
    // measured size and not at a fixed height.
    text->setPosition(kiln::Vec2(w * 0.5f, hill->getPositionY() + hill->getContentSize().height + 8));
    heading->setColor(ink);
    heading->setAnchorPoint(kiln::Vec2(0.5f, 0));
    heading->setPosition(kiln::Vec2(w * 0.5f, text->getPositionY() + text->getContentSize().height + 16));

    // All children share the order 0, so those added later are drawn over the earlier ones. The
    // frame has to stay first or it would cover the page.
    for (kiln::Node* child : {static_cast<kiln::Node*>(frame), static_cast<kiln::Node*>(mpMenu), hill, banner,
                              pennant, static_cast<kiln::Node*>(text), static_cast<kiln::Node*>(heading)})
        addChild(child, 0);
    return true;
}

// The menu is null until init has made it, so an early call changes only the flag and the
// listener.
void StartEndGamePopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void StartEndGamePopup::onContinue()
{
    // The page closes once, however fast the button is tapped again.
    if (mbClosing)
        return;
    // Set before Close, so a tap that arrives during the closing returns at the check above. The
    // flag also holds if SetTouchEnabled switches the menu on again, which disabling the menu
    // alone would not.
    mbClosing = true;
    if (mpMenu)
        mpMenu->setEnabled(false);
    Close();
}
