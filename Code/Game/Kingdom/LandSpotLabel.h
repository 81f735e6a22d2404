#pragma once
// The name of a village on the kingdom map, on a parchment bar that widens
// to the name.
#include <string>

#include "kiln/2d/Node.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

class LandSpotLabel : public kiln::Node {
public:
    static constexpr float kMinWidth = 138.0f;
    static constexpr float kTextMargin = 60.0f;

    static LandSpotLabel* create(int spotId);
    virtual bool init(int spotId);

    void setText(const std::string& name);
    void setOpacity(GLubyte opacity) override;
    const std::string& getText() const { return msText; }

    int miId = -1;

private:
    void layoutBar(float width);

    kiln::Sprite* mpLeft = nullptr;
    kiln::Sprite* mpMiddle = nullptr;
    kiln::Sprite* mpRight = nullptr;
    kiln::Label* mpText = nullptr;
    std::string msText;
};
