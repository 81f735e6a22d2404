// The kingdom map's tutorial prompts: a finger on a spot, on the castle's
// button or on the kingdom's name banner, and the answers the tutorial's
// scripts ask of the map. A prompt's waits belong to its scene: they go when
// the scene changes or, at the latest, with the scene itself.
#include "Kingdom/KingdomScene.h"

#include <algorithm>
#include <vector>

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Profile/LandSave.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWPopup.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"

namespace {

// The largest 32-bit int, so that no sibling with a lower z order covers the finger.
constexpr int kKingdomPromptTopZ = 2147483647;
constexpr float kKingdomPromptFadeIn = 0.3f;
constexpr float kKingdomPromptFadeOut = 0.2f;
constexpr int kKingdomPromptRateGamePopup = 39;

// A wait of a prompt, with the finger it shows (held while the wait lives).
struct KingdomPrompt {
    // Says which map the wait belongs to: EndTutorialSuggestions picks the waits to drop by it and
    // leaves those of another scene alone.
    KingdomScene* scene;
    ORVEventListenerFunctional* listener;
    // Null when the prompt has no finger of its own, as for the castle's button, where the bottom
    // bar shows the finger and takes it away.
    FingerPointer* finger;
};

std::vector<KingdomPrompt>& kingdomPrompts()
{
    static std::vector<KingdomPrompt> prompts;
    return prompts;
}

// The spot prompt's touches: one at a time for the whole game.
kiln::EventListenerTouchOneByOne* gKingdomSpotTouches = nullptr;
// Lets EndTutorialSuggestions see whose touches fill the shared slot, so that a map going away
// does not drop those of another one.
KingdomScene* gKingdomSpotTouchesScene = nullptr;
// Set when a touch begins and read when it ends, so a drag that starts elsewhere and only ends on
// the spot is not taken for a tap.
bool gKingdomSpotTouchBegan = false;

// Registers one function for several event types and keeps it in the list with its scene. The
// listener belongs to the list until kingdomPromptDrop deletes it; the finger may be null, and is
// retained so that the function can use it even if its parent lets it go first.
ORVEventListenerFunctional* kingdomPromptAdd(KingdomScene* scene, FingerPointer* finger,
                                             ORVEventListenerFunctional::Function function,
                                             std::initializer_list<int> types)
{
    auto* listener = new ORVEventListenerFunctional(std::move(function));
    for (int type : types)
        addEventListener(listener, type);
    if (finger)
        finger->retain();
    kingdomPrompts().push_back({scene, listener, finger});
    return listener;
}

// The wait goes (its function may be the caller); its finger is let go of,
// and taken off the map when asked.
void kingdomPromptDrop(ORVEventListenerFunctional* listener, bool removeFinger)
{
    auto& prompts = kingdomPrompts();
    const auto it = std::find_if(prompts.begin(), prompts.end(),
                                 [listener](const KingdomPrompt& prompt) { return prompt.listener == listener; });
    // Only the pointer is compared, so a listener that has already been dropped is simply not
    // found and nothing happens.
    if (it == prompts.end())
        return;
    // Taken out before the erase, which makes the iterator invalid.
    FingerPointer* finger = it->finger;
    prompts.erase(it);
    // The dispatcher must forget the listener before it is deleted, or the next event of its types
    // would reach freed memory.
    removeEventListenerFromAllTypes(listener);
    delete listener;
    if (finger) {
        if (removeFinger)
            finger->removeFromParentAndCleanup(true);
        finger->release();
    }
}

// Empties the shared slot: the listener leaves the dispatcher, the reference taken when the prompt
// began is given back, and the three globals return to their resting values. An empty slot is left
// as it is, so callers need not ask first.
void kingdomSpotTouchesDrop()
{
    if (!gKingdomSpotTouches)
        return;
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->removeEventListener(gKingdomSpotTouches);
    gKingdomSpotTouches->release();
    gKingdomSpotTouches = nullptr;
    gKingdomSpotTouchesScene = nullptr;
    gKingdomSpotTouchBegan = false;
}

// The spot is looked up by id at each use instead of being kept, so the touch functions hold no
// pointer to it.
LandSpot* kingdomSpot(KingdomScene* scene, int spotId)
{
    LandLayer* map = scene->GetLandLayer();
    if (!map)
        return nullptr;
    const auto it = map->mmSpots.find(spotId);
    return it == map->mmSpots.end() ? nullptr : it->second;
}

// The bounding box is in the parent's space, so the touch is brought there before the test. A
// missing spot, or one without a parent, contains nothing.
bool kingdomSpotContains(LandSpot* spot, kiln::Touch* touch)
{
    kiln::Node* parent = spot ? spot->getParent() : nullptr;
    return parent && spot->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

// The finger starts fully transparent and fades in; the caller places it and adds it to a node.
// The angle turns it towards what it points at.
FingerPointer* kingdomPromptFinger(float angle)
{
    FingerPointer* finger = FingerPointer::create(0, angle);
    if (finger) {
        finger->setOpacity(0);
        finger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(kKingdomPromptFadeIn)));
    }
    return finger;
}

