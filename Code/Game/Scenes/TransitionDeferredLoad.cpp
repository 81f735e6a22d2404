/*
 * Carries a scene switch from the old scene to the new one in steps that subclasses dress up.
 * onEnter turns input off and calls hideOutScene; the subclass ends that by calling LoadInScene,
 * which drops the old scene, builds the new one and calls showInScene, at once or after an ad. The
 * subclass ends the reveal by calling FinishTransition, which turns input on again and hands the
 * scene to the director. A subclass that breaks this chain leaves input off. The cloud helpers
 * work on an animation or, in its absence, on a white veil.
 */
#include "Scenes/TransitionDeferredLoad.h"

#include "Animation/SamAnimNode.h"
#include "Events/ORVEventDispatcher.h"
#include "Scenes/MWScene.h"
#include "Scenes/MainMenuScene.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Audio/AudioManager.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {

// Lets HandleEvent find and stop the wait that LoadInScene starts.
constexpr int kAdTimeoutActionTag = 0x4144;
constexpr int kCloudSound = 72;
} // namespace

TransitionDeferredLoad::TransitionDeferredLoad(SceneFactory factory)
    : mSceneFactory(std::move(factory))
{
    StartListening();
}

TransitionDeferredLoad::~TransitionDeferredLoad()
{
    // Whichever scene is still held loses this object's reference here; after a finished switch
    // that is the new one, retained in LoadInScene.
    removeEventListener(this, kORVEventAdClosed);
    if (mpNewScene)
        mpNewScene->release();
    if (mpOldScene)
        mpOldScene->release();
}

void TransitionDeferredLoad::RegisterEventTypes()
{
    addEventListener(this, kORVEventAdClosed);
}

bool TransitionDeferredLoad::init()
{
    if (!kiln::Scene::init())
        return false;
    kiln::Director* director = kiln::Director::getInstance();
    mpOldScene = director->getRunningScene();
    // With no scene running, an empty node stands in, so hideOutScene can run actions on
    // GetOldScene without a null check.
    if (!mpOldScene)
        mpOldScene = kiln::Node::create();
    mpOldScene->retain();
    return true;
}

void TransitionDeferredLoad::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated)
{
    // The two scenes are not added as children here, so they are visited by hand. LoadInScene
    // clears the old pointer before it sets the new one, so they are not drawn together.
    kiln::Scene::draw(renderer, transform, transformUpdated);
    if (mpOldScene)
        mpOldScene->visit(renderer, transform, transformUpdated);
    if (mpNewScene)
        mpNewScene->visit(renderer, transform, transformUpdated);
}

void TransitionDeferredLoad::onEnter()
{
    kiln::Node::onEnter();
    // Stays off until FinishTransition, the one place in this class that turns it on again.
    kiln::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (mpOldScene)
        mpOldScene->onExitTransitionDidStart();
    hideOutScene();
}

void TransitionDeferredLoad::onExit()
{
    // The old scene had its onExit in LoadInScene, and the new one goes on as the running scene,
    // so neither is told to exit here.
    kiln::Node::onExit();
}

void TransitionDeferredLoad::cleanup()
{
    kiln::Node::cleanup();
}

void TransitionDeferredLoad::LoadInScene()
{
    // The kind has to be read before the old scene is released below; -1 stands for a scene that
    // is not an MWScene.
    auto* oldGameScene = dynamic_cast<MWScene*>(mpOldScene);
    const int fromKind = oldGameScene ? oldGameScene->GetSceneKind() : -1;
    if (mpOldScene) {
        mpOldScene->onExit();
        if (kiln::Director::getInstance()->isSendCleanupToScene())
            mpOldScene->cleanup();
        // Released before the factory runs, so this transition does not keep the old scene in
        // memory while the new one is built.
        mpOldScene->release();
        mpOldScene = nullptr;
    }

    kiln::Scene* scene = mSceneFactory ? mSceneFactory() : nullptr;
    if (!scene) {
        // Never leave the player on a closed curtain with input off.
        kiln::log("TransitionDeferredLoad: the next scene could not be built; going to the main menu");
        scene = MainMenuScene::create(false);
        if (!scene)
            scene = kiln::Scene::create();
    }
    mpNewScene = scene;
    mpNewScene->retain();
    // The director leaves the entering of the scene it takes over from a
    // transition to that transition.
    setScenes(mpNewScene, nullptr);
    mpNewScene->onEnter();

    Fuseboxx* fuseboxx = Fuseboxx::IsEnabled() ? Fuseboxx::getInstance() : nullptr;
    if (!fuseboxx) {
        showInScene();
        return;
    }
    auto* newGameScene = dynamic_cast<MWScene*>(mpNewScene);
    const int toKind = newGameScene ? newGameScene->GetSceneKind() : -1;
    const std::string zone = FuseboxxHelper::GetTransitionAdZone(fromKind, toKind);
    if (!zone.empty() && FuseboxxHelper::IsAdZoneAvailable(zone)) {
        // Set before the ad is shown, so that a closing reported during ShowAdForZone already
        // counts.
        mPendingAdZone = zone;
        fuseboxx->ShowAdForZone(zone);
        // The reveal waits for the ad, but not for ever.
        auto* timeout = kiln::Sequence::create(kiln::DelayTime::create(kAdWaitTimeout), kiln::CallFunc::create([this] {
                                                   // Covers an ad that closed before this action was
                                                   // started: HandleEvent had nothing to stop then, and
                                                   // the scene must not be revealed twice.
                                                   if (mPendingAdZone.empty())
                                                       return;
                                                   kiln::log("TransitionDeferredLoad: no word from the ad of %s; going on",
                                                             mPendingAdZone.c_str());
                                                   mPendingAdZone.clear();
                                                   removeEventListener(this, kORVEventAdClosed);
                                                   showInScene();
                                               }),
                                               nullptr);
        timeout->setTag(kAdTimeoutActionTag);
        runAction(timeout);
        return;
    }
    showInScene();
}

