/*
 * Plays a puzzle's reveal as a chain of animation sections, then records the discovery. Showing
 * the popup starts section 01, whose end adds the floating picture, loops section 02 and lets a
 * touch through. That touch unlocks the puzzle, sends the picture away and starts section 03,
 * whose end closes the popup. The state field keeps the steps in order, and a separate flag keeps
 * the final bookkeeping from running twice, since both the flight and section 03 lead to it.
 */
#include "Almanac/PuzzleDiscoveryPopup.h"

#include <cmath>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "UI/GeometryHelpers.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {

constexpr int kDiscoveryFoundSound = 55;
constexpr int kDiscoveryBoughtSound = 100;
constexpr int kDiscoveryFlightSound = 89;

void playDiscoverySound(int id)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(id, false, 0.0f, 1.0f);
}

} // namespace

PuzzleDiscoveryPopup::PuzzleDiscoveryPopup(MWScene* scene, VillageDefinition* village)
    : MWPopup(scene, kType), mpVillage(village)
{
}

PuzzleDiscoveryPopup* PuzzleDiscoveryPopup::create(MWScene* scene, PuzzleDefinition* puzzle, int variant,
                                                   VillageDefinition* village)
{
    // The puzzle must not be null. On any failure in init the popup is deleted here and the caller
    // gets null, so the result has to be checked before showing it.
    auto* popup = new PuzzleDiscoveryPopup(scene, village);
    if (!popup->init(puzzle, variant)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool PuzzleDiscoveryPopup::init(PuzzleDefinition* puzzle, int variant)
{
    if (!MWPopup::init() || !puzzle)
        return false;
    miVariant = variant;
    mpPuzzle = puzzle;
    // Variant 0 picks the first animation and any other value the second. The sound, the bursts
    // and the replaced sprite name split the same way and must stay in step with this choice.
    const char* file = variant == 0 ? "Animations/puzzle_appear.sam" : "Animations/puzzle_appear_2.sam";
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(file);
    mpAnimation = path.empty() ? nullptr : SamAnim::SamAnimNode::create(path, 0, nullptr);
    if (!mpAnimation) {
        kiln::log("PuzzleDiscoveryPopup::init: no animation %s, the discovery of puzzle %d is not shown", file,
                  puzzle->id);
        return false;
    }
    mpAnimation->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size size = mpAnimation->getContentSize();
    setContentSize(size);
    mpAnimation->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    addChild(mpAnimation, 0);
    return true;
}

void PuzzleDiscoveryPopup::ShowPopup(float)
{
    if (mpScene)
        mpScene->OnPopupWillOpen(this);
    miState = kShown;
    // Touches stay off until section 01 has ended; OnFirstSectionFinished turns them on.
    SetTouchEnabled(false);
    LocalisationManager* texts = LocalisationManager::getInstance();
    mpNameLabel = texts ? texts->CreateLabel(texts->GetText(mpPuzzle->nameKey.c_str()), kFontConfig40Bold,
                                             kiln::TextHAlignment::CENTER, 0)
                        : nullptr;
    if (mpNameLabel) {
        mpNameLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpNameLabel->setColor(kiln::Color3B(255, 255, 198));
        mpNameLabel->enableShadow(kiln::Color4B(218, 103, 16, 255), kiln::Size(2, -2), 0);
        mpNameLabel->setPosition(mpAnimation->getPosition() + kiln::Vec2(0, 166));
        // Starts transparent: StartPlayingAnimation fades the name in after 3.2 seconds over 0.7,
        // so it is fully visible 3.9 seconds into the reveal.
        mpNameLabel->setOpacity(0);
        addChild(mpNameLabel, 1);
    }
    // The reveal starts on the next frame.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0),
                                     kiln::CallFunc::create([this] { StartPlayingAnimation(); }), nullptr));
}

