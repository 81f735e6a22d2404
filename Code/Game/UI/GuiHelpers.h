#pragma once
// Small recurring pieces of interface: ready-made animation actions, amounts
// with a currency icon, a text that wraps around a trailing icon, snapshots
// of node trees, a framed text bubble, fitting a node into a box and the
// remaining-time text of timers.
#include <functional>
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

class MWLongPressMenuItemSprite;
class MWScale9Node;
class PulsateScale;
class ResourceDefinition;
namespace kiln {
class Label;
class MenuItemSprite;
class Ref;
} // namespace kiln

kiln::ActionInterval* CreateBreathingAction();
kiln::FiniteTimeAction* CreateBoingAction(float delay, float scale, float duration);
PulsateScale* CreatePulsateScaleAround(float baseScale, float amplitude, float period);
kiln::ActionInterval* CreateWobbleAction();
kiln::ActionInterval* CreateThrobAction(float scale);

// Shrinks (never enlarges) the node to fit the box; null for a null node.
kiln::Node* ScaleNodeToFit(kiln::Node* node, const kiln::Size& box);

// A rule of dots (". . .") as wide as the width and no wider, whatever the
// font's dots measure; at most `dots` of them. Null when no label can be made.
kiln::Label* CreateDottedRule(float width, int dots, FontConfigType font);

// The x-scale that stretches a popup's title ribbon across the popup's frame,
// so the tails standing out of the frame's sides hang from its ends whatever
// the popup's width; 1 for a ribbon without width.
float RibbonScaleForWidth(const kiln::Node* ribbon, float frameWidth);

// One burst of the celebration particle ("Particles/challenge_01_particle.plist")
// in the scene, just under the popup, up to 0.4 of the window each way from
// the frame's centre (through the game's one random source); it removes
// itself when done. False (nothing added) without the particle or a scene.
bool SpawnCelebrationParticleAround(kiln::Node* frame, kiln::Node* scene, int zOrder);

kiln::Node* CreateAmountWithCurrencyIcon(int amount, int currency);
kiln::Node* CreatePriceWithCurrencyIcon(int amount, int currency);

// The left item, a separator (0 the tooltip diamond, 1 "=", else none) and
// the right item, each 75 points high with its count in its lower right.
kiln::Node* CreateExchangeNode(kiln::Node* left, int leftCount, kiln::Node* right, int rightCount,
                               const kiln::Size& size, int separatorKind);

// A resource on a tile with its count: the locked tile when there is none or
// it is locked; a locked or not yet unlocked resource is shaded without its
// count. Null (with a log line) without a resource.
MWScale9Node* CreateResourceTile(const ResourceDefinition* resource, int count, const kiln::Size& size, bool border,
                                 bool dimmed, bool locked);
kiln::MenuItemSprite* CreateResourceTileButton(const ResourceDefinition* resource, int count,
                                               const std::function<void(kiln::Ref*)>& callback,
                                               const kiln::Size& size, bool border, bool dimmed, bool locked,
                                               bool keepEnabled);
MWLongPressMenuItemSprite* CreateResourceTileLongPressButton(const ResourceDefinition* resource, int count,
                                                             const std::function<void(kiln::Ref*)>& onActivate,
                                                             const std::function<void(kiln::Ref*)>& onLongPress,
                                                             const std::function<void(kiln::Ref*)>& onPress,
                                                             const kiln::Size& size, bool border, bool dimmed,
                                                             bool locked);

kiln::Node* CreateTextWithTrailingNode(const std::string& text, FontConfigType font, int alignment,
                                       kiln::Color3B colour, kiln::Node* trailing, int maxWidth);

kiln::Sprite* RenderNodeToSprite(kiln::Node* node);
kiln::Sprite* RenderScaledNodeToSprite(kiln::Node* node);
kiln::Sprite* CloneNodeAsSprites(kiln::Node* node);

MWScale9Node* CreateTextBubble(bool withTail, float width, float height);
void AddTextBubbleTail(kiln::Node* bubble);

std::string FormatRemainingTime(int seconds, bool showDays, bool showHours, bool showMinutes);
