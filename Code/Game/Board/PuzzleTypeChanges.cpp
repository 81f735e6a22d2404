// A piece changing its kind on the board (at once, folded, under an
// explosion, or a morpher's ending) and leaving the board with its removal
// animations.
#include <climits>
#include <string>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"

// Swaps a piece's definition in place, or takes the piece off the board, with the animation that
// belongs to either. The animated changes all end in ChangeType(int), which does the swap and
// resets the state tied to the old kind, so they differ in what is shown around it.
// RemoveFromBoard lifts the piece from the board into the board scene, plays the chosen animation
// there and ends in OnRemoved, which hides the piece and reports it. The timing lives in actions
// run on the piece, its image or its container, so stopping those actions also cancels the steps
// that were to follow.
void Puzzle::ChangeType(PuzzleDefinition* definition)
{
    if (definition)
        ChangeType(definition->id);
}

void Puzzle::ChangeType(int kind)
{
    // A replacement waiting for this same kind is fulfilled by the change, so it is dropped; one
    // waiting for a different kind stays pending.
    if (mReplacementKind == kind) {
        mReplacementKind = 0;
        mPendingReplacement = false;
    }
    // Shine, shadow and kind particle belong to the old look and go before the new one is applied.
    // The shadow is held in a member, so that pointer is cleared too, as the removal can free the
    // node.
    if (kiln::Node* shine = getChildByTag(kShineTag))
        shine->removeFromParentAndCleanup(true);
    if (mShadowNode) {
        mShadowNode->removeFromParentAndCleanup(true);
        mShadowNode = nullptr;
    }
    if (mImage)
        if (kiln::Node* particle = mImage->getChildByTag(kKindParticleTag))
            particle->removeFromParentAndCleanup(true);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleDefinition* definition = store ? store->GetPuzzleDefinition(kind) : nullptr;
    // For an unknown kind the old definition, power and flags stay, although the decorations above
    // are already gone.
    if (!definition)
        return;
    ApplyDefinition(GetStartImageName(definition), definition);
    // From here on the piece starts afresh as its new kind. The power is zeroed before the counter
    // is refreshed, so the counter does not show the old kind's value.
    SetObstacleActive(false);
    mObstacleGroup = false;
    mActivatedThisTurn = false;
    mAlreadyFired = false;
    mAlreadyTicked = false;
    mPower = 0;
    RefreshPowerCounter();
    ResetObstacle();
    // A piece whose parent is not a board fails this cast and reports no discovery. The unlock
    // check reads mPuzzleId, so it has to come after ApplyDefinition.
    if (auto* board = dynamic_cast<Board*>(getParent())) {
        VillageRules* rules = board->GetVillageRules();
        Profile* profile = Profile::getInstance();
        if (rules && rules->TracksDiscoveries && profile && !profile->IsPuzzleUnlocked(mPuzzleId))
            dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventNewPuzzleAppearedOnBoard,
                                       new ORVEventData<Puzzle*>(this)));
    }
}

void Puzzle::ChangeTypeWithAnimation(int kind, float delay, std::function<void()> done)
{
    // With no image to fold, the change happens at once: the delay is ignored and done has run
    // before this method returns.
    if (!mImage) {
        ChangeType(kind);
        if (done)
            done();
        return;
    }
    // The scale comes from the piece but is applied to its image. With a piece at 1 by 1 the image
    // folds to 1 by 0 in 0.13 s, changes kind, and unfolds to 1 by 1 in 0.3 s.
    const float sx = getScaleX();
    const float sy = getScaleY();
    mImage->runAction(kiln::Sequence::create(
        kiln::DelayTime::create(delay), kiln::EaseSineOut::create(kiln::ScaleTo::create(0.13f, sx, 0.0f)),
        kiln::CallFunc::create([this, kind, sx, sy, done] {
            retain(); // the image running this call is replaced by the change
            RemoveEarth(true);
            ChangeType(kind);
            RestoreEarth();
            if (mImage) {
                // The new image unfolds from the line the old one folded into.
                mImage->setScale(sx, 0.0f);
                // This runs on the new image, so done depends on that image living through the 0.3
                // s; if it is replaced or stopped earlier, done is not called.
                mImage->runAction(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::ScaleTo::create(0.3f, sx, sy)),
                                                         kiln::CallFunc::create([done] {
                                                             if (done)
                                                                 done();
                                                         })));
            } else if (done) {
                done();
            }
            // Pairs with the retain at the top of the callback. It can free the piece, so no
            // member may be touched after it.
            release();
        })));
}

