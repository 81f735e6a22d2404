#pragma once
// What the profile's source files ask of the game around them, written once.
// Each file names what it uses with `using ProfileHelpers::...` in its own
// anonymous namespace.
#include "Data/DefinitionsManager.h"
#include "Scenes/MWScene.h"
#include "kiln/base/Director.h"

namespace ProfileHelpers {

inline DefinitionsManager* store()
{
    return DefinitionsManager::getInstance();
}

inline MWScene* runningScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

} // namespace ProfileHelpers
