/*
 * Draws a scene into an off-screen picture of fixed size and saves it to a file.
 * PrepareSceneScreenshotFrame adds a coat of arms, a glow and a level badge to the scene, hides
 * the top bar and tutorial fingers, moves the scene to the middle of the frame and renders it at
 * once. Afterwards it puts back the scene's position and anchor, takes the overlays off and shows
 * the hidden nodes, whether or not the file was written. ScreenshotFrameShift works out the
 * sideways correction that keeps the map's edges out of the picture.
 */
#include "Social/PrepareSceneScreenshotFrame.h"

#include <algorithm>
#include <climits>

#include "Kingdom/CoatOfArms.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/TopBar.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"

namespace {

constexpr float kScreenshotFrameWidth = 1137.0f;
constexpr float kScreenshotFrameHeight = 768.0f;
// The coat's drawn width at which it keeps its own size, and the glow's
// width for a coat that wide.
constexpr float kScreenshotCoatWidth = 325.0f;
constexpr float kScreenshotGlowWidth = 616.0f;

// The box the coat's pictures cover, in its own space.
kiln::Rect screenshotCoatDrawnBox(CoatOfArms* coat)
{
    kiln::Rect box;
    // The first picture replaces the box instead of joining it, since a union with the empty box
    // at the origin would stretch the result to 0,0. With no pictures the box stays empty and its
    // width of 0 tells the caller so.
    bool first = true;
    for (kiln::Sprite* part : coat->GetLayers()) {
        if (!part)
            continue;
        const kiln::Rect r = part->getBoundingBox();
        if (first)
            box = r;
        else
            box = box.unionWithRect(r);
        first = false;
    }
    return box;
}

// The level badge drawn once into a texture of its own size; the texture's
// node shows it centred on its position.
kiln::Node* screenshotLevelBadge()
{
    kiln::Sprite* star = TopBar::CreateLevelStar();
    if (!star)
        return nullptr;
    const kiln::Size size = star->getContentSize();
    kiln::RenderTexture* texture =
        kiln::RenderTexture::create(std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)));
    if (!texture)
        return nullptr;
    texture->beginWithClear(0, 0, 0, 0);
    const kiln::Vec2 anchor = star->getAnchorPoint();
    // Puts the star's lower left corner on the texture's origin whatever its anchor: an anchor of
    // 0.5 and a width of 80 give x = 40.
    star->setPosition(kiln::Vec2(anchor.x * size.width, anchor.y * size.height));
    star->visit();
    texture->end();
    // Runs the queued drawing now, while the star still exists.
    kiln::Director::getInstance()->getRenderer()->render();
    return texture;
}

// Every tutorial finger under the node.
void screenshotFingers(kiln::Node* node, std::vector<kiln::Node*>& fingers)
{
    for (kiln::Node* child : node->getChildren()) {
        // The search stops at a finger, as hiding it hides its children too.
        if (dynamic_cast<FingerPointer*>(child))
            fingers.push_back(child);
        else
            screenshotFingers(child, fingers);
    }
}

} // namespace

kiln::Size GetSceneScreenshotFrameSize()
{
    return kiln::Size(kScreenshotFrameWidth, kScreenshotFrameHeight);
}

// Returns how far to move the centred content, positive to the right. With content 1024 wide the
// margin is 56.5. A map 1100 wide from -60 reaches 16 past the content's right, so the shift is
// 56.5 - 16 = 40.5; one 1200 wide from -20 falls short on the left and gives -(56.5 - 20) = -36.5.
// The right side is tested first, and content wider than the frame has a margin of 0.
float ScreenshotFrameShift(float contentWidth, const kiln::Size& mapSize, const kiln::Vec2& mapOrigin)
{
    const float margin = std::max((kScreenshotFrameWidth - contentWidth) * 0.5f, 0.0f);
    const float right = mapOrigin.x + mapSize.width - contentWidth;
    if (margin > right)
        return margin - right; // the map's right edge would fall short
    if (margin > -mapOrigin.x)
        return -(margin + mapOrigin.x); // and here its left edge
    return 0.0f;
}

void AttachOverlayNodes(MWScene* scene, const std::vector<kiln::Node*>& nodes, bool attach)
{
    if (!scene)
        return;
    for (kiln::Node* node : nodes) {
        if (!node)
            continue;
        if (!attach) {
            if (node->getParent() == scene)
                node->removeFromParent();
            continue;
        }
        if (node->getParent() == scene)
            continue;
        if (node->getParent()) {
            // Leaving the old parent drops its reference, which may be the last, so the node is
            // held until the scene has taken it.
            node->retain();
            node->removeFromParent();
            scene->addChild(node, node->getLocalZOrder());
            node->release();
        } else {
            scene->addChild(node, node->getLocalZOrder());
        }
    }
}

