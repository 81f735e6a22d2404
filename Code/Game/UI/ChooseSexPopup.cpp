/*
 * Asks the player to pick male or female from two framed pictures and stores the answer. init
 * builds both options first, because the title's wrapping width, the content size and the popup
 * size follow from theirs. A choice can arrive through an option's button or through a touch on
 * its frame, and both routes end in Choose, which saves it, closes the popup and logs it. The
 * close button changes neither the profile nor the localisation manager.
 */
#include "UI/ChooseSexPopup.h"

#include <algorithm>

#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"

namespace {

// Falls back to the key itself, so labels still have text without a localisation manager.
std::string chooseSexText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

kiln::Label* popupLabel(const std::string& value, FontConfigType font, unsigned int width)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(value, font, kiln::TextHAlignment::LEFT, width);
    kiln::Label* label = kiln::Label::createWithSystemFont(value, "Helvetica", 20);
    label->setMaxLineWidth(static_cast<float>(width));
    return label;
}

// The bounding box is in the coordinates of the frame's parent, so the point must be converted to
// that space first. A null frame holds nothing.
bool holds(kiln::Node* frame, const kiln::Vec2& point)
{
    return frame && frame->getBoundingBox().containsPoint(point);
}

} // namespace

ChooseSexPopup::ChooseSexPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

ChooseSexPopup* ChooseSexPopup::create(MWScene* scene)
{
    auto* popup = new ChooseSexPopup(scene);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Builds one option and hands its button menu back through the reference, so that SetTouchEnabled
// can reach it later. Returns null if the frame cannot be created, which makes init fail.
MWScale9Node* ChooseSexPopup::CreateOption(const char* key, const char* image,
                                           void (ChooseSexPopup::*handler)(kiln::Ref*), kiln::Menu*& menu)
{
    MWButton* button = MWButton::create(2, "", chooseSexText(key).c_str(), [this, handler](kiln::Ref* s) { (this->*handler)(s); }, 150);
    button->setAnchorPoint(0.5f, 0.0f);
    menu = kiln::Menu::create();
    menu->setAnchorPoint(0.0f, 0.0f);
    menu->setPosition(0, 0);
    menu->addChild(button);
    kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(image);
    picture->setAnchorPoint(0.5f, 0.0f);
    const kiln::Size b = button->getContentSize();
    const kiln::Size p = picture->getContentSize();
    // The 55 is 25 below the button plus 30 above the picture, and the 10 separates the two. A 150
    // x 50 button and a 120 x 200 picture ask for a 200 x 315 frame.
    kiln::Size size(std::max(b.width, p.width) + 50, b.height + 55 + 10 + p.height);
    MWScale9Node* frame = MWScale9Node::create("tile_border_28.png", "tile_border_29.png", "tile_border_30.png", size);
    if (!frame)
        return nullptr;
    frame->setAnchorPoint(0.0f, 0.0f);
    frame->addChild(menu);
    frame->addChild(picture);
    const float width = frame->getContentSize().width;
    button->setPosition(width * 0.5f, 25);
    picture->setPosition(width * 0.5f, button->getPositionY() + b.height + 10);
    return frame;
}

bool ChooseSexPopup::init()
{
    if (!MWPopup::init())
        return false;
    mpMaleFrame = CreateOption("sex_choice_male", "sex_male.png", &ChooseSexPopup::OnMaleChosen, mpMaleMenu);
    mpFemaleFrame = CreateOption("sex_choice_female", "sex_female.png", &ChooseSexPopup::OnFemaleChosen, mpFemaleMenu);
    if (!mpMaleFrame || !mpFemaleFrame)
        return false;
    const kiln::Size m = mpMaleFrame->getContentSize();
    const kiln::Size f = mpFemaleFrame->getContentSize();
    mpTitle = popupLabel(chooseSexText("sex_choice_t"), kFontConfig20, static_cast<unsigned int>(m.width + 25 + f.width));
    mpTitle->setColor(kiln::Color3B(110, 77, 56));
    mpTitle->setAnchorPoint(0.5f, 0.0f);
    kiln::Node* content = kiln::Node::create();
    content->setContentSize(kiln::Size(m.width + f.width + 25, m.height + 20 + mpTitle->getContentSize().height));
    mpMaleFrame->setPosition(0, 0);
    mpFemaleFrame->setPosition(m.width + 25, 0);
    mpTitle->setPosition(content->getContentSize().width * 0.5f, m.height + 20);
    content->addChild(mpMaleFrame);
    content->addChild(mpFemaleFrame);
    content->addChild(mpTitle);
    addChild(content, 2);

    // Leaves 50 on each side of the content. With the content position set further down, the 135
    // of extra height splits into 40 below and 95 above, which leaves room for the top strip with
    // the header.
    const kiln::Size size(content->getContentSize().width + 100, content->getContentSize().height + 115 + 20);
    setContentSize(size);
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    mpHeader = popupLabel(chooseSexText("sex_choice_h"), kFontConfig30Bold, 0);
    mpHeader->setColor(kiln::Color3B(243, 231, 217));
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!mpFrame)
        return false;
    mpFrame->setAnchorPoint(0.5f, 0.5f);
    mpFrame->setPosition(centre);
    addChild(mpFrame, 0);
    mpBackground = MWGUIBackground::create(kiln::Size(size.width - 40, size.height - 40), true);
    mpBackground->setAnchorPoint(0.5f, 0.5f);
    mpBackground->setPosition(centre);
    addChild(mpBackground, 1);
    if (MWScaleBar* strip = mpBackground->GetTopStrip()) {
        mpHeader->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
        strip->addChild(mpHeader);
    }
    content->setAnchorPoint(0.5f, 0.5f);
    content->setPosition(size.width * 0.5f, (size.height - 55) * 0.5f);

    kiln::Menu* closeMenu = kiln::Menu::create();
    closeMenu->setAnchorPoint(0.0f, 0.0f);
    closeMenu->setPosition(0, 0);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref* s) { OnCloseClicked(s); });
        closeMenu->addChild(close);
    }
    addChild(closeMenu, 10);
    EnableTouchListener(true, 0);
    return true;
}

