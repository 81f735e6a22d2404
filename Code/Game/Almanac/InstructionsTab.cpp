/*
 * Lays out the page from the top down in a single init: first the legend title, then the herald's
 * block below it. An empty text leaves mpHerold null, and a null legend or herald is skipped.
 */
#include "Almanac/InstructionsTab.h"

#include "Almanac/HeroldInstructions.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWDecoratedLabel.h"

bool InstructionsTab::init(const std::string& text, float width, float height)
{
    if (!kiln::Node::init())
        return false;
    msText = text;
    setContentSize(kiln::Size(width, height));
    LocalisationManager* texts = LocalisationManager::getInstance();
    mpLegend = MWDecoratedLabel::create("text_decoration.png", texts ? texts->GetText("alm_legend") : "alm_legend",
                                        kiln::Color3B(97, 62, 34), kFontConfig24Bold, 8);
    const float legendY = height - 42;
    if (mpLegend) {
        mpLegend->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpLegend->setPosition(kiln::Vec2(width / 2, legendY));
        addChild(mpLegend);
    }
    if (!text.empty()) {
        mpHerold = HeroldInstructions::create(text, width - 12);
        if (mpHerold) {
            mpHerold->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // The herald's block is anchored at its centre, so half its height is taken off to put
            // its top 38 points below the legend's centre, whatever its height.
            mpHerold->setPosition(kiln::Vec2(width / 2, legendY - 38 - mpHerold->getContentSize().height / 2));
            addChild(mpHerold, 1);
        }
    }
    return true;
}
