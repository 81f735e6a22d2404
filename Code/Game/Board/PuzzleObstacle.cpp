// The piece's side of obstacles: the countdown and its number, waking up,
// the gas piece's two pictures, and the hit points shown with a heart.
#include <cstdio>

#include "Animation/SamAnimNode.h"
#include "Board/Puzzle.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"

namespace {
// The format turns the number into a section name: "%i" with 3 gives "3", "%i_down" gives
// "3_down".
void playCounterSection(SamAnim::SamAnimNode* counter, const char* format, int value)
{
    if (!counter)
        return;
    char section[16];
    std::snprintf(section, sizeof(section), format, value);
    counter->PlaySection(section, false);
}
} // namespace

// Puts the obstacle back to sleep with the starting count of its kind. Kinds marked
// keepsWhenActive are left alone once awake, so a reset does not interrupt them. A kind not listed
// keeps its present count but is still put to sleep.
void Puzzle::ResetObstacle()
{
    int counter = mObstacleCounter;
    bool keepsWhenActive = false;
    switch (mPuzzleId) {
    case 34: case 35: case 79: case 80: case 246:
        counter = 3;
        break;
    case 81: case 247: case 264:
        counter = 1;
        break;
    case 249: case 250: case 263: case 251: case 252: case 253:
        counter = 0;
        keepsWhenActive = true;
        break;
    default:
        if (PuzzleDefinition::IsMorpher(mPuzzleId)) {
            counter = 3;
            keepsWhenActive = true;
        }
        break;
    }
    if (keepsWhenActive && mObstacleActive)
        return;
    // Sleep comes first: SetObstacleCounter shows the number only on an active piece, so the other
    // order could make it visible again.
    SetObstacleActive(false);
    SetObstacleCounter(counter);
}

void Puzzle::SetObstacleCounter(int n)
{
    mObstacleCounter = n > 0 ? n : 0;
    if (n < 1) {
        if (mCounterNode)
            mCounterNode->setVisible(false);
        return;
    }
    if (mObstacleActive && mCounterNode)
        mCounterNode->setVisible(true);
    // Counts above three keep the number shown last.
    if (mObstacleCounter < 4)
        playCounterSection(mCounterNode, "%i", mObstacleCounter);
}

// Returns true when the obstacle fires. A kind with a count of 3 that wakes on one move counts 3,
// 2, 1 and fires on the third move after it. An active piece whose count is already 0 returns true
// on every tick.
bool Puzzle::TickObstacle()
{
    if (mPuzzleId == 36)
        return false;
    if (mObstacleActive) {
        CountDownObstacle();
        return mObstacleCounter == 0;
    }
    const float chance = mDefinition ? mDefinition->jumpProbability : 0.0f;
    bool wakes = PuzzleDefinition::IsMorpher(mPuzzleId);
    // The test for a chance above 0 is needed because a draw of exactly 0 would pass the <= below
    // and wake a piece that has no chance to.
    if (!wakes && chance > 0.0f)
        wakes = GameRandom::NextUnit() <= chance;
    if (wakes) {
        SetObstacleActive(true);
        if (mObstacleCounter > 0 && mCounterNode)
            mCounterNode->setVisible(true);
    }
    // A piece never fires on the move it wakes.
    return false;
}

void Puzzle::CountDownObstacle()
{
    const int old = mObstacleCounter;
    mObstacleCounter = old - 1 > 0 ? old - 1 : 0;
    if (old <= 1) {
        if (mCounterNode)
            mCounterNode->setVisible(false);
        return;
    }
    if (mObstacleActive && mCounterNode)
        mCounterNode->setVisible(true);
    // The section is named after the old number, as it shows that number leaving: going from 3 to
    // 2 plays "3_down".
    if (old == 2 || old == 3)
        playCounterSection(mCounterNode, "%i_down", old);
}

void Puzzle::SetObstacleActive(bool active)
{
    // Returning on an unchanged state also keeps a second endless shake from being started on the
    // gas image.
    if (active == mObstacleActive)
        return;
    mObstacleActive = active;
    if (mPuzzleId != 36 || !mImage)
        return;
    if (!active) {
        SetStillImage("mine_puzzle_gas.png");
        mImage->stopActionByTag(kGasShakeTag);
        // The shake may be stopped halfway through a move, so the image is put back at the
        // container's centre.
        mImage->setPosition(mContainer->getContentSize().width / 2, mContainer->getContentSize().height / 2);
        mImage->setRotation(0.0f);
    } else {
        SetStillImage("mine_puzzle_gasx.png");
        // The four moves add up to zero, so the image is back where it began every 0.16 seconds
        // and does not drift.
        auto* shake = kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::MoveBy::create(0.04f, kiln::Vec2(2, -2)), kiln::MoveBy::create(0.04f, kiln::Vec2(-2, -2)),
            kiln::MoveBy::create(0.04f, kiln::Vec2(-2, 2)), kiln::MoveBy::create(0.04f, kiln::Vec2(2, 2))));
        shake->setTag(kGasShakeTag);
        mImage->runAction(shake);
        shake->step(0.0f);
        // Skips a random time ahead so that several gas pieces do not shake together.
        shake->step(static_cast<float>(GameRandom::NextUnit()));
    }
    // The light first: the shader is only for pieces without a light of
    // their own, so it must see whether the gas now glows.
    if (GetPerformanceClass() != 2) {
        RefreshOwnLight();
        RefreshLitShader();
    }
}

// For kinds with hit points the definition's jumpProbability holds their number, cut to a whole
// number here; TickObstacle reads the same field as a chance to wake.
void Puzzle::InitPower()
{
    if (mDefinition && mDefinition->HasHitPoints())
        mPower = static_cast<int>(mDefinition->jumpProbability);
    RefreshPowerCounter();
}

void Puzzle::SetPower(int n)
{
    mPower = n < 0 ? 0 : n;
    RefreshPowerCounter();
}

// Brings the heart in line with mPower: removed at 0, built on first need, otherwise only its text
// changes. Clearing the pointer after removal lets a later SetPower build it anew.
void Puzzle::RefreshPowerCounter()
{
    if (!mContainer)
        return;
    if (mPower < 1) {
        if (mPowerCounter)
            mPowerCounter->removeFromParentAndCleanup(true);
        mPowerCounter = nullptr;
        return;
    }
    if (!mPowerCounter) {
        kiln::Sprite* heart = kiln::Sprite::createWithSpriteFrameName("heart.png");
        mPowerCounter = kiln::Node::create();
        const kiln::Size size = heart ? heart->getContentSize() : kiln::Size();
        mPowerCounter->setContentSize(size);
        if (heart) {
            heart->setPosition(size.width / 2, size.height / 2);
            mPowerCounter->addChild(heart, 0);
        }
        LocalisationManager* texts = LocalisationManager::getInstance();
        if (kiln::Label* label = texts ? texts->CreateLabel("", kFontConfig24Bold, kiln::TextHAlignment::CENTER, 0)
                                       : nullptr) {
            label->setPosition(size.width / 2, size.height / 2);
            mPowerCounter->addChild(label, 1, kPowerLabelTag);
        }
        mPowerCounter->setPosition(0, 0);
        mContainer->addChild(mPowerCounter, 10);
    }
    // The label is found by its tag and may be absent if no text could be made; the heart then
    // stands without a number.
    if (auto* label = dynamic_cast<kiln::Label*>(mPowerCounter->getChildByTag(kPowerLabelTag))) {
        char text[16];
        std::snprintf(text, sizeof(text), "%i", mPower);
        label->setString(text);
    }
}
