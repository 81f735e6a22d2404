#pragma once
// The short-lived "+amount" that rises where something was gained, with an
// experience star or influence icon after it and a burst of particles. It
// pops up, floats, fades and takes itself away after 2.5 s; the creator only
// adds it to a layer and places it.
#include "kiln/2d/Node.h"

class ExperienceDrop : public kiln::Node {
public:
    enum IconKind { kNoIcon = 0, kExperienceStar = 1, kInfluenceIcon = 2 };
    static constexpr float kLifetime = 2.5f;

    static ExperienceDrop* create(int amount, int iconKind);
    // Experience gained on a board rises from the point (in the board's
    // space), shown in the board's parent, as the board scene shows it
    // (z 1000). Null when the board stands in no scene.
    static ExperienceDrop* ShowOnBoard(kiln::Node* board, const kiln::Vec2& boardPoint, int amount);
    static constexpr int kBoardSceneZOrder = 1000;
    ~ExperienceDrop() override = default;

    kiln::Node* GetContent() const { return mContent; }
    int GetIconKind() const { return mIconKind; }

private:
    ExperienceDrop() = default;
    bool initDrop(int amount, int iconKind);

    kiln::Node* mContent = nullptr;
    int mIconKind = kNoIcon;
};
