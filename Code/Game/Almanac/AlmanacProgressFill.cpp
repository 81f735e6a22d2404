/*
 * Writes a truncated percentage on a picture and raises a second copy of the picture's frame as a
 * fill from the bottom. The fill lies at z 1 and the plate and label at 2, the plate added first
 * so that it stays behind the text. The result holds what was made: nothing without a picture, the
 * label alone when the fill fails.
 */
#include "Almanac/AlmanacProgressFill.h"

#include "Almanac/AlmanacLabel.h"
#include "UI/MWScaleBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/GLProgramCache.h"

// NaN and infinity count as 0, because converting them to int is undefined.
std::string AlmanacPercentText(float percent)
{
    // Truncated: 99.9 % is not done yet, so it never shows 100 %.
    const int whole = std::isfinite(percent) ? static_cast<int>(percent) : 0;
    // Room for every int: at most 11 characters, the percent sign and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i%%", whole);
    return text;
}

AlmanacProgressFill AddAlmanacProgressFill(kiln::Sprite* picture, const std::string& frame, float percent,
                                           FontConfigType font, const kiln::Vec2& labelAnchor, int labelTag,
                                           int fillTag)
{
    AlmanacProgressFill made;
    if (!picture)
        return made;
    const kiln::Vec2 centre(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    made.label = CreateAlmanacLabel(AlmanacPercentText(percent), font, kiln::Color3B(248, 239, 230));
    made.label->setAnchorPoint(labelAnchor);
    made.label->setPosition(centre);
    if (labelTag != -1)
        made.label->setTag(labelTag);
    // The pale figure on the pale silhouette is all but lost until the fill
    // climbs under it: it stands on the dark pill the counts stand on.
    const kiln::Size text = made.label->getContentSize();
    if (MWScaleBar* plate = MWScaleBar::create("tile_counter_01.png", "tile_counter_02.png", text.width + 8)) {
        const kiln::Size size = plate->getContentSize();
        // The plate is only ever shrunk: a 20 high text on a 48 high plate gives 24 / 48 = 0.5, a
        // taller text stops at 1.
        if (size.height > 0)
            plate->setScaleY(std::min(1.0f, (text.height + 4) / size.height));
        plate->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Moves the plate from the label's anchor point to the text's middle: with anchor (0.5, 0)
        // and a 20 high text it goes up by 10.
        plate->setPosition(centre + kiln::Vec2((0.5f - labelAnchor.x) * text.width, (0.5f - labelAnchor.y) * text.height));
        picture->addChild(plate, 2);
    }
    picture->addChild(made.label, 2);
    kiln::Sprite* fillSprite = kiln::Sprite::createWithSpriteFrameName(frame);
    made.fill = fillSprite ? kiln::ProgressTimer::create(fillSprite) : nullptr;
    if (!made.fill)
        return made;
    if (kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance())
        if (kiln::GLProgram* shape = cache->getGLProgram("ShapeShader_MVP"))
            made.fill->setGLProgram(shape);
    made.fill->setColor(kiln::Color3B(163, 136, 109));
    made.fill->setType(kiln::ProgressTimer::Type::BAR);
    // The midpoint pins the bar to the bottom edge and the change rate lets only its height grow,
    // so 25 % shows the lowest quarter.
    made.fill->setMidpoint(kiln::Vec2(0.5f, 0));
    made.fill->setBarChangeRate(kiln::Vec2(0, 1));
    made.fill->setPosition(centre);
    made.fill->setPercentage(percent);
    if (fillTag != -1)
        made.fill->setTag(fillTag);
    picture->addChild(made.fill, 1);
    return made;
}
