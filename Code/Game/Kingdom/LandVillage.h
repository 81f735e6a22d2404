#pragma once
// A village of the kingdom map: its picture (the active one while the
// village is being built), and the status icon over it on the map's icon
// layer (the exclamation of a due tax wins over the question mark).
#include <string>

#include "Kingdom/LandLayout.h"
#include "kiln/2d/Node.h"

class TutorialArrow;
namespace kiln {
class Sprite;
} // namespace kiln

class LandVillage : public kiln::Node {
public:
    static constexpr int kExclamationTag = 111000;
    static constexpr int kQuestionMarkTag = 112000;

    static LandVillage* create(const LandLayout::Entry& entry, kiln::Node* iconLayer);
    virtual bool init(const LandLayout::Entry& entry, kiln::Node* iconLayer);

    // "name.png" -> "name_active.png": "_active" before the last dot.
    static std::string ActiveImageName(const std::string& imageName);

    void setActiveImage();
    void setNormalImage();
    void showExclamation();
    void showQuestionMark();
    void removeStatusIcon();
    void showStatusIcon();
    void hideStatusIcon();
    bool hasExclamation() const;
    bool isExclamationVisible() const;
    bool isQuestionMarkVisible() const;
    // The hint arrow over the village (the way into the village the player
    // works in), on the icon layer; kept at least 63 points below the top
    // bar's coins so the bar never hides it.
    static constexpr float kArrowTopMargin = 63.0f;
    void showArrow();
    void removeArrow();
    TutorialArrow* getArrow() const { return mpArrow; }

    int miId = -1;
    std::string msActiveImageName;
    std::string msImageName;
    kiln::Sprite* mpSprite = nullptr;
    kiln::Node* mpIconLayer = nullptr;
    kiln::Node* mpStatusIcon = nullptr;
    TutorialArrow* mpArrow = nullptr;
    bool mbActive = false;

private:
    void placeStatusIcon(kiln::Node* icon, int tag);
    kiln::Node* iconWithTag(int tag) const;
};