void kingdomPromptFade(FingerPointer* finger, bool in, float time)
{
    if (!finger)
        return;
    kiln::ActionInterval* fade = in ? static_cast<kiln::ActionInterval*>(kiln::FadeIn::create(time))
                                    : static_cast<kiln::ActionInterval*>(kiln::FadeOut::create(time));
    finger->runAction(kiln::EaseSineInOut::create(fade));
}

} // namespace

// Decor type 1 is the castle's own, so this asks for the same piece as LandLayer::isCastleBuilt,
// but by its count. Without a map or a save the answer is no.
bool KingdomScene::IsFirstDecorBuilt() const
{
    LandSave* save = mpLandLayer ? mpLandLayer->getLandSave() : nullptr;
    return save && save->GetDecorCount(1) > 0;
}

bool KingdomScene::IsSpoilerBubbleVisible() const
{
    return mpLandLayer && mpLandLayer->isSpoilerBubbleVisible();
}

void KingdomScene::PrepareCastleSuggestion()
{
    if (!mpLandLayer)
        return;
    if (LandSave* save = mpLandLayer->getLandSave())
        save->CastleAvailable = true;
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->RefreshButtons();
}

// Takes up the arrival that LandLayer::onCaravanTravelFinished stopped short of when it played the
// caravan tutorial instead. The script's done is called even when there is no map, so the script
// does not hang.
void KingdomScene::ContinueCaravanAtObstacle(int caravanId, std::function<void()> done)
{
    if (mpLandLayer)
        mpLandLayer->onCaravanArrivedToObstacle(caravanId);
    if (done)
        done();
}

void KingdomScene::TutorialSuggestClickingOnSpot(int spotId, std::function<void()> done)
{
    KingdomScene* scene = this;
    RunWhenNotificationsFinish([scene, spotId, done] {
        // The wait may end after the map has gone.
        kiln::Director* director = kiln::Director::getInstance();
        if (!director || director->getRunningScene() != scene)
            return;
        LandSpot* spot = kingdomSpot(scene, spotId);
        if (!spot) {
            kiln::log("KingdomScene::TutorialSuggestClickingOnSpot no spot with id %d found", spotId);
            if (done)
                done();
            return;
        }
        kiln::Node* mapNode = scene->GetLandLayer()->getMapNode();
        FingerPointer* finger = kingdomPromptFinger(-50);
        if (!finger || !mapNode)
            return;
        // The spot's place goes through world space into the map node's own, because the finger
        // becomes a child of the map node and then moves with it.
        finger->setPosition(mapNode->convertToNodeSpace(spot->getParent()->convertToWorldSpace(spot->getPosition())));
        mapNode->addChild(finger, kKingdomPromptTopZ);

        // Leaving the map first counts as done.
        ORVEventListenerFunctional* leaving = kingdomPromptAdd(
            scene, finger,
            [done](ORVEventListenerFunctional* self, const ORVEvent*) {
                kingdomPromptDrop(self, false);
                if (gKingdomSpotTouches)
                    kingdomSpotTouchesDrop();
                if (done)
                    done();
                return false;
            },
            {kORVEventSceneChanging});

        // A second prompt takes the slot of the first.
        kingdomSpotTouchesDrop();
        auto* touches = kiln::EventListenerTouchOneByOne::create();
        // The touch is passed on, so the map still reacts to the same tap that ends the prompt.
        touches->setSwallowTouches(false);
        touches->onTouchBegan = [scene, spotId](kiln::Touch* touch, kiln::Event*) {
            gKingdomSpotTouchBegan = kingdomSpotContains(kingdomSpot(scene, spotId), touch);
            // Claimed wherever it begins, since the end is only reported for a claimed touch; the
            // flag, not the claim, remembers whether it began on the spot.
            return true;
        };
        touches->onTouchEnded = [scene, spotId, leaving, done](kiln::Touch* touch, kiln::Event*) {
            if (!gKingdomSpotTouchBegan || !kingdomSpotContains(kingdomSpot(scene, spotId), touch))
                return;
            // Done once: the tap ends the wait for the scene's change too.
            const std::function<void()> call = done;
            kingdomPromptDrop(leaving, true);
            // This lets go of the listener whose function is running, captures included, which is
            // why done was copied to a local first.
            kingdomSpotTouchesDrop();
            if (call)
                call();
        };
        touches->retain();
        gKingdomSpotTouches = touches;
        gKingdomSpotTouchesScene = scene;
        gKingdomSpotTouchBegan = false;
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);
    });
}

