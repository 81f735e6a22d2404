/*
 * Assembles a menu button from two matching node trees, one for the normal and one for the
 * selected state. Each is a container with a scale bar behind and, under kContentTag, the content
 * in front. Both create functions end in initWithNodes, which sizes the bar, centres everything
 * and hands the containers to the menu item. Later changes of style, padding, text or content must
 * treat both trees alike, and mfFixedWidth decides whether the bar follows the content or the
 * content shrinks to the bar. The functions at the end map a currency number to its style, icons
 * and shadow colour.
 */
#include "UI/MWButton.h"

#include <algorithm>

#include "Audio/AudioManager.h"
#include "UI/KitText.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

// The label shadow of each style; alpha 0 means the style has none.
const kiln::Color4B kStyleShadows[12] = {
    {0, 0, 0, 0},       {53, 148, 157, 255}, {131, 145, 9, 255}, {182, 113, 14, 255},
    {0, 0, 0, 0},       {0, 0, 0, 50},       {0, 0, 0, 0},       {213, 154, 14, 255},
    {0, 0, 0, 0},       {0, 0, 0, 0},        {0, 0, 0, 0},       {0, 0, 0, 0},
};

// Must name the same styles that have a visible colour in the table: 1, 2, 3, 5 and 7. Any other
// number, even one beyond the table, gives false, so UpdateLabelShadow does not index with it.
bool styleHasShadow(int style)
{
    return style == 1 || style == 2 || style == 3 || style == 5 || style == 7;
}

} // namespace

kiln::Label* CreateButtonLabel(const char* text)
{
    // A null text becomes an empty label.
    kiln::Label* label = CreateKitLabel(text ? text : "", kFontConfig30Bold, 0, 0);
    if (label)
        label->setColor(kiln::Color3B(255, 255, 255));
    return label;
}

