#include "FarmBoardScene.h"

#include <iterator>
#include <new>

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"

namespace {

using kiln::ActionInterval;
using kiln::Sprite;
using kiln::Vec2;

// Every image of the sheet is drawn on a 64-point square.
constexpr float kCell = 64.0f;
constexpr int kColumns = 9;
constexpr int kRows = 6;

// The board, top row first: W wheat, C carrot, A apple, E egg.
constexpr const char* kBoard[kRows] = {
    "WCEWWCECW",
    "EAAACEWEC",
    "CWEAWCCAE",
    "WECAEWAEW",
    "CCWECEWCA",
    "EWACWWEAC",
};

// The apples a player has joined into a chain, in the order they were joined.
struct Cell {
    int row;
    int column;
};
constexpr Cell kChain[] = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}};

const char* pieceFrame(char piece)
{
    switch (piece) {
    case 'W': return "item_wheat.png";
    case 'C': return "item_carrot.png";
    case 'A': return "item_apple.png";
    default: return "item_egg.png";
    }
}

// An action and the same action played backwards, eased both ways, forever.
ActionInterval* swing(ActionInterval* action)
{
    return kiln::RepeatForever::create(kiln::Sequence::create(kiln::EaseSineInOut::create(action),
                                                              kiln::EaseSineInOut::create(action->reverse()),
                                                              nullptr));
}

ActionInterval* forever(ActionInterval* action)
{
    return kiln::RepeatForever::create(action);
}

// The idle animations of a few pieces here and there, none of them in the chain.
struct IdlePiece {
    Cell cell;
    ActionInterval* (*idle)();
};
const IdlePiece kIdlePieces[] = {
    // A hop up and down.
    {{0, 3}, [] { return swing(kiln::MoveBy::create(0.7f, Vec2(0, 6))); }},
    // A shake now and then.
    {{3, 4},
     [] {
         return forever(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::RotateBy::create(0.2f, 14)),
                                               kiln::EaseSineInOut::create(kiln::RotateBy::create(0.4f, -28)),
                                               kiln::EaseSineIn::create(kiln::RotateBy::create(0.2f, 14)),
                                               kiln::DelayTime::create(1.2f), nullptr));
     }},
    // Fading out and back in.
    {{2, 5},
     [] {
         return forever(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.9f, 90)),
                                               kiln::EaseSineInOut::create(kiln::FadeTo::create(0.9f, 255)),
                                               nullptr));
     }},
    // A squash and a springy return.
    {{4, 0},
     [] {
         return forever(kiln::Sequence::create(kiln::DelayTime::create(0.8f),
                                               kiln::EaseBackOut::create(kiln::ScaleTo::create(0.35f, 1.2f, 0.85f)),
                                               kiln::EaseBounceOut::create(kiln::ScaleTo::create(0.5f, 1.0f)),
                                               nullptr));
     }},
    // A slow sway.
    {{5, 7}, [] { return swing(kiln::RotateBy::create(1.1f, 10)); }},
};

// The chain lights up apple by apple, then rests, in one shared beat.
constexpr float kChainStep = 0.12f;
constexpr float kChainRest = 0.8f;

ActionInterval* chainPulse(int index, int length)
{
    return forever(kiln::Sequence::create(
        kiln::DelayTime::create(kChainStep * static_cast<float>(index)),
        kiln::EaseSineOut::create(kiln::ScaleTo::create(0.3f, 1.18f)),
        kiln::EaseSineIn::create(kiln::ScaleTo::create(0.3f, 1.0f)),
        kiln::DelayTime::create(kChainStep * static_cast<float>(length - 1 - index) + kChainRest), nullptr));
}

} // namespace

FarmBoardScene* FarmBoardScene::create()
{
    return initAndAutorelease(new (std::nothrow) FarmBoardScene());
}

bool FarmBoardScene::init()
{
    if (!Scene::init())
        return false;
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(SHEET);
    // The scene still shows without its sheet: every sprite then shows the
    // placeholder image with the missing frame's name.
    if (!frames->getSpriteFrameByName(pieceFrame('A')))
        kiln::log("marlwick2: the sprite sheet %s could not be loaded", SHEET);
    addField();
    addBoard();
    return true;
}

void FarmBoardScene::addField()
{
    // A checkerboard of grass tiles over the whole scene, from its bottom-left
    // corner.
    const kiln::Size size = getContentSize();
    for (int row = 0; row * kCell < size.height; ++row) {
        for (int column = 0; column * kCell < size.width; ++column) {
            Sprite* tile = Sprite::createWithSpriteFrameName((row + column) % 2 ? "tile_grass_dark.png"
                                                                                  : "tile_grass_light.png");
            tile->setAnchorPoint(Vec2::ZERO);
            tile->setPosition(column * kCell, row * kCell);
            addChild(tile, -2);
        }
    }
}

void FarmBoardScene::addBoard()
{
    const kiln::Size size = getContentSize();
    const Vec2 origin((size.width - kColumns * kCell) / 2, (size.height - kRows * kCell) / 2);
    const auto centreOf = [&origin](const Cell& cell) {
        return origin + Vec2((static_cast<float>(cell.column) + 0.5f) * kCell,
                             (static_cast<float>(kRows - 1 - cell.row) + 0.5f) * kCell);
    };

    // A soft shadow under the board.
    Sprite* shadow = Sprite::createWithSpriteFrameName("tile_board.png");
    shadow->setScale((kColumns * kCell + 12) / kCell, (kRows * kCell + 12) / kCell);
    shadow->setPosition(size.width / 2 + 6, size.height / 2 - 8);
    shadow->setColor(kiln::Color3B::BLACK);
    shadow->setOpacity(70);
    addChild(shadow, -1);

    Node* pieces[kRows][kColumns] = {};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Vec2 centre = centreOf({row, column});
            Sprite* cell = Sprite::createWithSpriteFrameName("tile_board.png");
            cell->setPosition(centre);
            addChild(cell, 0);
            Sprite* piece = Sprite::createWithSpriteFrameName(pieceFrame(kBoard[row][column]));
            piece->setPosition(centre);
            addChild(piece, 1);
            pieces[row][column] = piece;
        }
    }

    // The chain's cells glow under its apples.
    const int chainLength = static_cast<int>(std::size(kChain));
    for (int i = 0; i < chainLength; ++i) {
        Sprite* glow = Sprite::createWithSpriteFrameName("tile_board.png");
        glow->setPosition(centreOf(kChain[i]));
        glow->setBlendFunc(kiln::BlendFunc::ADDITIVE);
        glow->setColor(kiln::Color3B(255, 236, 160));
        glow->setOpacity(90);
        addChild(glow, 0);
        pieces[kChain[i].row][kChain[i].column]->runAction(chainPulse(i, chainLength));
    }
    for (const IdlePiece& idle : kIdlePieces)
        pieces[idle.cell.row][idle.cell.column]->runAction(idle.idle());
}
