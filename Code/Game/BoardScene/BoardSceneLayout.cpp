// The board scene's furniture: the top and bottom bars of a board, the plate
// behind the almanac button, the wooden background of the side panel and the
// planks under the play area.
#include <cmath>

#include "BoardScene/BoardScene.h"
#include "BoardScene/BoardSceneSheet.h"
#include "UI/BottomMenuBar.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

void BoardScene::createBars()
{
    // Both bars in their board form: the back button with coins and runes
    // over the side panel, and the almanac alone at the bottom.
    CreateTopBar(2, mpVillage);
    CreateBottomMenuBar(2, mpVillage, nullptr);
    mpBottomBar = GetBottomMenuBar();
    if (!mpBottomBar)
        return;
    const float W = kiln::Director::getInstance()->getWinSize().width;
    mpBottomBar->setPositionX(W / 2 - mpBottomBar->getContentSize().width / 2);
    mpBottomBar->RefreshButtons();

    LoadBoardSceneSheet();
    const kiln::Vec2 almanac = mpBottomBar->GetAlmanacButtonWorldPosition();
    kiln::Node* parent = mpBottomBar->getParent();
    if (!parent || almanac == kiln::Vec2::ZERO)
        return;
    kiln::Sprite* plate = kiln::Sprite::createWithSpriteFrameName("almanac_ico_bg.png");
    plate->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    plate->setPosition(parent->convertToNodeSpace(almanac + kiln::Vec2(16, 8)));
    parent->addChild(plate, mpBottomBar->getLocalZOrder() - 1, kAlmanacBackgroundTag);
}

void BoardScene::createSidePanelBackground(const kiln::Size& panelSize)
{
    LoadBoardSceneSheet();
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    kiln::SpriteFrame* top = frames->getSpriteFrameByName("sidebar_background_01.png");
    kiln::SpriteFrame* plank = frames->getSpriteFrameByName("sidebar_background_02.png");
    // Both pieces share one sheet, so one batch draws the whole panel; a
    // sheet that is missing leaves the panel bare rather than mixing
    // placeholders into the batch.
    if (!top || !plank || top->getTexture() != plank->getTexture()) {
        kiln::log("BoardScene: the side panel's background is not in the loaded sheets");
        return;
    }
    const float H = kiln::Director::getInstance()->getWinSize().height;
    kiln::SpriteBatchNode* batch = kiln::SpriteBatchNode::createWithTexture(top->getTexture(), 29);
    batch->setContentSize(panelSize);
    batch->setAnchorPoint(kiln::Vec2::ZERO);
    batch->setPosition(kiln::Vec2::ZERO);

    kiln::Sprite* head = kiln::Sprite::createWithSpriteFrame(top);
    head->setAnchorPoint(kiln::Vec2(0, 1));
    head->setPosition(0, H);
    batch->addChild(head, 2);
    const float headHeight = head->getContentSize().height;
    const float plankHeight = plank->getOriginalSize().height;
    // Planks repeat from the bottom up to under the top piece.
    const int count = plankHeight > 0 ? static_cast<int>(std::ceil((H - headHeight) / plankHeight)) : 0;
    for (int i = 0; i < count; ++i) {
        kiln::Sprite* piece = kiln::Sprite::createWithSpriteFrame(plank);
        piece->setAnchorPoint(kiln::Vec2::ZERO);
        piece->setPosition(0, static_cast<float>(i) * plankHeight);
        batch->addChild(piece, 1);
    }
    addChild(batch, 4, kSidePanelBackgroundTag);
}

void BoardScene::createPlayAreaBackground(float left)
{
    LoadBoardSceneSheet();
    kiln::SpriteFrame* plank = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("sidebar_background_02.png");
    if (!plank || plank->getOriginalSize().width <= 0 || plank->getOriginalSize().height <= 0) {
        kiln::log("BoardScene: the play area's planks are not in the loaded sheets");
        return;
    }
    // The board keeps its size on a window with more room than the design
    // screen: the side panel's planks run on under it, so no part of the
    // window is left unpainted around the board and the bar.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const kiln::Size size = plank->getOriginalSize();
    const int columns = static_cast<int>(std::ceil((win.width - left) / size.width));
    const int rows = static_cast<int>(std::ceil(win.height / size.height));
    if (columns <= 0 || rows <= 0)
        return;
    kiln::SpriteBatchNode* batch = kiln::SpriteBatchNode::createWithTexture(plank->getTexture(), columns * rows);
    batch->setAnchorPoint(kiln::Vec2::ZERO);
    batch->setPosition(left, 0);
    batch->setContentSize(kiln::Size(win.width - left, win.height));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            kiln::Sprite* piece = kiln::Sprite::createWithSpriteFrame(plank);
            piece->setAnchorPoint(kiln::Vec2::ZERO);
            piece->setPosition(static_cast<float>(c) * size.width, static_cast<float>(r) * size.height);
            batch->addChild(piece);
        }
    addChild(batch, 0, kPlayAreaBackgroundTag);
}
