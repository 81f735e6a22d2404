#pragma once
// Stand-in for the kingdom issue's coat of arms node (CoatOfArms) until it
// lands: the solid shield in the left colour with the crest icon over it.
// The royal quest rows need a participant's coat, the player's own, its
// shape's box and whether a point lies on it. Replace with `CoatOfArms`.
#include <string>
#include <vector>

#include "kiln/2d/Sprite.h"

class CoatOfArmsStandIn : public kiln::Sprite {
public:
    static CoatOfArmsStandIn* create();
    // The coat the player chose (the profile's crest).
    static CoatOfArmsStandIn* createForPlayer(bool withFrame);
    void Setup(const std::vector<std::string>& layerImages, const std::string& icon, const kiln::Color3B& left,
               const kiln::Color3B& right, bool withFrame);
    // In the coat's own space.
    bool ShapeContainsPoint(const kiln::Vec2& point) const;
    kiln::Rect GetShapeBoundingBox() const;
    const std::string& GetIconName() const { return msIcon; }

private:
    std::string msIcon;
};