bool PrepareSceneScreenshotFrame(const std::string& fileName, kiln::Size& frameSize, MWScene* scene,
                                 std::vector<kiln::Node*>& hiddenNodes, std::vector<kiln::Node*>& overlayNodes,
                                 const std::vector<kiln::Node*>& followingNodes, std::function<void(bool)> onPhase,
                                 const kiln::Size& mapSize, const kiln::Vec2& mapOrigin)
{
    frameSize = GetSceneScreenshotFrameSize();
    kiln::Director* director = kiln::Director::getInstance();
    // Leaves before the scene or the lists are touched, though frameSize is already filled in.
    if (!scene || !director || fileName.empty())
        return false;
    const float W = frameSize.width;
    const float H = frameSize.height;
    const kiln::Size win = director->getWinSize();
    TopBar* bar = scene->GetTopBar() ? scene->GetTopBar() : TopBar::GetCurrent();
    const std::vector<kiln::Node*> barParts = bar ? bar->GetVisibleParts() : std::vector<kiln::Node*>();

    // The player's coat of arms at the bottom of the frame, a glow behind it.
    std::vector<kiln::Node*> moved;
    if (CoatOfArms* coat = CoatOfArms::createForPlayer(false)) {
        const float drawn = screenshotCoatDrawnBox(coat).size.width;
        // The coat goes only part of the way to the standard width: 325 drawn gives 1, and 650
        // gives 0.6 * 0.5 + 0.4 = 0.7, so a large coat still looks larger.
        const float scale = drawn > 0 ? 0.6f * (kScreenshotCoatWidth / drawn) + 0.4f : 1.0f;
        coat->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        coat->setPosition(kiln::Vec2(win.width * 0.5f, win.height * 0.5f - H * 0.5f + 110));
        coat->setLocalZOrder(INT_MAX);
        coat->setScale(scale);
        overlayNodes.push_back(coat);
        moved.push_back(coat);
        if (kiln::Sprite* glow = kiln::Sprite::createWithSpriteFrameName("stor_glow_01.png")) {
            const float own = glow->getContentSize().width;
            // Keeps the glow in proportion to the scaled coat: 616 for a coat of 325, and about
            // 862 for one of 650 at scale 0.7.
            const float width = (drawn > 0 ? drawn : CoatOfArms::kShieldWidth) * (kScreenshotGlowWidth / kScreenshotCoatWidth) * scale;
            if (own > 0)
                glow->setScale(width / own);
            glow->setPosition(coat->getPosition());
            glow->setLocalZOrder(INT_MAX - 1);
            overlayNodes.push_back(glow);
            moved.push_back(glow);
        }
    }
    // The level badge at the top.
    if (kiln::Node* badge = screenshotLevelBadge()) {
        badge->setPosition(kiln::Vec2(win.width * 0.5f, win.height * 0.5f + H * 0.5f - 120));
        badge->setLocalZOrder(INT_MAX);
        overlayNodes.push_back(badge);
        moved.push_back(badge);
    }
    AttachOverlayNodes(scene, overlayNodes, true);

    // Hidden for the shot: only what shows now comes back afterwards. A
    // lesson's pointing finger belongs to the lesson, not to the picture.
    hiddenNodes.insert(hiddenNodes.end(), barParts.begin(), barParts.end());
    screenshotFingers(scene, hiddenNodes);
    // Walks backwards so that erasing does not move entries still to be checked. This must come
    // before the hiding below, or nodes that were already hidden would be shown at the end.
    for (size_t i = hiddenNodes.size(); i-- > 0;)
        if (hiddenNodes[i] && !hiddenNodes[i]->isVisible())
            hiddenNodes.erase(hiddenNodes.begin() + static_cast<std::ptrdiff_t>(i));
    for (kiln::Node* node : hiddenNodes)
        if (node)
            node->setVisible(false);
    if (onPhase)
        onPhase(false);

    bool written = false;
    kiln::RenderTexture* target = kiln::RenderTexture::create(static_cast<int>(W), static_cast<int>(H));
    const kiln::Vec2 position = scene->getPosition();
    const kiln::Vec2 anchor = scene->getAnchorPoint();
    if (target) {
        target->retain();
        const kiln::Size content = scene->getContentSize();
        kiln::Vec2 centred((W - content.width) * 0.5f, (H - content.height) * 0.5f);
        const float shift = ScreenshotFrameShift(content.width, mapSize, mapOrigin);
        if (shift != 0.0f) {
            centred.x += shift;
            // The scene moves by the shift and these nodes by its opposite, so the coat, glow and
            // badge keep their place in the frame while the map slides behind them.
            for (kiln::Node* node : moved)
                node->setPositionX(node->getPositionX() - shift);
            for (kiln::Node* node : followingNodes)
                if (node)
                    node->setPositionX(node->getPositionX() - shift);
        }
        target->beginWithClear(0, 0, 0, 0);
        // With a zero anchor the position is the scene's lower left corner, which is what centred
        // was worked out for.
        scene->setAnchorPoint(kiln::Vec2::ZERO);
        scene->setPosition(centred);
        scene->visit();
        target->end();
        // The drawing is only queued until this call, and newImage has to read finished pixels.
        director->getRenderer()->render();
        if (kiln::Image* image = target->newImage(true)) {
            written = image->saveToFile(fileName, true);
            image->release();
        }
        target->release();
    }
    if (!written)
        kiln::log("PrepareSceneScreenshotFrame: %s could not be written", fileName.c_str());

    scene->setPosition(position);
    scene->setAnchorPoint(anchor);
    AttachOverlayNodes(scene, overlayNodes, false);
    for (kiln::Node* node : hiddenNodes)
        if (node)
            node->setVisible(true);
    if (onPhase)
        onPhase(true);
    return written;
}

