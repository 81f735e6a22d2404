#pragma once
// The kingdom's name on its red banner, laid over a shared picture by the
// kingdom and the village scenes: the banner unrolls at the top of the share
// frame and carries the name on its two halves. Both nodes are the scene's
// children until the banner has played (or the scene goes).
#include "Animation/SamAnimNode.h"
#include "UI/RibbonLabel.h"

class MWScene;

struct ScreenshotNameBanner {
    SamAnim::SamAnimNode* banner = nullptr;
    RibbonLabel* label = nullptr;
    explicit operator bool() const { return banner && label; }
};

// Adds the banner and the name's label to the scene (nothing when either
// cannot be made); the label is drawn once before the banner moves it.
ScreenshotNameBanner AddScreenshotNameBanner(MWScene* scene);

// After the picture: a banner still unrolling takes the label with it when
// it has played; otherwise both leave the scene at once.
void RemoveScreenshotNameBanner(const ScreenshotNameBanner& added, MWScene* scene);