void PuzzleDiscoveryPopup::StartPlayingAnimation()
{
    playDiscoverySound(miVariant == 0 ? kDiscoveryFoundSound : kDiscoveryBoughtSound);
    // This callback is the only step that moves the popup on to kWaitingForTouch; without it no
    // touch could dismiss the popup.
    mpAnimation->PlaySectionWithCallback("01", [this] { OnFirstSectionFinished(); }, false);
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.15f), kiln::CallFunc::create([this] {
        struct Burst {
            const char* file;
            int z;
        };
        static const Burst found[] = {{"Particles/puzzle_appear_01_particle.plist", 1},
                                      {"Particles/puzzle_appear_04_particle.plist", 0}};
        static const Burst bought[] = {{"Particles/puzzle_appear_02_particle.plist", 1},
                                       {"Particles/puzzle_appear_03_particle.plist", 1},
                                       {"Particles/puzzle_appear_04_particle.plist", 0}};
        ParticleCache* cache = ParticleCache::getInstance();
        // A missing cache or particle only skips that burst; the reveal goes on. Finished
        // particles remove themselves, so no pointer to them is kept.
        auto spawn = [&](const Burst& burst) {
            ORVParticle* particle = cache ? cache->GetParticle(burst.file) : nullptr;
            if (!particle)
                return;
            particle->setAutoRemoveOnFinish(true);
            particle->setPosition(mpAnimation->getPosition());
            addChild(particle, burst.z);
        };
        if (miVariant == 0)
            for (const Burst& burst : found)
                spawn(burst);
        else
            for (const Burst& burst : bought)
                spawn(burst);
    }), nullptr));
    if (mpNameLabel)
        mpNameLabel->runAction(kiln::Sequence::create(kiln::DelayTime::create(3.2f), kiln::FadeIn::create(0.7f), nullptr));
    const std::string picture = mpPuzzle->GetImageFileName();
    // The placeholder is swapped first, and the transform callback below is registered under the
    // new picture's name, so both calls must use the same string.
    mpAnimation->ReplaceSprite(miVariant == 0 ? "puzzle_appear_100x100.png" : "puzzle_appear_2_100x100.png", picture);
    mpAnimation->SetSpriteTransformCallback(
        picture, [this](std::string, const std::vector<SamAnim::SamAnimTransformation>* quads) {
            // A report without quads leaves the last known position in place.
            if (!quads || quads->empty())
                return;
            // The animation draws in its content-scaled space.
            const float scale = kiln::Director::getInstance()->getContentScaleFactor();
            const SamAnim::SamAnimTransformation& quad = quads->front();
            // The quad gives its bottom left corner, so half its size is added to reach the
            // centre. With a corner at (100, 60), a size of 40 by 40 and a content scale of 2, the
            // centre (120, 80) becomes (60, 40) in the popup's space.
            const kiln::Vec2 centre = quad.bl + kiln::Vec2(quad.size.width / 2, quad.size.height / 2);
            mPuzzlePosition = scale > 0 ? centre * (1.0f / scale) : centre;
        });
    mpRays = kiln::Sprite::createWithSpriteFrameName("yellow_ray.png");
    if (mpRays) {
        mpRays->setColor(kiln::Color3B(244, 190, 0));
        mpRays->setPosition(mpAnimation->getPosition());
        mpRays->setScale(4.0f);
        mpRays->setOpacity(0);
        mpRays->runAction(kiln::FadeIn::create(0.15f));
        // Runs beside the fade as a separate action: a full turn in 12 seconds is 30 degrees a
        // second.
        mpRays->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(12.0f, 360.0f)));
        addChild(mpRays, -1);
    }
}

void PuzzleDiscoveryPopup::OnFirstSectionFinished()
{
    SetTouchEnabled(true);
    mpAnimation->PlaySection("02", true);
    // Guards against a second sprite and a second sparkle loop when a picture is already up.
    if (!mpPuzzleSprite) {
        mpPuzzleSprite = mpPuzzle->CreateSprite(false, false, false, false);
        if (mpPuzzleSprite) {
            // Uses the centre last reported while the animation played, so the real sprite takes
            // over where the animated picture stood.
            mpPuzzleSprite->setPosition(mPuzzlePosition);
            mpPuzzleSprite->setScale(1.6f);
            addChild(mpPuzzleSprite, mpAnimation->getLocalZOrder() + 1);
            const float x = mPuzzlePosition.x;
            const float startY = mPuzzlePosition.y;
            kiln::Sprite* sprite = mpPuzzleSprite;
            // Rises by 6 once, then swings between 6 below and 6 above. From a height of 200 it
            // goes to 206, then to 194 and 206 in turn. The targets are absolute, so the swing
            // does not drift.
            mpPuzzleSprite->runAction(kiln::Sequence::create(
                kiln::EaseSineInOut::create(kiln::MoveTo::create(0.5f, kiln::Vec2(x, startY + 6))),
                kiln::CallFunc::create([sprite, x, startY] {
                    sprite->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
                        kiln::EaseSineInOut::create(kiln::MoveTo::create(1.0f, kiln::Vec2(x, startY - 6))),
                        kiln::EaseSineInOut::create(kiln::MoveTo::create(1.0f, kiln::Vec2(x, startY + 6))), nullptr)));
                }),
                nullptr));
        }
        // Runs on the popup and not on the sprite, so sparkles keep coming while the picture flies
        // off.
        runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::CallFunc::create([this] { SpawnSparkle(); }), kiln::DelayTime::create(0.5f), nullptr)));
    }
    miState = kWaitingForTouch;
}

void PuzzleDiscoveryPopup::SpawnSparkle()
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* particle = cache ? cache->GetParticle("Particles/LevelUp.plist") : nullptr;
    if (!particle)
        return;
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    // Maps a unit value to the range around zero: 0.75 gives 0.5, which in a window 1000 wide
    // shifts the sparkle by 200.
    auto spread = [] { return static_cast<float>(2 * GameRandom::NextUnit() - 1); };
    const float dx = spread() * 0.4f * window.width;
    const float dy = spread() * 0.4f * window.height;
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(mpAnimation->getPosition() + kiln::Vec2(dx, dy));
    // Drawn behind the rays, which sit at -1.
    addChild(particle, -2);
}

