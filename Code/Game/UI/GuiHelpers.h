#pragma once
// Small recurring pieces of interface: ready-made animation actions, amounts
// with a currency icon, a text that wraps around a trailing icon, snapshots
// of node trees, a framed text bubble, fitting a node into a box and the
// remaining-time text of timers.
#include <string>

#include "Localisation/LocalisationManager.h"
#include "kiln/math/Color.h"
#include "kiln/math/Geometry.h"

namespace kiln {
class ActionInterval;
class FiniteTimeAction;
class Node;
class Sprite;
} // namespace kiln

class MWScale9Node;
class PulsateScale;

kiln::ActionInterval* CreateBreathingAction();
kiln::FiniteTimeAction* CreateBoingAction(float delay, float scale, float duration);
PulsateScale* CreatePulsateScaleAround(float baseScale, float amplitude, float period);
kiln::ActionInterval* CreateWobbleAction();
kiln::ActionInterval* CreateThrobAction(float scale);

// Shrinks (never enlarges) the node to fit the box; null for a null node.
kiln::Node* ScaleNodeToFit(kiln::Node* node, const kiln::Size& box);

kiln::Node* CreateAmountWithCurrencyIcon(int amount, int currency);
kiln::Node* CreatePriceWithCurrencyIcon(int amount, int currency);

kiln::Node* CreateTextWithTrailingNode(const std::string& text, FontConfigType font, int alignment,
                                       kiln::Color3B colour, kiln::Node* trailing, int maxWidth);

kiln::Sprite* RenderNodeToSprite(kiln::Node* node);
kiln::Sprite* RenderScaledNodeToSprite(kiln::Node* node);
kiln::Sprite* CloneNodeAsSprites(kiln::Node* node);

MWScale9Node* CreateTextBubble(bool withTail, float width, float height);
void AddTextBubbleTail(kiln::Node* bubble);

std::string FormatRemainingTime(int seconds, bool showDays, bool showHours, bool showMinutes);
