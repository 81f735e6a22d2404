#pragma once
// The picture the kingdom and the village scenes share: the scene drawn into
// a fixed frame of 1137 by 768 points with the bars hidden, the player's coat
// of arms with its glow and the level badge laid over it, written as a file
// of the Documents folder. The scene is left as it was found, apart from the
// caller's own overlays (its title ribbon), which the caller removes.
#include <functional>
#include <string>
#include <vector>

#include "kiln/math/Geometry.h"

class MWScene;
namespace kiln {
class Node;
}

kiln::Size GetSceneScreenshotFrameSize();

// hiddenNodes: the caller's nodes to hide for the shot (nulls allowed); the
// top bar's visible parts are added, nodes already hidden are dropped, and
// the rest are shown again afterwards. overlayNodes: passed in empty, filled
// with the nodes laid over the scene (removed afterwards). followingNodes:
// the caller's overlays, moved with a horizontal correction so that they keep
// their place in the frame. onPhase: false before the shot, true after it.
// mapSize and mapOrigin: the scene's map and its lower-left world corner.
// False when the picture could not be drawn or written.
bool PrepareSceneScreenshotFrame(const std::string& fileName, kiln::Size& frameSize, MWScene* scene,
                                 std::vector<kiln::Node*>& hiddenNodes, std::vector<kiln::Node*>& overlayNodes,
                                 const std::vector<kiln::Node*>& followingNodes, std::function<void(bool)> onPhase,
                                 const kiln::Size& mapSize, const kiln::Vec2& mapOrigin);

// Attach: every node becomes a child of the scene (taken from its parent if
// it has one). Detach: every node whose parent is the scene leaves it.
void AttachOverlayNodes(MWScene* scene, const std::vector<kiln::Node*>& nodes, bool attach);

// The horizontal shift that keeps the map covering the frame when the scene
// (contentWidth wide) is centred in it.
float ScreenshotFrameShift(float contentWidth, const kiln::Size& mapSize, const kiln::Vec2& mapOrigin);