// Switches only the two option menus, which carry the buttons. Touches on the rest of a frame come
// through the touch listener instead.
void ChooseSexPopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    if (mpMaleMenu)
        mpMaleMenu->setEnabled(enable);
    if (mpFemaleMenu)
        mpFemaleMenu->setEnabled(enable);
}

// Chooses as soon as the touch begins, without waiting for its release. One conversion serves both
// frames because they share the content node as parent. A touch outside both returns false and is
// not claimed.
bool ChooseSexPopup::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    kiln::Node* parent = mpMaleFrame ? mpMaleFrame->getParent() : nullptr;
    if (!parent)
        return false;
    const kiln::Vec2 point = parent->convertToNodeSpace(touch->getLocation());
    if (holds(mpMaleFrame, point)) {
        OnMaleChosen(this);
        return true;
    }
    if (holds(mpFemaleFrame, point)) {
        OnFemaleChosen(this);
        return true;
    }
    return false;
}

// mbChosen and both settings are written before Close, so anything that closing sets off already
// sees the choice. The popup must still be alive when Close returns, because its listener is
// switched off afterwards.
void ChooseSexPopup::Choose(bool male)
{
    mbChosen = true;
    if (Profile* profile = Profile::getInstance())
        profile->PlayerSex = male;
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->SetPlayerSex(male);
    Close();
    FuseboxxHelper::Log("Sex choice", "Sex", male ? "Male" : "Female", 33, new FuseboxxSexChoiceData{male});
    EnableTouchListener(false, 0);
}

void ChooseSexPopup::OnMaleChosen(kiln::Ref*)
{
    Choose(true);
}

void ChooseSexPopup::OnFemaleChosen(kiln::Ref*)
{
    Choose(false);
}

void ChooseSexPopup::OnCloseClicked(kiln::Ref*)
{
    Close();
    EnableTouchListener(false, 0);
}
