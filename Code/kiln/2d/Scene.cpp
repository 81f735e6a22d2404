/*
 * Makes a root node whose constructor settles the anchoring and whose init takes the size from the
 * director.
 */
#include "kiln/2d/Scene.h"

#include <new>

#include "kiln/base/Director.h"
#include "kiln/base/StringUtils.h"

namespace kiln {

Scene* Scene::create()
{
    return initAndAutorelease(new (std::nothrow) Scene());
}

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::string Scene::getDescription() const
{
    return StringUtils::format("<Scene | tag = %d>", _tag);
}

bool Scene::init()
{
    Director* director = Director::getInstance();
    if (!director)
        return false;
    // Read once: nothing here follows a later change of the window.
    setContentSize(director->getWinSize());
    return true;
}

} // namespace kiln