void PuzzleDiscoveryPopup::SetTouchEnabled(bool enable)
{
    EnableTouchListener(enable, 0);
}

bool PuzzleDiscoveryPopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    // Claiming the touch is what makes its end arrive in onTouchEnded.
    return true;
}

void PuzzleDiscoveryPopup::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (miState != kWaitingForTouch)
        return;
    // Changed before anything else, so a second touch during the departure is ignored and the
    // unlock and flight start only once.
    miState = kLeaving;
    mpPuzzle->PlaySounds();
    // The unlock happens at the touch itself; marking the puzzle as new and saving wait for
    // FinishDiscovery.
    if (Profile* profile = Profile::getInstance())
        profile->UnlockPuzzle(mpPuzzle->id, true);
    if (mpRays) {
        mpRays->runAction(kiln::Sequence::create(kiln::FadeOut::create(0.2f), kiln::RemoveSelf::create(true), nullptr));
        mpRays = nullptr;
    }
    playDiscoverySound(kDiscoveryFlightSound);
    if (mpPuzzleSprite) {
        // Off to the corner where the almanac is reached, bending on the way.
        const kiln::Vec2 start = mpPuzzleSprite->getPosition();
        // The corner is a fixed point in world space, converted because the sprite moves in the
        // popup's space.
        const kiln::Vec2 target = convertToNodeSpace(kiln::Vec2(46, 47));
        const kiln::Vec2 difference = target - start;
        const kiln::Vec2 mid = start + difference * 0.6f;
        const float length = difference.length();
        // A unit vector at right angles to the flight, used to bend the path by 300. A difference
        // of (-300, -400) has length 500 and gives (0.8, -0.6), so the middle point moves by (240,
        // -180). A zero length gives no bend and avoids a division by zero.
        const kiln::Vec2 normal = length > 0 ? kiln::Vec2(-difference.y, difference.x) * (1.0f / length) : kiln::Vec2::ZERO;
        kiln::BezierConfig first;
        kiln::BezierConfig second;
        MakeSmoothBezierPair(start, mid + normal * 300.0f, target, first, second);
        // Ends the endless swing, which would otherwise fight the flight over the sprite's
        // position.
        mpPuzzleSprite->stopAllActions();
        // The sprite is hidden on arrival, the discovery is finished, and only then does the
        // sprite remove itself.
        mpPuzzleSprite->runAction(kiln::EaseSineInOut::create(kiln::Sequence::create(
            kiln::BezierTo::create(0.2f, first), kiln::BezierTo::create(0.2f, second), kiln::ToggleVisibility::create(),
            kiln::CallFunc::create([this] { FinishDiscovery(); }), kiln::RemoveSelf::create(true), nullptr)));
        mpPuzzleSprite->runAction(kiln::EaseSineInOut::create(
            kiln::Sequence::create(kiln::ScaleTo::create(0.2f, 2.4f), kiln::ScaleTo::create(0.2f, 0.4f), nullptr)));
        // The sprite removes itself after the flight, so the pointer is dropped now.
        mpPuzzleSprite = nullptr;
    }
    if (mpNameLabel)
        mpNameLabel->runAction(kiln::FadeOut::create(0.2f));
    if (mpScene)
        mpScene->HideShadowOverlayIfLast(0.4f);
    mpAnimation->PlaySectionWithCallback("03", [this] {
        // Covers the case without a sprite, where no flight calls this; after a flight that has
        // already finished the discovery it does nothing.
        FinishDiscovery();
        DestroyThisPopupInNextFrame();
    }, false);
}

void PuzzleDiscoveryPopup::FinishDiscovery()
{
    if (mbFinished)
        return;
    mbFinished = true;
    Profile* profile = Profile::getInstance();
    if (profile)
        profile->AddNewlyUnlockedObject(0, mpPuzzle->id, true, -1);
    dispatchEvent(new ORVEvent("Puzzle Discovery Popup Closed", kORVEventPuzzleDiscoveryPopupClosed));
    // One write of the container for the profile and the village together.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    if (profile)
        profile->SaveWithAchievements();
    // The village is optional; without one the transaction holds the profile alone.
    if (mpVillage)
        mpVillage->Save();
    saves->finishSaveTransaction();
}

void PuzzleDiscoveryPopup::DestroyThisPopupInNextFrame()
{
    // Closing waits for an action, so the popup is not torn down inside its own animation's
    // callback.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([this] { Close(); }), nullptr));
}

void PuzzleDiscoveryPopup::Hide(bool removeAfterHide, float)
{
    // The requested duration is ignored and the base class gets 0.
    MWPopup::Hide(removeAfterHide, 0);
}
