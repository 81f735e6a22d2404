#pragma once
// A kingdom's coat of arms: image layers chosen by the kingdom level, a
// shield whose left and right halves are tinted, a shadow layer and the
// crest icon under it. The player's coat reads its colours and icon from the
// profile each time they are applied; other kingdoms' coats (friends, quest
// rows, the almanac's kingdom page) are set up from the values their server
// record gives.
//
// Icons and layers are sprite frames looked up by name only; a frame the
// sheets do not have shows the default crest (icons) or is left out (layers).
#include <string>
#include <vector>

#include "kiln/2d/Node.h"
#include "kiln/math/Color.h"

namespace kiln {
class LayerColor;
class Sprite;
} // namespace kiln


class CoatOfArms : public kiln::Node {
public:
    // The standard shield, for layout and hit tests.
    static constexpr float kShieldWidth = 91;
    static constexpr float kShieldHeight = 96;
    // The crest shown when a coat names none or one the sheets lack.
    static constexpr const char* kDefaultIconName = "coat_mwlogo.png";

    static CoatOfArms* create();
    static CoatOfArms* createForPlayer(bool compact);
    // Another kingdom's coat from its level and its "CrestDescription"
    // (left colour "r,g,b", icon name, right colour "r,g,b"). A description
    // with fewer than three entries gives white halves and the default crest;
    // an unknown level takes the level table's fallback record.
    static CoatOfArms* createFromDescription(int kingdomLevel, const std::vector<std::string>& description,
                                             bool compact);

    // The layer names of a kingdom level (empty without a level table).
    static std::vector<std::string> LayersOfKingdomLevel(int kingdomLevel);

    void Setup(const std::vector<std::string>& layers, const std::string& iconName, kiln::Color3B left,
               kiln::Color3B right, bool compact);
    void ApplyColoursAndIcon();
    // The almanac's name for the same: re-applies colours and icon.
    void Refresh() { ApplyColoursAndIcon(); }
    // Shows another crest without changing the stored one.
    void SetIcon(const std::string& frameName);

    kiln::Rect GetShapeBoundingBox() const;
    bool ShapeContainsPoint(const kiln::Vec2& point) const;

    kiln::Sprite* GetLeftHalf() const { return mpLeftHalf; }
    kiln::Sprite* GetRightHalf() const { return mpRightHalf; }
    kiln::Sprite* GetShadow() const { return mpShadow; }
    kiln::Sprite* GetIcon() const { return mpIcon; }
    kiln::LayerColor* GetShape() const { return mpShape; }
    const std::vector<kiln::Sprite*>& GetLayers() const { return mvLayers; }
    const std::string& GetIconName() const { return msIconName; }
    // The frame the icon shows now (after the default was taken when needed).
    const std::string& GetShownIconName() const { return msShownIconName; }
    bool UsesPlayerColours() const { return mbUsePlayerColours; }

private:
    CoatOfArms() = default;

    bool mbUsePlayerColours = false;
    std::string msIconName;
    std::string msShownIconName;
    kiln::Color3B mLeftColour = kiln::Color3B::WHITE;
    kiln::Color3B mRightColour = kiln::Color3B::WHITE;
    std::vector<kiln::Sprite*> mvLayers;
    kiln::Sprite* mpIcon = nullptr;
    kiln::Sprite* mpLeftHalf = nullptr;
    kiln::Sprite* mpRightHalf = nullptr;
    kiln::Sprite* mpShadow = nullptr;
    kiln::LayerColor* mpShape = nullptr;
};
