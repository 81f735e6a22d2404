/*
 * Builds the popup out of texts whose keys are made from the entry's prefix, a pattern and a
 * running number. All numbered texts are made and widened first, since the widest one sets the
 * width of the frame. Only then are the parts placed against each other's measured sizes: the
 * first text from the top, the rest upwards from the button, and the bulleted list in the space
 * left between. The button hides the rune and closes the popup.
 */
#include "UI/WhatsNewPopup.h"

#include <algorithm>
#include <cstdio>

#include "Data/UpdatePopupDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

// Without a localisation manager the key itself is returned, so a label still gets some text.
std::string lookUp(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    std::string copy = key;
    return texts ? texts->GetText(copy) : key;
}

// A key counts as known when the table answers with something other than the key itself. Without a
// manager the answer is false, which ends the numbered loops in init at their first step.
bool known(const std::string& key, std::string& value)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts)
        return false;
    std::string copy = key;
    value = texts->GetText(copy);
    return value != copy;
}

// The width is where lines wrap; texts meant for one line are made with 0. Without a manager the
// font argument has no effect and the label is set in Helvetica at 20.
kiln::Label* makeLabel(const std::string& text, FontConfigType font, kiln::TextHAlignment alignment, float width)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, alignment, static_cast<unsigned int>(width));
    kiln::Label* label = kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    label->setAlignment(alignment);
    label->setMaxLineWidth(width);
    return label;
}

// The pattern must hold %s for the prefix and then %i for the number: "spring" with
// "%s_updatepopup_t%i" and 2 gives "spring_updatepopup_t2". A result over 255 characters is cut.
std::string key(const std::string& prefix, const char* pattern, int i)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, prefix.c_str(), i);
    return buffer;
}

} // namespace

WhatsNewPopup::WhatsNewPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