MWButton* MWButton::create(int style, const char* frameName, const char* text, const Callback& callback, float width)
{
    // A button that cannot be built is deleted and reported as null, so callers have to test the
    // result.
    auto* button = new MWButton();
    if (!button->initWithImageAndText(style, frameName, text, callback, width)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

MWButton* MWButton::createWithNodes(int style, kiln::Node* normal, kiln::Node* selected, const Callback& callback,
                                    float width)
{
    auto* button = new MWButton();
    if (!button->initWithNodes(style, normal, selected, callback, width)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool MWButton::initWithImageAndText(int style, const char* frameName, const char* text, const Callback& callback,
                                    float width)
{
    // Set this early because UpdateLabelShadow below reads it; initWithNodes checks the range
    // later.
    miStyle = style;
    const std::string frame = frameName ? frameName : "";
    std::string words = text ? text : "";
    if (frame.empty() && words.empty())
        kiln::log("You didn't add any content to this button!");
    if (!frame.empty()) {
        // A node can have just one parent, so each state needs a sprite of its own.
        mpNormalImage = kiln::Sprite::createWithSpriteFrameName(frame);
        mpSelectedImage = kiln::Sprite::createWithSpriteFrameName(frame);
    }
    // When the image is not found, a label is made even for an empty text, so the button still has
    // content to stand on.
    if (!mpNormalImage || !words.empty()) {
        mpNormalLabel = CreateButtonLabel(words.c_str());
        mpSelectedLabel = CreateButtonLabel(words.c_str());
        UpdateLabelShadow();
    }
    kiln::Node* normal = nullptr;
    kiln::Node* selected = nullptr;
    // With both parts present they are joined in one node per state; otherwise the single part is
    // the content itself.
    if (mpNormalImage && mpNormalLabel) {
        normal = CreateImageAndLabelNode(mpNormalImage, mpNormalLabel);
        selected = CreateImageAndLabelNode(mpSelectedImage, mpSelectedLabel);
    } else if (mpNormalImage) {
        normal = mpNormalImage;
        selected = mpSelectedImage;
    } else {
        normal = mpNormalLabel;
        selected = mpSelectedLabel;
    }
    if (!normal || !selected)
        return false;
    return initWithNodes(style, normal, selected, callback, width);
}

// Places the label first and the image to its right, despite the order of the parameters. Both are
// anchored at their left middle, so a label 80 wide puts the image's left edge at 85, and the
// lower part is centred on the higher one.
kiln::Node* MWButton::CreateImageAndLabelNode(kiln::Node* image, kiln::Node* label)
{
    kiln::Node* node = kiln::Node::create();
    image->setAnchorPoint(kiln::Vec2(0, 0.5f));
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    label->setColor(kiln::Color3B(255, 255, 255));
    const kiln::Size imageSize = image->getContentSize();
    const kiln::Size labelSize = label->getContentSize();
    const kiln::Size size(imageSize.width + 4 + labelSize.width, std::max(imageSize.height, labelSize.height));
    node->setContentSize(size);
    label->setPosition(kiln::Vec2(0, size.height / 2));
    image->setPosition(kiln::Vec2(labelSize.width + 5, size.height / 2));
    node->addChild(image);
    node->addChild(label);
    return node;
}

bool MWButton::initWithNodes(int style, kiln::Node* normal, kiln::Node* selected, const Callback& callback, float width)
{
    // A style outside the table has no bar: refuse it rather than build a
    // button on nothing.
    if (!normal || !selected || style < 0 || style > 11)
        return false;
    normal->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    miStyle = style;
    mpNormalContainer = kiln::Node::create();
    mpSelectedContainer = kiln::Node::create();
    mpNormalContainer->addChild(normal, 0, kContentTag);
    mpSelectedContainer->addChild(selected, 0, kContentTag);
    mfFixedWidth = width;
    // A width above 0 is kept as given. Otherwise the bar takes the content's width plus padding
    // on both sides, and SetPadding may change it later.
    const float barWidth = width > 0 ? width : normal->getContentSize().width + 2 * mfPadding;
    mpNormalBar = MWScaleBar::createForStyle(style, barWidth);
    mpSelectedBar = MWScaleBar::createForStyle(style, barWidth);
    if (!mpNormalBar || !mpSelectedBar)
        return false;
    mpNormalBar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpSelectedBar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // The button takes its size from the bar, not from the content, and a negative size counts as
    // 0.
    const kiln::Size size(std::max(0.0f, mpNormalBar->getContentSize().width),
                          std::max(0.0f, mpNormalBar->getContentSize().height));
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    // Order -1 keeps the bar behind the content at 0. SetStyle adds its new bars the same way.
    mpNormalContainer->addChild(mpNormalBar, -1);
    mpSelectedContainer->addChild(mpSelectedBar, -1);
    mpNormalBar->setPosition(centre);
    mpSelectedBar->setPosition(centre);
    for (kiln::Node* container : {mpNormalContainer, mpSelectedContainer}) {
        container->setContentSize(size);
        container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    normal->setPosition(centre);
    selected->setPosition(centre);
    // A bar made to measure already has room for its content, so the fitting is left to fixed
    // widths.
    if (width > 0)
        FitContentToBar(size.width);
    // The selected state is drawn at 0.9, the same shrink that SetPressed gives the normal one.
    mpSelectedContainer->setScale(0.9f);
    return initWithNormalSprite(mpNormalContainer, mpSelectedContainer, nullptr, CreateMenuCallbackWithSound(callback));
}

// Shrinks the content until it fits between the margins and never enlarges it beyond its own
// scale. mfContentFit remembers the factor in use, so that repeated calls do not add up.
void MWButton::FitContentToBar(float barWidth)
{
    // The text keeps clear of the bar's rounded ends.
    constexpr float kEndMargin = 10.0f;
    const float room = barWidth - 2 * kEndMargin;
    kiln::Node* contents[] = {mpNormalContainer ? mpNormalContainer->getChildByTag(kContentTag) : nullptr,
                              mpSelectedContainer ? mpSelectedContainer->getChildByTag(kContentTag) : nullptr};
    const float previous = mfContentFit;
    float fit = 1.0f;
    if (contents[0] && room > 0) {
        // Dividing by the previous factor gives the width before any fitting. A bar of 120 leaves
        // room for 100: content 125 wide gets 100 / 125 = 0.8. If the text then becomes 50 wide,
        // 50 * 0.8 / 0.8 = 50 fits and the factor returns to 1.
        const float wide = contents[0]->getContentSize().width * contents[0]->getScaleX() / previous;
        if (wide > room)
            fit = room / wide;
    }
    // The normal content is the one measured, but both get the factor, so the text does not change
    // size relative to the button when pressed.
    for (kiln::Node* content : contents)
        if (content)
            content->setScale(content->getScaleX() / previous * fit, content->getScaleY() / previous * fit);
    mfContentFit = fit;
}

MWButton::Callback MWButton::CreateMenuCallbackWithSound(const Callback& callback)
{
    // The callback is captured by value and so outlives the caller's copy. The sound comes first
    // and plays even when the callback is empty.
    return [callback](kiln::Ref* sender) {
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(1, false, 0.0f, 1.0f);
        if (callback)
            callback(sender);
    };
}

void MWButton::SetCallbackWithSound(kiln::MenuItem* item, const Callback& callback)
{
    if (item)
        item->setCallback(CreateMenuCallbackWithSound(callback));
}

// Makes the button without an action of its own; the caller adds one, as LoadingPopup does through
// SetCallbackWithSound.
MWButton* MWButton::CreateCloseButton(kiln::Node* popup)
{
    MWButton* button = create(4, "x_icon.png", "", nullptr, 0);
    if (!button)
        return nullptr;
    // A larger touch area than the icon.
    const kiln::Size size = button->getContentSize();
    // An icon button of 40 by 40 answers to touches over 68 by 68, while its picture keeps its
    // size.
    button->SetButtonSize(kiln::Size(size.width * 1.7f, size.height * 1.7f));
    if (popup) {
        const kiln::Size& popupSize = popup->getContentSize();
        // Sits 13 in from the right and top edges, so a popup of 416 by 300 has it at 403, 287.
        // Without a popup the caller must place it.
        button->setPosition(kiln::Vec2(popupSize.width - 13, popupSize.height - 13));
    }
    return button;
}

void MWButton::UpdateLabelShadow()
{
    // Buttons that show just an image, or nodes passed in, have no labels and nothing to update.
    if (!mpNormalLabel || !mpSelectedLabel)
        return;
    for (kiln::Label* label : {mpNormalLabel, mpSelectedLabel}) {
        if (styleHasShadow(miStyle))
            label->enableShadow(kStyleShadows[miStyle], kiln::Size(2, -2), 0);
        else
            label->disableEffect();
    }
}

void MWButton::SetStyle(int style)
{
    if (style == miStyle || style < 0 || style > 11)
        return;
    // The new bars take over the old width, so content, containers and button keep their sizes.
    const float width = mpNormalBar ? mpNormalBar->GetWidth() : 0.0f;
    MWScaleBar* normal = MWScaleBar::createForStyle(style, width);
    MWScaleBar* selected = MWScaleBar::createForStyle(style, width);
    // Both new bars must exist before the old ones are removed; on failure the button keeps its
    // look and its style number.
    if (!normal || !selected)
        return;
    miStyle = style;
    if (mpNormalBar)
        mpNormalBar->removeFromParentAndCleanup(true);
    if (mpSelectedBar)
        mpSelectedBar->removeFromParentAndCleanup(true);
    mpNormalBar = normal;
    mpSelectedBar = selected;
    const kiln::Size& size = mpNormalContainer->getContentSize();
    for (MWScaleBar* bar : {mpNormalBar, mpSelectedBar})
        bar->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpNormalBar->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    mpSelectedBar->setPosition(mpNormalBar->getPosition());
    mpNormalContainer->addChild(mpNormalBar, -1);
    mpSelectedContainer->addChild(mpSelectedBar, -1);
    // Reads miStyle, so it has to follow the change above.
    UpdateLabelShadow();
}

void MWButton::SetPadding(float padding)
{
    // A fixed width leaves no room for padding to matter, so such buttons ignore the call.
    if (!mpNormalContainer || !mpSelectedContainer || mfFixedWidth != 0.0f)
        return;
    padding = std::max(padding, 0.0f);
    if (padding == mfPadding)
        return;
    mfPadding = padding;
    kiln::Node* normal = mpNormalContainer->getChildByTag(kContentTag);
    kiln::Node* selected = mpSelectedContainer->getChildByTag(kContentTag);
    if (!normal || !selected)
        return;
    // Content 100 wide with a padding of 50 gives a bar of 200. The two bars are widened together,
    // then everything is centred anew on the new size.
    const float barWidth = normal->getContentSize().width + 2 * mfPadding;
    mpNormalBar->SetWidth(barWidth);
    mpSelectedBar->SetWidth(barWidth);
    const kiln::Size size = mpNormalBar->getContentSize();
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    for (kiln::Node* node : {normal, selected, static_cast<kiln::Node*>(mpNormalBar), static_cast<kiln::Node*>(mpSelectedBar)})
        node->setPosition(centre);
    for (kiln::Node* container : {mpNormalContainer, mpSelectedContainer}) {
        container->setContentSize(size);
        container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    // The button shrinks or grows to the bar again, which replaces a size set earlier through
    // SetButtonSize.
    setContentSize(size);
    mpNormalContainer->setPosition(centre);
    mpSelectedContainer->setPosition(centre);
}

void MWButton::SetPressed(bool pressed)
{
    if (pressed == mbPressed)
        return;
    mbPressed = pressed;
    // Gives the pressed look without a touch, by shrinking the normal state in place of showing
    // the selected one.
    if (mpNormalContainer)
        mpNormalContainer->setScale(pressed ? 0.9f : 1.0f);
}

void MWButton::SetText(const std::string& text)
{
    if (mpNormalLabel)
        mpNormalLabel->setString(text);
    if (mpSelectedLabel)
        mpSelectedLabel->setString(text);
    // The new text may be longer or shorter, so the fit is worked out again. A button without a
    // fixed width keeps the bar it has.
    if (mfFixedWidth > 0 && mpNormalBar)
        FitContentToBar(mpNormalBar->getContentSize().width);
}

void MWButton::SetContentNodes(kiln::Node* normal, kiln::Node* selected)
{
    if (!normal || !selected || !mpNormalContainer || !mpSelectedContainer)
        return;
    normal->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    selected->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    for (auto [container, content] : {std::pair{mpNormalContainer, normal}, std::pair{mpSelectedContainer, selected}}) {
        // The old content is found by its tag and the new one gets the same tag, since SetPadding
        // and FitContentToBar look it up that way.
        container->removeChildByTag(kContentTag, true);
        const kiln::Size& size = container->getContentSize();
        content->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
        container->addChild(content, 0, kContentTag);
    }
    // New content has not been shrunk yet. With an old factor of 0.8 left in place,
    // FitContentToBar would divide by it and enlarge the content by 1.25.
    mfContentFit = 1.0f;
    if (mfFixedWidth > 0 && mpNormalBar)
        FitContentToBar(mpNormalBar->getContentSize().width);
}

void MWButton::SetButtonSize(const kiln::Size& size)
{
    // Changes the touch area and keeps the picture in its middle; bars and content are not
    // resized.
    setContentSize(size);
    const kiln::Vec2 centre(size.width / 2, size.height / 2);
    if (mpNormalContainer)
        mpNormalContainer->setPosition(centre);
    if (mpSelectedContainer)
        mpSelectedContainer->setPosition(centre);
}

void MWButton::setOpacity(GLubyte opacity)
{
    // Goes through containers, bars, images and labels one by one, skipping those this button does
    // not have.
    for (kiln::Node* node : {mpNormalContainer, mpSelectedContainer, static_cast<kiln::Node*>(mpNormalBar),
                             static_cast<kiln::Node*>(mpNormalImage), static_cast<kiln::Node*>(mpNormalLabel),
                             static_cast<kiln::Node*>(mpSelectedBar), static_cast<kiln::Node*>(mpSelectedImage),
                             static_cast<kiln::Node*>(mpSelectedLabel)})
        if (node)
            node->setOpacity(opacity);
    kiln::MenuItemSprite::setOpacity(opacity);
}

// Styles 3, 1 and 7 carry the label shadows that GetCurrencyShadowColor returns for currencies 1,
// 2 and 3, so the two must be kept in step. Any other currency gets style 4, which has no shadow.
int GetButtonStyleForCurrency(int currency)
{
    switch (currency) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
        return 7;
    default:
        return 4;
    }
}

// A currency outside 1 to 3 gives an empty name. A new currency needs a case here and in
// GetCurrencyPriceIconName.
std::string GetCurrencyIconName(int currency)
{
    switch (currency) {
    case 1:
        return "gui_coins.png";
    case 2:
        return "gui_rune.png";
    case 3:
        return "gui_influence.png";
    default:
        return {};
    }
}

// Follows the same numbering as GetCurrencyIconName but names the second set of pictures.
std::string GetCurrencyPriceIconName(int currency)
{
    switch (currency) {
    case 1:
        return "gui_coins_02.png";
    case 2:
        return "gui_rune_02.png";
    case 3:
        return "gui_influence_02.png";
    default:
        return {};
    }
}

kiln::Color4B GetCurrencyShadowColor(int currency)
{
    switch (currency) {
    case 2:
        return kiln::Color4B(53, 148, 157, 255);
    case 3:
        return kiln::Color4B(213, 154, 14, 255);
    // Currency 1 has no case of its own and shares this colour with unknown ones.
    default:
        return kiln::Color4B(182, 113, 14, 255);
    }
}