void Puzzle::ChangeTypeWithExplosionAnimation(int kind, float delay)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    SamAnim::SamAnimNode* explosion = nullptr;
    // Without the animation file explosion stays null, and the change still goes ahead after the
    // delay, just with no effect over it.
    if (files->isFileExist("Animations/explosion.sam"))
        explosion = SamAnim::SamAnimNode::create(files->fullPathForFilename("Animations/explosion.sam"), 0, nullptr);
    if (explosion) {
        explosion->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        explosion->setPosition(mContainer->getContentSize().width / 2, mContainer->getContentSize().height / 2);
        // The node is added now but shown when the delay has run out. INT_MAX as its order draws
        // it over the container's other children.
        explosion->setVisible(false);
        mContainer->addChild(explosion, INT_MAX);
    }
    if (kind == 37)
        kiln::log("Changing type to RUBBLE with animation");
    // The sequence runs on the container, not on the image, because ChangeType replaces the image
    // and would take a sequence running there with it.
    mContainer->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::CallFunc::create([this, explosion, kind] {
                                                     if (explosion) {
                                                         explosion->setVisible(true);
                                                         explosion->PlaySectionOnceAndRemove("01");
                                                     }
                                                     RemoveEarth(false);
                                                     ChangeType(kind);
                                                     RestoreEarth();
                                                 })));
    // A ScaleTo of zero length is an instant set: the image present at this call goes to scale 1
    // once the delay has passed.
    if (mImage)
        mImage->runAction(kiln::Sequence::create(kiln::DelayTime::create(delay), kiln::ScaleTo::create(0.0f, 1.0f)));
}

// Returns the seconds to wait for the change: 0.62 for an animated morpher (0.15 + 0.466, rounded
// up), 0.16 for a still one. 0 means that no change was scheduled, which happens when the
// definition is animated but the image is not a SamAnimNode.
float Puzzle::ChangeMorpherIntoPuzzle(bool explode, int kind)
{
    const std::string section = explode ? "explode" : "off";
    if (AudioManager* audio = AudioManager::getInstance())
        audio->StopSound(108);
    float result = 0.0f;
    if (mDefinition && mDefinition->isAnimated != 0) {
        if (dynamic_cast<SamAnim::SamAnimNode*>(mImage)) {
            runAction(kiln::Sequence::create(kiln::DelayTime::create(0.15f), kiln::CallFunc::create([this, explode, section] {
                                                 // The image is looked up again because it may have
                                                 // been replaced during the 0.15 s. Returning here
                                                 // skips the sounds and the section; the ChangeType
                                                 // at the end of the sequence still runs.
                                                 auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mImage);
                                                 if (!animation)
                                                     return;
                                                 AudioManager::PlaySoundIfAny(107);
                                                 if (explode)
                                                     AudioManager::PlaySoundIfAny(99);
                                                 animation->PlaySection(section, false);
                                             }),
                                             kiln::DelayTime::create(0.466f),
                                             kiln::CallFunc::create([this, kind] { ChangeType(kind); })));
            result = 0.62f;
        }
    } else {
        runAction(kiln::Sequence::create(kiln::DelayTime::create(0.16f), kiln::CallFunc::create([explode] {
                                             AudioManager::PlaySoundIfAny(107);
                                             if (explode)
                                                 AudioManager::PlaySoundIfAny(99);
                                         }),
                                         kiln::CallFunc::create([this, kind] { ChangeType(kind); })));
        result = 0.16f;
    }
    // Taken off right away, while the change of kind itself is still waiting in the sequence
    // above.
    if (mImage)
        if (kiln::Node* particle = mImage->getChildByTag(kKindParticleTag))
            particle->removeFromParentAndCleanup(true);
    if (explode) {
        if (ORVParticle* burst = ParticleCache::getInstance()->GetParticle("Particles/mine_rune_02_particle.plist")) {
            burst->setAutoRemoveOnFinish(true);
            addChild(burst, INT_MAX);
            // Follows the image every frame; the timer ends with the particle.
            burst->getScheduler()->schedule(
                [this, burst](float) {
                    // Reads mImage anew on each call, since ChangeType swaps the image while the
                    // burst is still playing.
                    if (mImage)
                        burst->setPosition(mImage->getContentSize().width / 2, mImage->getContentSize().height / 2);
                },
                burst, 0.0f, !burst->isRunning(), "follow image");
        }
    }
    return result;
}

