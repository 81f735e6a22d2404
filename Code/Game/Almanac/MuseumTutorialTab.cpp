#include "Almanac/MuseumTutorialTab.h"

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kMuseumTutorialInk(98, 61, 34);
constexpr float kMuseumTutorialTitleWidth = 290;

kiln::Label* museumTutorialLabel(const char* key, FontConfigType font, unsigned int maxWidth)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(texts->GetText(key), font, kiln::TextHAlignment::LEFT, maxWidth)
                               : nullptr;
    if (label)
        label->setColor(kMuseumTutorialInk);
    return label;
}

// A heading wider than the page's column is shrunk to fit; the paragraphs
// wrap instead.
void fitMuseumTutorialTitle(kiln::Label* label)
{
    const float width = label->getContentSize().width;
    if (width > kMuseumTutorialTitleWidth)
        label->setScale(kMuseumTutorialTitleWidth / width);
}

float museumTutorialHeight(const kiln::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

} // namespace

MuseumTutorialTab* MuseumTutorialTab::create(float width, float height)
{
    auto* tab = new MuseumTutorialTab();
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool MuseumTutorialTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    const float x0 = width * 0.5f - 15;
    const auto wrap = static_cast<unsigned int>(width);
    float y = height * 0.95f;
    // Two blocks, each a heading, a picture and a paragraph, laid out from
    // the top down.
    const struct {
        const char* title;
        const char* picture;
        const char* text;
    } blocks[] = {{"museum_tut_1", "treasure_tutorial_01.png", "museum_tut_2"},
                  {"museum_tut_3", "treasure_tutorial_02.png", "museum_tut_4"}};
    bool first = true;
    for (const auto& block : blocks) {
        kiln::Label* title = museumTutorialLabel(block.title, kFontConfig24Bold, 0);
        if (title) {
            fitMuseumTutorialTitle(title);
            title->setAnchorPoint(kiln::Vec2(0.5f, 1));
            title->setPosition(kiln::Vec2(x0, y));
            addChild(title);
        }
        y -= museumTutorialHeight(title) + (first ? 2.0f : 10.0f);
        kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(block.picture);
        float textX = x0 + 7;
        if (picture) {
            picture->setScale(0.9f);
            picture->setAnchorPoint(kiln::Vec2(0.5f, 1));
            picture->setPosition(kiln::Vec2(x0, y));
            addChild(picture);
            textX = x0 - picture->getContentSize().width / 2 + 7;
            y -= museumTutorialHeight(picture);
        }
        kiln::Label* text = museumTutorialLabel(block.text, kFontConfig20, wrap);
        if (text) {
            text->setAnchorPoint(kiln::Vec2(0, 1));
            text->setPosition(kiln::Vec2(textX, y));
            addChild(text);
        }
        y -= museumTutorialHeight(text) + 10;
        first = false;
    }
    setContentSize(kiln::Size(width, height));
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return true;
}
