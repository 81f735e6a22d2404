#include "Almanac/MuseumTutorialTab.h"

#include <algorithm>

#include "Localisation/LocalisationManager.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

const kiln::Color3B kMuseumTutorialInk(98, 61, 34);
// The page's left edge lies under the middle of the book's spine: its
// column starts past the binding and keeps a margin from the right edge.
constexpr float kMuseumTutorialColumnLeft = 26;
constexpr float kMuseumTutorialColumnRight = 12;
constexpr float kMuseumTutorialTop = 56;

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
void fitMuseumTutorialTitle(kiln::Label* label, float column)
{
    const float width = label->getContentSize().width;
    if (width > column)
        label->setScale(column / width);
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
    const float column = std::max(1.0f, width - kMuseumTutorialColumnLeft - kMuseumTutorialColumnRight);
    const float x0 = kMuseumTutorialColumnLeft + column / 2;
    const auto wrap = static_cast<unsigned int>(column);
    // The first heading starts below the book's close button, which stands
    // over the page's top right corner.
    float y = height - kMuseumTutorialTop;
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
            fitMuseumTutorialTitle(title, column);
            title->setAnchorPoint(kiln::Vec2(0.5f, 1));
            title->setPosition(kiln::Vec2(x0, y));
            addChild(title);
        }
        y -= museumTutorialHeight(title) + (first ? 2.0f : 10.0f);
        kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(block.picture);
        if (picture) {
            picture->setScale(std::min(0.9f, column / std::max(1.0f, picture->getContentSize().width)));
            picture->setAnchorPoint(kiln::Vec2(0.5f, 1));
            picture->setPosition(kiln::Vec2(x0, y));
            addChild(picture);
            y -= museumTutorialHeight(picture);
        }
        kiln::Label* text = museumTutorialLabel(block.text, kFontConfig20, wrap);
        if (text) {
            text->setAnchorPoint(kiln::Vec2(0, 1));
            text->setPosition(kiln::Vec2(kMuseumTutorialColumnLeft, y));
            addChild(text);
        }
        y -= museumTutorialHeight(text) + 10;
        first = false;
    }
    setContentSize(kiln::Size(width, height));
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return true;
}