WhatsNewPopup* WhatsNewPopup::create(MWScene* scene, UpdatePopupDefinition* entry)
{
    auto* popup = new WhatsNewPopup(scene);
    if (!popup->init(entry)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Of the popup's width 495 + 32 - 431 = 96 points are not text, so a window 1024 wide allows texts
// of 928. On a window narrower than 527 the normal text width still holds.
float WhatsNewPopup::WidestText()
{
    const float window = kiln::Director::getInstance()->getWinSize().width;
    return std::max(kTextWidth, window - (kBaseWidth + 32 - kTextWidth));
}

// Starts from the line width the label already has and returns the one it ends with, unchanged if
// the text fits at once. From 431 with a limit of 928 it can take 49 steps, to 921, because the
// next would pass the limit.
float WhatsNewPopup::FitToTwoLines(kiln::Label* label, float maxHeight, float limit)
{
    float width = static_cast<float>(label->getMaxLineWidth());
    while (label->getContentSize().height > maxHeight && width + 10 <= limit) {
        width += 10;
        label->setMaxLineWidth(width);
    }
    return width;
}

bool WhatsNewPopup::init(UpdatePopupDefinition* entry)
{
    if (!MWPopup::init())
        return false;
    const std::string prefix = entry ? entry->keyPrefix : std::string();
    // Only measured for the height of one line, never added to the popup.
    kiln::Label* reference = makeLabel(lookUp("ok_button"), kFontConfig20, kiln::TextHAlignment::LEFT, 0);
    const float lineHeight = reference->getContentSize().height;
    // Two lines and a little slack: at a line height of 24 the limit is 52.8, so two lines (48)
    // pass and three (72) do not.
    const float maxHeight = 2.2f * lineHeight;
    const float limit = WidestText();
    float widest = kTextWidth;
    // Reads the texts numbered from 1 and stops at the first gap: without a t2, a t3 is never
    // looked at. It also raises widest, so both calls must come before the popup's size is worked
    // out.
    auto collect = [&](const char* pattern, kiln::TextHAlignment alignment) {
        std::vector<kiln::Label*> labels;
        std::string value;
        for (int i = 1; known(key(prefix, pattern, i), value); ++i) {
            kiln::Label* label = makeLabel(value, kFontConfig20, alignment, kTextWidth);
            label->setColor(kiln::Color3B(97, 62, 34));
            widest = std::max(widest, FitToTwoLines(label, maxHeight, limit));
            labels.push_back(label);
        }
        return labels;
    };
    // The first text goes under the header, the second above the rune and the third between the
    // rune and the button. The lines become the bulleted list.
    std::vector<kiln::Label*> texts = collect("%s_updatepopup_t%i", kiln::TextHAlignment::CENTER);
    const std::vector<kiln::Label*> lines = collect("%s_updatepopup_l%i", kiln::TextHAlignment::LEFT);
    // An entry with fewer than three main texts lays out empty ones.
    while (texts.size() < 3)
        texts.push_back(makeLabel("", kFontConfig20, kiln::TextHAlignment::CENTER, kTextWidth));

    // The frame grows with the widest text: 431 gives a width of 527, 471 gives 567. The height
    // stays fixed.
    const kiln::Size size(kBaseWidth + 32 + widest - kTextWidth, kBaseHeight);
    setContentSize(size);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!frame)
        return false;
    addChild(frame);
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(size.width - 32, size.height - 32), true);
    background->setPosition(16, 16);
    addChild(background);
    float stripHeight = 0;
    if (MWScaleBar* strip = background->GetTopStrip()) {
        stripHeight = strip->getContentSize().height;
        kiln::Label* header = makeLabel(lookUp(key(prefix, "%s_updatepopup_h%i", 1)), kFontConfig30Bold,
                                        kiln::TextHAlignment::LEFT, 0);
        header->setColor(kiln::Color3B(243, 231, 217));
        header->setAnchorPoint(0.5f, 0.5f);
        header->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2 + 4);
        strip->addChild(header);
    }
    texts[0]->setAnchorPoint(0.5f, 1.0f);
    texts[0]->setPosition(size.width * 0.5f, size.height - 32 - stripHeight);
    addChild(texts[0]);

    kiln::Node* list = kiln::Node::create();
    float y = 0;
    float listWidth = 0;
    // The list is filled from its last line at y 0 upwards, so that the first line ends on top.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        kiln::Label* label = *line;
        label->setAnchorPoint(0.0f, 0.0f);
        label->setPosition(0, y);
        kiln::Sprite* bullet = kiln::Sprite::createWithSpriteFrameName("gui_text_dot.png");
        const float bw = bullet->getContentSize().width;
        // Half a line below the label's top, which keeps the bullet beside the first line of a
        // wrapped text: with lines of 24 and a label 48 high at y 0 it sits at 36. The negative x
        // hangs it to the left of the list's origin.
        bullet->setPosition(-bw * 0.5f - 16, y + label->getContentSize().height - lineHeight * 0.5f);
        list->addChild(label);
        list->addChild(bullet);
        listWidth = std::max(listWidth, bw + 16 + label->getContentSize().width);
        y += label->getContentSize().height;
    }
    list->setContentSize(kiln::Size(listWidth, y));
    list->setAnchorPoint(0.0f, 0.5f);

    // Only measured, to size the button: at least 125 + 48 = 173 wide, more for a long
    // translation.
    kiln::Label* buttonText = makeLabel(lookUp("updatepopup_b"), kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0);
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(0.0f, 0.0f);
    mpMenu->setPosition(0, 0);
    addChild(mpMenu);
    MWButton* button = MWButton::create(2, "", lookUp("updatepopup_b").c_str(), [this](kiln::Ref*) { OnButtonClicked(); },
                                        std::max(125.0f, buttonText->getContentSize().width) + 48);
    // Stays at 32 when no button can be made, so the texts stacked above still have a base.
    float buttonTop = 32;
    if (button) {
        button->setAnchorPoint(0.5f, 0.0f);
        button->setPosition(size.width * 0.5f, 32);
        mpMenu->addChild(button);
        buttonTop = 32 + button->getContentSize().height;
    }
    texts[2]->setAnchorPoint(0.5f, 0.0f);
    texts[2]->setPosition(size.width * 0.5f, buttonTop + 8);
    addChild(texts[2]);
    mpRuneIcon = kiln::Sprite::createWithSpriteFrameName("gui_rune.png");
    const kiln::Size rune = mpRuneIcon->getContentSize();
    mpRuneIcon->setPosition(size.width * 0.5f,
                            texts[2]->getPositionY() + texts[2]->getContentSize().height * 0.5f + 16 + rune.height * 0.5f);
    addChild(mpRuneIcon);
    // One decoration on each side of the rune, 16 points from its edge; the right one is turned
    // round to face the other way.
    for (int side : {-1, 1}) {
        kiln::Sprite* decoration = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
        const float dw = decoration->getContentSize().width;
        decoration->setPosition(mpRuneIcon->getPositionX() + static_cast<float>(side) * (rune.width * 0.5f + 16 + dw * 0.5f),
                                mpRuneIcon->getPositionY());
        if (side > 0)
            decoration->setRotation(180);
        addChild(decoration);
    }
    texts[1]->setAnchorPoint(0.5f, 0.0f);
    texts[1]->setPosition(mpRuneIcon->getPositionX(), mpRuneIcon->getPositionY() + rune.height * 0.5f + 8);
    addChild(texts[1]);
    // The gap runs from the lower edge of the first text to the upper edge of the second. The list
    // is anchored at half its height, so the midpoint centres it: edges at 400 and 200 put it at
    // 300.
    const float top = texts[0]->getPositionY() - texts[0]->getContentSize().height;
    const float bottom = texts[1]->getPositionY() + texts[1]->getContentSize().height;
    list->setPosition(64, (top + bottom) * 0.5f);
    addChild(list);
    for (size_t i = 3; i < texts.size(); ++i)
        addChild(texts[i]); // kept with the popup; the layout places the first three
    return true;
}

// The menu is null until init has built it; an earlier call only records the flag.
void WhatsNewPopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    if (mpMenu)
        mpMenu->setEnabled(enable);
}

void WhatsNewPopup::OnButtonClicked()
{
    // The flying rune drop comes with the board's bonus drops; without one
    // the popup hides the rune and closes, as when no drop can be made.
    if (mpRuneIcon)
        mpRuneIcon->setVisible(false);
    Close();
}