// Moves the piece into the scene, so that it is no longer the board's child while it plays out.
// The sequence is then delay, animation, an optional follow-up event and OnRemoved, in that order.
void Puzzle::RemoveFromBoard(float delay, float duration, RemoveAnimation animation, bool /*keepFlag*/,
                             bool noCollect, bool withParticles, int particleKind)
{
    auto* board = dynamic_cast<Board*>(getParent());
    auto* scene = board ? dynamic_cast<BoardScene*>(board->getParent()) : nullptr;
    // A rise or a delayed change of kind still running on this node would compete with the removal
    // for scale and position, or change the piece halfway through. Both paths below need this done
    // first.
    stopAllActions();
    if (!scene) {
        // A board outside a board scene (tests, benchmarks, a board being
        // set up) has nowhere to lift the piece to: it plays out in place, so
        // the board still sees it removed and sweeps it.
        runAction(kiln::Sequence::create(kiln::DelayTime::create(delay),
                                         kiln::ScaleTo::create(duration > 0 ? duration : 0.01f, 0.0f),
                                         kiln::CallFunc::create([this] {
                                             // This path sets the flag itself instead of calling
                                             // OnRemoved, so it sends no destroyed event. A
                                             // duration of zero or less is played as 0.01 s.
                                             mRemoved = true;
                                             setVisible(false);
                                         })));
        return;
    }
    // Converted while the piece is still the board's child; after the move to the scene its
    // position would be read in the wrong space.
    const kiln::Vec2 world = board->convertToWorldSpace(getPosition());
    const kiln::Vec2 scenePos = scene->convertToNodeSpace(world);
    if (mBoardType == 2 && mEarth) {
        mEarth->removeFromParentAndCleanup(true);
        mEarth = nullptr;
    }
    // The removal drops the board's reference, which may be the last one, so the piece is held
    // until the scene has taken it. The cleanup also stops actions, so the new sequence must be
    // started after this.
    retain();
    removeFromParentAndCleanup(true);
    scene->addChild(this, 110);
    release();
    setPosition(scenePos);
    // Order 111 puts the particles in front of the piece, which sits at 110.
    if (withParticles)
        SpawnRemovalParticles(scenePos, 111, scene, particleKind);

    kiln::FiniteTimeAction* play = nullptr;
    kiln::FiniteTimeAction* post = nullptr;
    switch (animation) {
    case FlyToCounter: {
        kiln::Vec2 target = kiln::Vec2::ZERO;
        // Categories 6 and 7 fly to the coins and runes icons. With no current top bar the target
        // stays zero and there is no flight, but the update event is still sent after the delay.
        if (mCategory == 6 || mCategory == 7) {
            const int element = mCategory == 6 ? TopBar::kCoinsElement : TopBar::kRunesElement;
            if (TopBar* bar = TopBar::GetCurrent())
                target = mCategory == 6 ? bar->GetCoinsIconWorldPosition() : bar->GetRunesIconWorldPosition();
            post = kiln::CallFunc::create([element] {
                dispatchEvent(new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(element, true)));
            });
        }
        // Other kinds fly to the board inventory's slot of their resource;
        // without one the piece stays where it is, as for any zero target.
        else if (BoardInventoryNode* inventory = scene->GetInventory(); inventory && mDefinition)
            target = inventory->GetResourceSlotPosition(mDefinition->resourceId);
        if (target != kiln::Vec2::ZERO) {
            const kiln::Vec2 end = target + kiln::Vec2(-5, -15);
            const float windowWidth = kiln::Director::getInstance()->getWinSize().width;
            // The draw is spread to -1..1 and gives up to a tenth of the window width to either
            // side. At a width of 640 and a draw of 0.75 that is 640 * 0.1 * 0.5 = 32 to the
            // right.
            const float sideways = windowWidth * 0.1f * (2.0f * static_cast<float>(GameRandom::NextUnit()) - 1.0f);
            // The flight takes 0.5 to 0.8 s of its own choosing; the duration argument is not used
            // for it.
            const float t = 0.5f + 0.3f * static_cast<float>(GameRandom::NextUnit());
            kiln::BezierConfig path;
            path.endPosition = end;
            path.controlPoint1 = kiln::Vec2(getPositionX() + sideways, (end.y + getPositionY()) / 2);
            path.controlPoint2 = path.controlPoint1;
            kiln::Vector<kiln::FiniteTimeAction*> flight;
            if (GetResourceSubFrame())
                flight.pushBack(kiln::CallFunc::create([this] { flightStart(); }));
            flight.pushBack(kiln::ScaleTo::create(t, 0.3f));
            flight.pushBack(kiln::EaseSineInOut::create(kiln::BezierTo::create(t, path)));
            play = kiln::Spawn::create(flight);
        }
        break;
    }
    case Stretch:
        play = kiln::EaseSineIn::create(kiln::ScaleTo::create(duration, 1.05f, 1.2f));
        break;
    case Squash: {
        // Moving the anchor to the centre would make the piece jump, so its position moves by the
        // same distance. With the anchor at the foot (0.5, 0), a height of 80 and scale 1 the
        // shift is (0, 40), and the piece then closes towards its middle line.
        const kiln::Vec2 shift((0.5f - getAnchorPoint().x) * getContentSize().width * getScaleX(),
                               (0.5f - getAnchorPoint().y) * getContentSize().height * getScaleY());
        setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        setPosition(getPosition() + shift);
        play = kiln::EaseSineIn::create(kiln::ScaleTo::create(duration, 1.0f, 0.0f));
        break;
    }
    case Shrink:
    default:
        play = kiln::ScaleTo::create(duration, 0.0f);
        break;
    }
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    steps.pushBack(kiln::DelayTime::create(delay));
    if (play)
        steps.pushBack(play);
    if (post)
        steps.pushBack(post);
    // Comes last, so the top bar event in post goes out before the destroyed event.
    steps.pushBack(kiln::CallFunc::create([this] { OnRemoved(); }));
    runAction(kiln::Sequence::create(steps));
    // The scene credits collected pieces from the board's collected event,
    // so nothing is credited here a second time.
    (void)noCollect;
}