bool TransitionDeferredLoad::HandleEvent(const ORVEvent* event)
{
    // A closing counts only while an ad is awaited. Clearing the zone and stopping the timeout
    // leave a single path to showInScene.
    if (event->GetType() == kORVEventAdClosed && !mPendingAdZone.empty()) {
        mPendingAdZone.clear();
        removeEventListener(this, kORVEventAdClosed);
        stopActionByTag(kAdTimeoutActionTag);
        showInScene();
    }
    return false;
}

void TransitionDeferredLoad::FinishTransition()
{
    kiln::Director* director = kiln::Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    // The director releases this transition when it swaps the scenes; keep
    // it (and the new scene) alive to the end of this call.
    retain();
    kiln::Scene* scene = mpNewScene;
    scene->retain();
    director->replaceScene(scene);
    // Told after the swap, since the new scene had its onEnter back in LoadInScene and still waits
    // to hear that the switch is over.
    scene->onEnterTransitionDidFinish();
    scene->release();
    release();
}

// --- clouds -----------------------------------------------------------------

void TransitionDeferredLoad::CreateCloudNode()
{
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (files->isFileExist(kCloudAnimation)) {
        // On success mpClouds and mpCloudNode are the same node; with the veil mpClouds stays
        // null, which is how the helpers below tell the two apart.
        mpClouds = SamAnim::SamAnimNode::create(files->fullPathForFilename(kCloudAnimation), 0, nullptr);
        if (mpClouds) {
            mpClouds->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            mpClouds->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
            addChild(mpClouds);
            mpCloudNode = mpClouds;
            return;
        }
    }
    // Should the cloud animation be missing, a white veil closes and opens
    // over the screen in its place: the switch must still happen.
    kiln::log("TransitionDeferredLoad: no %s; the clouds are a plain veil", kCloudAnimation);
    auto* veil = kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255), win.width, win.height);
    veil->setOpacity(0);
    addChild(veil);
    mpCloudNode = veil;
}

void TransitionDeferredLoad::PlayCloudSection(const std::string& section, std::function<void()> onFinished)
{
    if (mpClouds) {
        // A section that cannot be played counts as finished at once; otherwise the switch would
        // stop here with input off.
        if (!mpClouds->PlaySectionWithCallback(section, onFinished, false) && onFinished)
            onFinished();
        return;
    }
    if (!mpCloudNode)
        return;
    // For the veil "01" means opaque and other sections mean clear. CreateCloudNode must have run
    // before, as without a node nothing is played.
    const unsigned char target = section == "01" ? 255 : 0;
    mpCloudNode->stopAllActions();
    mpCloudNode->runAction(kiln::Sequence::create(kiln::FadeTo::create(kCloudFadeTime, target),
                                                  kiln::CallFunc::create(std::move(onFinished)), nullptr));
}

void TransitionDeferredLoad::ShowCloudsClosed()
{
    if (mpClouds) {
        // Starting the opening section and pausing it holds its first frame, on which the clouds
        // are still closed.
        mpClouds->PlaySection("02", false);
        mpClouds->Pause();
    } else if (mpCloudNode) {
        mpCloudNode->setOpacity(255);
    }
}

void TransitionDeferredLoad::SkipCloudTimeStep()
{
    // Building a scene can make one frame very long; leaving out the next step keeps the opening
    // from jumping ahead by that time. The veil has no such step to skip.
    if (mpClouds)
        mpClouds->SkipNextTimeStep();
}

void TransitionDeferredLoad::PlayCloudSound()
{
    MWScene::PlayGameSound(kCloudSound, false);
}