void KingdomScene::TutorialSuggestBuyingCastle(int buttonIndex, std::function<void()> done)
{
    BottomMenuBar* bar = GetBottomMenuBar();
    if (bar)
        bar->ForceClickingOnButton(buttonIndex);
    KingdomScene* scene = this;
    // One wait serves the whole prompt. It holds no finger, since the bar shows it, and it looks
    // the bar up again at each event. The end of build mode only takes the finger away; the wait
    // itself goes on until the right popup opens or the scene changes.
    kingdomPromptAdd(
        this, nullptr,
        [scene, done](ORVEventListenerFunctional* self, const ORVEvent* event) {
            BottomMenuBar* menu = scene->GetBottomMenuBar();
            switch (event ? event->GetType() : 0) {
            case kORVEventBuildModeEnded:
                if (menu)
                    menu->RemoveFinger();
                break;
            case kORVEventPopupOpened: {
                const auto* data = event->GetDataAs<ORVEventData<MWPopup*>>();
                if (!data || !data->GetValue() || data->GetValue()->GetPopupType() != kKingdomPromptRateGamePopup)
                    break;
                // Copied because the drop deletes this function together with its captured done.
                const std::function<void()> call = done;
                kingdomPromptDrop(self, false);
                if (menu)
                    menu->RemoveFinger();
                if (call)
                    call();
                break;
            }
            case kORVEventSceneChanging:
                kingdomPromptDrop(self, false);
                if (menu)
                    menu->RemoveFinger();
                break;
            default:
                break;
            }
            return false;
        },
        {kORVEventBuildModeEnded, kORVEventSceneChanging, kORVEventPopupOpened});
}

void KingdomScene::TutorialSuggestChangingKingdomName(std::function<void()> done)
{
    KingdomLabel* banner = mpLandLayer ? mpLandLayer->getKingdomLabel() : nullptr;
    if (!banner)
        return;
    FingerPointer* finger = kingdomPromptFinger(-140);
    if (!finger)
        return;
    const kiln::Size size = banner->getContentSize();
    // Halfway across and 65% of the way up: on a banner of 400 by 200 the finger sits at (200,
    // 130).
    finger->setPosition(size.width * 0.5f, size.height * 0.65f);
    banner->addChild(finger, kKingdomPromptTopZ);
    KingdomScene* scene = this;
    // The finger fades out when a popup is about to open and comes back once no popup is left, so
    // closing one of two stacked popups does not bring it back early. The raw finger pointer holds
    // because the wait retains it.
    kingdomPromptAdd(
        this, finger,
        [scene, finger, done](ORVEventListenerFunctional* self, const ORVEvent* event) {
            switch (event ? event->GetType() : 0) {
            case kORVEventPopupWillOpen:
                kingdomPromptFade(finger, false, kKingdomPromptFadeOut);
                break;
            case kORVEventPopupDestroyed:
                if (!scene->HasOpenPopups())
                    kingdomPromptFade(finger, true, kKingdomPromptFadeIn);
                break;
            case kORVEventKingdomNameChanged: {
                const std::function<void()> call = done;
                kingdomPromptDrop(self, true);
                if (call)
                    call();
                break;
            }
            case kORVEventSceneChanging:
                kingdomPromptDrop(self, false);
                break;
            default:
                break;
            }
            return false;
        },
        {kORVEventPopupWillOpen, kORVEventPopupDestroyed, kORVEventKingdomNameChanged, kORVEventSceneChanging});
}

void KingdomScene::EndTutorialSuggestions()
{
    // Collected first, because each drop erases from the list that the loop walks.
    std::vector<ORVEventListenerFunctional*> mine;
    for (const KingdomPrompt& prompt : kingdomPrompts())
        if (prompt.scene == this)
            mine.push_back(prompt.listener);
    for (ORVEventListenerFunctional* listener : mine)
        kingdomPromptDrop(listener, false);
    if (gKingdomSpotTouchesScene == this)
        kingdomSpotTouchesDrop();
}