void Puzzle::flightStart()
{
    kiln::SpriteFrame* frame = GetResourceSubFrame();
    if (!frame || !mImage)
        return;
    const float scale = 0.7f + 0.3f * static_cast<float>(GameRandom::NextUnit());
    const float rotation = (2.0f * static_cast<float>(GameRandom::NextUnit()) - 1.0f) * 35.0f;
    if (auto* sprite = dynamic_cast<kiln::Sprite*>(mImage)) {
        sprite->setSpriteFrame(frame);
    } else if (kiln::Sprite* replacement = kiln::Sprite::createWithSpriteFrame(frame)) {
        // An image that is not a plain sprite cannot take a frame, so a sprite steps into its
        // place. Anchor, position, parent and order are all read before the removal, which can
        // free the old image.
        replacement->setAnchorPoint(mImage->getAnchorPoint());
        replacement->setPosition(mImage->getPosition());
        kiln::Node* parent = mImage->getParent();
        const int z = mImage->getLocalZOrder();
        mImage->removeFromParentAndCleanup(true);
        if (parent)
            parent->addChild(replacement, z);
        mImage = replacement;
    }
    // Set on the image while the flight scales the piece, so the two multiply: an image at 0.8 on
    // a piece shrunk to 0.3 ends at 0.24.
    mImage->setScale(scale);
    mImage->setRotation(rotation);
}

// Builds the frame name by putting "_sub" before the extension, so "wood.png" becomes
// "wood_sub.png". A name without a dot, or a piece without a resource, gives null, and
// RemoveFromBoard then flies the piece with its normal image.
kiln::SpriteFrame* Puzzle::GetResourceSubFrame() const
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    ResourceDefinition* resource = store && mDefinition ? store->GetResourceDefinition(mDefinition->resourceId) : nullptr;
    if (!resource)
        return nullptr;
    const std::string& name = resource->iconName;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    return kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(name.substr(0, dot) + "_sub" + name.substr(dot));
}

// The piece's own definition decides whether there are particles at all; particleKind merely
// chooses whose list is used. If that kind is unknown, the piece's own list is used.
void Puzzle::SpawnRemovalParticles(const kiln::Vec2& position, int z, kiln::Node* parent, int particleKind)
{
    if (!mDefinition || !mDefinition->hasParticles || !parent)
        return;
    const PuzzleDefinition* source = mDefinition;
    if (particleKind != 0)
        if (DefinitionsManager* store = DefinitionsManager::getInstance())
            if (const PuzzleDefinition* other = store->GetPuzzleDefinition(particleKind))
                source = other;
    for (const std::string& name : source->particleNames) {
        const std::string file = "Particles/" + name;
        if (ORVParticle* particle = ParticleCache::getInstance()->GetParticle(file.c_str())) {
            particle->setAutoRemoveOnFinish(true);
            particle->setPosition(position);
            parent->addChild(particle, z);
        }
    }
}

void Puzzle::OnRemoved()
{
    mRemoved = true;
    setVisible(false);
    // After RemoveFromBoard the parent is the scene, so the board is asked for globally. The flag
    // and the hiding come first, so that listeners already see the piece as removed.
    Board* board = Board::GetCurrentBoard();
    if (board && board->getParent())
        dispatchEvent(new ORVEventPuzzleDestroyed(new ORVEventData<Puzzle*>(this)));
}
