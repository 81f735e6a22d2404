// The village's tutorial suggestions: the tutorial hand over a building, a
// shop button, a map icon or the map itself, and the game events that tell
// the suggestion the player did it (or can no longer do it). Every wait is
// the scene's: it ends with its suggestion or with the scene.
#include <algorithm>
#include <climits>
#include <memory>

#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "Events/ORVEventType.h"
#include "Notifications/PNManager.h"
#include "Village/VillagePopupData.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWPopup.h"
#include "UI/ScrollLayer.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "Village/EntityMarkTouch.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Touch.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"

namespace {

// The hand's place in the scene and its look.
constexpr int kVillageTutorialHandTag = 310;
constexpr float kVillageTutorialHandAngle = -40.0f;
constexpr int kVillageTutorialClickSound = 1;
constexpr int kVillageTutorialLeaderboardPopup = 31;
constexpr int kVillageTutorialMarketMode = 4;
// How far inside the screen's edges a hand must lie (the bars cover the
// edges), and how long the map glides to bring it there.
constexpr float kVillageTutorialViewMargin = 110.0f;
constexpr float kVillageTutorialGlideDuration = 0.6f;

// A hand the suggestion holds for as long as one of its waits lives; once
// removed it is never shown again.
struct VillageTutorialHand {
    // Null when no finger could be made, and again after a removal. The methods below do nothing
    // in that state, so waits can call them without testing first.
    FingerPointer* finger = nullptr;

    explicit VillageTutorialHand(FingerPointer* pointer)
        : finger(pointer)
    {
        // Holds a reference of its own beside the parent's, so the pointer stays valid even if the
        // finger is taken out of the scene by someone else.
        if (finger)
            finger->retain();
    }
    // Gives up the reference only. Taking the finger off the screen is left to remove() and
    // fadeOutAndRemove().
    ~VillageTutorialHand()
    {
        if (finger)
            finger->release();
    }
    // A copy would hold the same pointer without a retain of its own and release it a second time.
    // The waits share one hand through a shared_ptr instead.
    VillageTutorialHand(const VillageTutorialHand&) = delete;
    VillageTutorialHand& operator=(const VillageTutorialHand&) = delete;

    void fadeIn()
    {
        if (!finger)
            return;
        // A fade still running in the other direction would fight this one over the opacity, so it
        // is stopped first.
        finger->stopAllActions();
        finger->fadeIn();
    }
    void fadeOut()
    {
        if (!finger)
            return;
        finger->stopAllActions();
        finger->fadeOut();
    }
    // Takes the finger out at once. Clearing the pointer also keeps the destructor from releasing
    // it again, and turns a later fadeIn() from a wait that is still listening into nothing.
    void remove()
    {
        if (!finger)
            return;
        finger->stopAllActions();
        finger->removeFromParentAndCleanup(true);
        finger->release();
        finger = nullptr;
    }
    // Lets go of the finger right after starting its last fade. From here on it finishes by
    // itself, and this hand can no longer bring it back.
    void fadeOutAndRemove()
    {
        if (!finger)
            return;
        finger->stopAllActions();
        finger->fadeOutAndRemove();
        finger->release();
        finger = nullptr;
    }
};

// The popup an event is about, or null when the event or its data is missing. Callers test the
// result before asking for the popup's type.
MWPopup* villageTutorialPopupOf(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
    return data ? data->GetValue() : nullptr;
}

// Gives -1 when the event carries no entity, so comparing the result with the wanted id fails and
// the event is ignored.
int villageTutorialEntityOf(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<ORVEventData<EntityDefinition*>>() : nullptr;
    return data && data->GetValue() ? data->GetValue()->id : -1;
}

} // namespace

// Without a notification manager there is no other scene to compare with, and this one counts as
// showing.
bool VillageScene::IsShowingThisScene() const
{
    const PNManager* notices = PNManager::getInstance();
    return !notices || notices->GetCurrentScene() == this;
}

// Tells whether a touch lies on the visible building. The mark is tested before the building's box
// because it stands above the top edge, where the box test would turn it down.
bool VillageScene::IsTouchOnSlotGraphics(MapSlotDefinition* slot, kiln::Touch* touch) const
{
    if (!slot || !slot->graphics || !touch || !slot->graphics->getParent())
        return false;
    // getBoundingBox() is expressed in the parent's space, so the touch is converted there. The
    // pixel test further down needs the node's own space and converts separately.
    const kiln::Vec2 inParent = slot->graphics->getParent()->convertToNodeSpace(touch->getLocation());
    // The building's "!" is the building too, where the player taps first.
    if (IsOnEntityMark(slot->graphics, touch->getLocation(), kEntityIconTag))
        return true;
    if (!slot->graphics->getBoundingBox().containsPoint(inParent))
        return false;
    // The box alone would accept the transparent corners around a building, so the touched pixel
    // has to be drawn too. The box test before it spares this work for touches far away.
    return isNodePixelDrawnAt(slot->graphics, slot->graphics->convertToNodeSpace(touch->getLocation()));
}

// Adds a pointing hand to a parent, above its other children, and returns it, or null without a
// parent or when none can be made. With fadeIn false it is left in place at opacity 0 for the
// caller to show later.
FingerPointer* VillageScene::AddTutorialFinger(int animationType, kiln::Node* parent, kiln::Vec2 position, bool fadeIn)
{
    FingerPointer* finger = parent ? FingerPointer::create(animationType, kVillageTutorialHandAngle) : nullptr;
    if (!finger)
        return nullptr;
    // All the hands made here share this tag, and the scene's screenshot code uses the same number
    // to find the one on the map and leave it out of the picture.
    finger->setTag(kVillageTutorialHandTag);
    finger->setPosition(position);
    finger->setOpacity(0);
    parent->addChild(finger, INT_MAX);
    if (fadeIn) {
        finger->fadeIn();
        // Only a hand on the map can be off the screen through scrolling. One added to the scene
        // itself has screen coordinates, and moving the map wouldn't help it.
        if (parent == mpMap)
            ScrollTutorialTargetIntoView(position);
    }
    return finger;
}

// Glides the map so that the given point, in the map's own coordinates, comes into view. A point
// already well inside the screen leaves the map where it is.
void VillageScene::ScrollTutorialTargetIntoView(kiln::Vec2 pointOnMap)
{
    kiln::Node* content = mpScrollLayer ? mpScrollLayer->GetContent() : nullptr;
    kiln::Director* director = kiln::Director::getInstance();
    if (!content || !mpMap || !director)
        return;
    const kiln::Vec2 world = mpMap->convertToWorldSpace(pointOnMap);
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size size = director->getVisibleSize();
    // The margin is taken off on both sides. A visible area of 1000 by 600 starting at zero leaves
    // x from 110 to 890 and y from 110 to 490, so a hand at x = 950 sets the map moving and one at
    // (500, 300) does not.
    const kiln::Rect comfortable(origin.x + kVillageTutorialViewMargin, origin.y + kVillageTutorialViewMargin,
                                 size.width - 2 * kVillageTutorialViewMargin,
                                 size.height - 2 * kVillageTutorialViewMargin);
    if (comfortable.containsPoint(world))
        return;
    // The scroll layer keeps the map inside its bounds while it glides.
    mpScrollLayer->scrollToCenterOnPoint(content->convertToNodeSpace(world), kVillageTutorialGlideDuration);
}

// Registers one listener for several event types. The step is called for each event and returns
// true when its wait is over; until then the listener stays in mTutorialListeners, which owns it.
void VillageScene::ListenForTutorial(std::initializer_list<int> types, std::function<bool(const ORVEvent*)> step)
{
    auto* listener = new ORVEventListenerFunctional([this, step](ORVEventListenerFunctional* self, const ORVEvent* event) {
        // Dropping the listener deletes it together with this lambda and its captures, so nothing
        // captured may be used after the call. Only the constant is returned.
        if (step(event))
            DropTutorialListener(self);
        return false;
    });
    for (int type : types)
        addEventListener(listener, type);
    // The scene deletes the listener later, either through DropTutorialListener or all at once in
    // RemoveTutorialSuggestions.
    mTutorialListeners.push_back(listener);
}

void VillageScene::DropTutorialListener(ORVEventListenerFunctional* listener)
{
    // The pointer is only compared, not followed. One that isn't in the list counts as already
    // dropped, so a second call for it ends here.
    const auto it = std::find(mTutorialListeners.begin(), mTutorialListeners.end(), listener);
    if (it == mTutorialListeners.end())
        return;
    // Leaves the list before it is deleted, so that RemoveTutorialSuggestions can't come across it
    // again.
    mTutorialListeners.erase(it);
    removeEventListenerFromAllTypes(listener);
    delete listener;
}

// Undoes what TutorialSuggestClickingOnEntity set up: the dispatcher lets go first, then the
// retain made there is released. With no listener set it does nothing, so both endings of that
// suggestion can call it.
void VillageScene::RemoveTutorialTouchListener()
{
    if (!mpTutorialTouchListener)
        return;
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->removeEventListener(mpTutorialTouchListener);
    mpTutorialTouchListener->release();
    mpTutorialTouchListener = nullptr;
}

// Ends all the running waits without calling their done callbacks. The hands captured by the
// listeners give up their references as the listeners are deleted.
void VillageScene::RemoveTutorialSuggestions()
{
    RemoveTutorialTouchListener();
    std::vector<ORVEventListenerFunctional*> listeners;
    // The list is emptied before the first delete, so a DropTutorialListener call arriving
    // meanwhile finds nothing and can't delete a listener twice.
    listeners.swap(mTutorialListeners);
    for (ORVEventListenerFunctional* listener : listeners) {
        removeEventListenerFromAllTypes(listener);
        delete listener;
    }
}

// Gives a map icon a new click and puts a hand on it. Returns null when the icon isn't on the map,
// which callers take as nothing to suggest.
FingerPointer* VillageScene::PointAtMapIcon(int tag, std::function<void()> click)
{
    kiln::MenuItemSprite* icon = GetMapIcon(tag);
    if (!icon)
        return nullptr;
    // The icon keeps the new click for the rest of the scene's life.
    icon->setCallback([click](kiln::Ref*) { click(); });
    return AddTutorialFinger(FingerPointer::kTap, mpMap, icon->getPosition(), true);
}

// Points at a building and waits for a real tap on it. done gets true for the tap, and false when
// the building can't be found or the scene changes first. If the scene is already gone or not
// showing when the notifications finish, done isn't called.
void VillageScene::TutorialSuggestClickingOnEntity(int entityId, std::function<void(bool)> done)
{
    RunWhenNotificationsFinish([this, alive = mpAlive, entityId, done] {
        // The wait may outlast the scene. The captured copy of mpAlive can still be read then, and
        // it has to be tested first, before any member is touched.
        if (!*alive || !IsShowingThisScene())
            return;
        MapSlotDefinition* slot = slotOfEntity(entityId);
        if (!slot || !slot->graphics || !mpMap) {
            kiln::log("VillageScene::TutorialSuggestCollectingBonusDrop no entity with id %d found", entityId);
            if (done)
                done(false);
            return;
        }
        kiln::Node* graphics = slot->graphics;
        const kiln::Size size = graphics->getContentSize();
        // How far the anchor is from the middle, as a share of the size. With anchor (0.5, 0),
        // size 100 by 80 and position (200, 300) this is (0, -0.5), and the centre comes out at
        // (200, 340).
        const kiln::Vec2 anchor = graphics->getAnchorPoint() - kiln::Vec2(0.5f, 0.5f);
        kiln::Vec2 centre = graphics->getPosition() - kiln::Vec2(anchor.x * size.width, anchor.y * size.height);
        // The hand is a child of the map, so a building that hangs under another node has its
        // centre carried over through world space.
        if (graphics->getParent() && graphics->getParent() != mpMap)
            centre = mpMap->convertToNodeSpace(graphics->getParent()->convertToWorldSpace(centre));
        auto hand = std::make_shared<VillageTutorialHand>(AddTutorialFinger(FingerPointer::kTap, mpMap, centre, true));
        // One ending: the tap or the scene's change, whichever comes first.
        auto ended = std::make_shared<bool>(false);
        // The scene keeps a single touch listener. One left by an earlier suggestion has to go
        // before its pointer is overwritten, or it would stay registered with nothing to remove it
        // by.
        RemoveTutorialTouchListener();
        mpTutorialTouchListener = kiln::EventListenerTouchOneByOne::create();
        // Keeps the listener alive for the scene's pointer. RemoveTutorialTouchListener makes the
        // matching release.
        mpTutorialTouchListener->retain();
        // The mark the touch began on: the village's own tap may take it
        // away (the building collected) before the touch ends here.
        auto markTouched = std::make_shared<kiln::Rect>();
        mpTutorialTouchListener->onTouchBegan = [this, slot, markTouched](kiln::Touch* touch, kiln::Event*) {
            // Decided when the touch begins and remembered, so a finger that lands elsewhere and
            // slides onto the building doesn't count as a tap on it.
            mbTutorialTouchOnBuilding = IsTouchOnSlotGraphics(slot, touch);
            const kiln::Rect mark = EntityMarkWorldBox(slot->graphics, kEntityIconTag);
            *markTouched = mark.containsPoint(touch->getLocation()) ? mark : kiln::Rect();
            mbTutorialTouchDragged = false;
            return true;
        };
        mpTutorialTouchListener->onTouchMoved = [this](kiln::Touch*, kiln::Event*) {
            // The flag is only ever set here, and cleared when the next touch begins. A drag that
            // has come to rest before the finger lifts still counts as a drag.
            if (mpScrollLayer && mpScrollLayer->GetState() == ScrollLayer::kDragging)
                mbTutorialTouchDragged = true;
        };
        mpTutorialTouchListener->onTouchEnded = [this, slot, hand, ended, done, markTouched](kiln::Touch* touch,
                                                                                             kiln::Event*) {
            // The scroll layer is asked once more, for a drag that no move event here has noticed.
            const bool dragged = mbTutorialTouchDragged ||
                (mpScrollLayer && mpScrollLayer->GetState() == ScrollLayer::kDragging);
            // A width of 0 is the empty box stored when the touch did not begin on the mark.
            // Otherwise lifting the finger inside the remembered box is enough, even if the mark
            // itself has gone.
            const bool onMark = markTouched->size.width > 0 && markTouched->containsPoint(touch->getLocation());
            // A tap counts only if it began on the building, ended on it or on the remembered
            // mark, and did not drag the map. Other touches leave the wait running for the next
            // try.
            if (*ended || !mbTutorialTouchOnBuilding || dragged || !(onMark || IsTouchOnSlotGraphics(slot, touch)))
                return;
            *ended = true;
            hand->remove();
            RemoveTutorialTouchListener();
            if (done)
                done(true);
        };
        kiln::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(mpTutorialTouchListener, 1);
        // The other ending. After a successful tap this listener is still registered; at the next
        // scene change it finds ended set, skips done and drops out.
        ListenForTutorial({kORVEventSceneChanging}, [this, ended, done](const ORVEvent*) {
            if (!*ended) {
                *ended = true;
                RemoveTutorialTouchListener();
                if (done)
                    done(false);
            }
            return true;
        });
    });
}

// Has the bottom bar point at the entity's button and waits until that entity is bought or placed.
// done is also called when the scene changes, so it doesn't prove that something was bought.
void VillageScene::TutorialSuggestBuyingEntity(int entityId, std::function<void()> done)
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->PointFingerAtEntityButton(entityId);
    // An unknown id is only logged. The wait below is set up all the same and can still end with
    // the scene.
    if (!definitions || !definitions->GetEntityDefinition(entityId))
        kiln::log("VillageScene::TutorialSuggestBuyingEntity no entity with id %d", entityId);
    ListenForTutorial({kORVEventBuildingBoughtGold, kORVEventBuildingBoughtResources, kORVEventBuildModeEnded,
                       kORVEventWorkerBoughtResources, kORVEventWorkerBoughtGold, kORVEventToolBought,
                       kORVEventToolBoughtGold, kORVEventSceneChanging},
                      [this, entityId, done](const ORVEvent* event) {
                          const int type = event->GetType();
                          // A building bought only starts the build mode: it counts once placed.
                          if (type == kORVEventBuildingBoughtGold || type == kORVEventBuildingBoughtResources)
                              return false;
                          // Buying another entity doesn't end the wait. A scene change carries no
                          // entity to compare, so it is let through before the id is looked at.
                          if (type != kORVEventSceneChanging && villageTutorialEntityOf(event) != entityId)
                              return false;
                          if (BottomMenuBar* bar = GetBottomMenuBar())
                              bar->RemoveFinger();
                          if (done)
                              done();
                          return true;
                      });
}

// Sends the player to the fields once the village has nothing left to build. The hand comes and
// goes with that condition and with the popups, and done is called only at the scene change.
void VillageScene::TutorialSuggestEnteringFields(std::function<void()> done)
{
    RunWhenNotificationsFinish([this, alive = mpAlive, done] {
        if (!*alive || !IsShowingThisScene())
            return;
        kiln::MenuItemSprite* icon = GetMapIcon(kFieldsIconTag);
        // Without a fields icon the suggestion ends here with a log line, and done isn't called.
        if (!icon || !mpMap) {
            kiln::log("VillageScene::TutorialSuggestEnteringFields: the village shows no fields");
            return;
        }
        // Replaces the icon's click for good: the new one has no link to the wait and keeps
        // working after the hand is gone.
        icon->setCallback([this](kiln::Ref*) {
            PlayGameSound(kVillageTutorialClickSound, false);
            TryToAddPopup(3, new VillagePopupData(0, mpVillage, true), false);
        });
        // A missing village counts as nothing to build, so the hand isn't held back by it.
        const auto nothingToBuild = [this] { return !mpVillage || mpVillage->CountAllAvailableEntities() == 0; };
        // Made without the fade, so it waits unseen at opacity 0. showHand relies on that value to
        // tell a first showing from a repeated one.
        auto hand = std::make_shared<VillageTutorialHand>(
            AddTutorialFinger(FingerPointer::kTap, mpMap, icon->getPosition(), false));
        // The hand comes in with the map brought to it: a hand off the
        // screen points at nothing.
        const kiln::Vec2 target = icon->getPosition();
        const auto showHand = [this, hand, target] {
            // Read before fadeIn() starts to raise the opacity. The map is moved only for a hand
            // that was fully hidden, so repeated calls don't pull the player's view back.
            const bool hidden = hand->finger && hand->finger->getOpacity() == 0;
            hand->fadeIn();
            if (hidden && hand->finger)
                ScrollTutorialTargetIntoView(target);
        };
        if (nothingToBuild())
            showHand();
        auto showAllowed = std::make_shared<bool>(true);
        // One listener follows all the changes that show or hide the hand. Only the scene change
        // returns true, so the suggestion survives popups, purchases and level-ups.
        ListenForTutorial({kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventSceneChanging,
                           kORVEventPlayerLeveledUp, kORVEventNoMoreNotifications, kORVEventWorkerBoughtGold,
                           kORVEventWorkerBoughtResources},
                          [this, hand, showHand, showAllowed, nothingToBuild, done](const ORVEvent* event) {
                              switch (event->GetType()) {
                              case kORVEventPopupWillOpen:
                                  hand->fadeOut();
                                  return false;
                              case kORVEventPopupDestroyed:
                                  // The hand returns when the last popup is gone, not after each
                                  // one, and only if no worker purchase is holding it back.
                                  if (!HasOpenPopups() && *showAllowed && nothingToBuild())
                                      showHand();
                                  return false;
                              case kORVEventWorkerBoughtGold:
                              // Buying a worker blocks the return of the hand until
                              // kORVEventNoMoreNotifications, so the popup that closes after the
                              // purchase doesn't bring it straight back.
                              case kORVEventWorkerBoughtResources:
                                  *showAllowed = false;
                                  return false;
                              case kORVEventNoMoreNotifications:
                                  *showAllowed = true;
                                  if (nothingToBuild())
                                      showHand();
                                  return false;
                              case kORVEventPlayerLeveledUp:
                                  // A new level may open new buildings, so only the building kind
                                  // is counted here, not all entities as in nothingToBuild. With
                                  // none available the hand shows, whatever showAllowed says;
                                  // otherwise it fades.
                                  if (mpVillage && mpVillage->CountAvailableEntities(VillageDefinition::kBuilding, nullptr,
                                                                                     true) == 0)
                                      showHand();
                                  else
                                      hand->fadeOut();
                                  return false;
                              // Of the registered types only kORVEventSceneChanging gets this far.
                              // The hand fades, done is called and the listener drops itself.
                              default:
                                  hand->fadeOut();
                                  if (done)
                                      done();
                                  return true;
                              }
                          });
    });
}

// Points at the sea icon and keeps the hand out of the way of popups. There is no done callback:
// opening the sea popup only fades the hand, and the wait runs until the scene changes.
void VillageScene::TutorialSuggestOpeningEnterSeaPopup()
{
    RunWhenNotificationsFinish([this, alive = mpAlive] {
        if (!*alive || !IsShowingThisScene())
            return;
        auto hand = std::make_shared<VillageTutorialHand>(PointAtMapIcon(kSeaIconTag, [this] {
            PlayGameSound(kVillageTutorialClickSound, false);
            TryToAddPopup(EnterSeaPopup::kType, new VillagePopupData(0, mpVillage, true), false);
        }));
        // No icon or no finger means nothing to wait for, so no listener is registered.
        if (!hand->finger)
            return;
        ListenForTutorial({kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventSceneChanging},
                          [this, hand](const ORVEvent* event) {
                              if (event->GetType() == kORVEventPopupWillOpen)
                                  hand->fadeOut();
                              else if (event->GetType() == kORVEventPopupDestroyed && !HasOpenPopups())
                                  hand->fadeIn();
                              // Hiding and showing the hand leaves the wait in place; the scene
                              // change alone ends it.
                              return event->GetType() == kORVEventSceneChanging;
                          });
    });
}

// Points at the mine icon, whose click now goes through GoToMine. With endOnClose the hand is gone
// for good once the mine popup has been closed; without it, it returns after each round of popups.
void VillageScene::TutorialSuggestOpeningEnterMinePopup(bool endOnClose)
{
    RunWhenNotificationsFinish([this, alive = mpAlive, endOnClose] {
        if (!*alive || !IsShowingThisScene())
            return;
        auto hand = std::make_shared<VillageTutorialHand>(PointAtMapIcon(kMineIconTag, [this] { GoToMine(); }));
        if (!hand->finger)
            return;
        ListenForTutorial({kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventPopupClosed,
                           kORVEventSceneChanging},
                          [this, hand, endOnClose](const ORVEvent* event) {
                              switch (event->GetType()) {
                              case kORVEventPopupWillOpen:
                                  hand->fadeOut();
                                  return false;
                              case kORVEventPopupClosed: {
                                  MWPopup* popup = villageTutorialPopupOf(event);
                                  // Only the mine's own popup ends the pointing; closing any other
                                  // brings the hand back if none is left open. The wait itself
                                  // goes on, but with the finger removed its later fadeIn() calls
                                  // do nothing.
                                  if (endOnClose && popup && popup->GetPopupType() == EnterMinePopup::kType)
                                      hand->remove();
                                  else if (!HasOpenPopups())
                                      hand->fadeIn();
                                  return false;
                              }
                              case kORVEventPopupDestroyed:
                                  // The destroyed event follows the same rule as the closed one,
                                  // since either may be the moment when no popup is open any more.
                                  if (!HasOpenPopups())
                                      hand->fadeIn();
                                  return false;
                              default:
                                  return true;
                              }
                          });
    });
}

// The hand here belongs to the bottom bar, so there is none to hold or fade, and the wait starts
// without waiting for notifications. done is called only when the shop switches to the market; a
// scene change just clears the finger.
void VillageScene::TutorialSuggestOpeningMarket(std::function<void()> done)
{
    BottomMenuBar* bar = GetBottomMenuBar();
    if (bar)
        bar->PointFingerAtMarket();
    // The market's wait and the scene's: the first to end drops the other.
    auto over = std::make_shared<bool>(false);
    ListenForTutorial({kORVEventChangedShopMode, kORVEventSceneChanging}, [this, over, done](const ORVEvent* event) {
        if (*over)
            return true;
        if (event->GetType() == kORVEventChangedShopMode) {
            const auto* data = event->GetDataAs<ORVEventData<int>>();
            // A switch to another shop mode, or an event without a mode, leaves the finger where
            // it is. With no done callback the market doesn't end the wait either, and it lasts
            // until the scene changes.
            if (!done || !data || data->GetValue() != kVillageTutorialMarketMode)
                return false;
            *over = true;
            // The bar is fetched again when the event arrives instead of being captured, since the
            // one from the start of the suggestion may no longer be there.
            if (BottomMenuBar* current = GetBottomMenuBar())
                current->RemoveFinger();
            done();
            return true;
        }
        *over = true;
        if (BottomMenuBar* current = GetBottomMenuBar())
            current->RemoveFinger();
        return true;
    });
}

// Points at the portal icon until a tools booster is bought or the scene changes. Buying a worker
// is not among the events, so the hand comes back after it.
void VillageScene::TutorialSuggestOpeningPortalPopup()
{
    RunWhenNotificationsFinish([this, alive = mpAlive] {
        if (!*alive || !IsShowingThisScene())
            return;
        auto hand = std::make_shared<VillageTutorialHand>(PointAtMapIcon(kPortalIconTag, [this] { OpenPortalPopup(); }));
        if (!hand->finger)
            return;
        ListenForTutorial({kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventToolsBoosterBought,
                           kORVEventSceneChanging},
                          [this, hand](const ORVEvent* event) {
                              switch (event->GetType()) {
                              case kORVEventPopupWillOpen:
                                  hand->fadeOut();
                                  return false;
                              case kORVEventPopupDestroyed:
                                  if (!HasOpenPopups())
                                      hand->fadeIn();
                                  return false;
                              // The goal is reached: the finger is removed at once and the
                              // listener goes with it, so the popup's later destruction can't
                              // bring the hand back.
                              case kORVEventToolsBoosterBought:
                                  hand->remove();
                                  return true;
                              default:
                                  return true;
                              }
                          });
    });
}

// Points at the settlement icon, whose click opens the leaderboards popup. The hand stays until
// that popup has been opened and destroyed again.
void VillageScene::TutorialSuggestOpeningLeaderboardsPopup()
{
    RunWhenNotificationsFinish([this, alive = mpAlive] {
        if (!*alive || !IsShowingThisScene())
            return;
        auto hand = std::make_shared<VillageTutorialHand>(PointAtMapIcon(kSettlementIconTag, [this] {
            PlayGameSound(kVillageTutorialClickSound, false);
            TryToAddPopup(kVillageTutorialLeaderboardPopup, nullptr, true);
        }));
        if (!hand->finger)
            return;
        ListenForTutorial({kORVEventPopupDestroyed, kORVEventPopupWillOpen, kORVEventSceneChanging},
                          [this, hand](const ORVEvent* event) {
                              switch (event->GetType()) {
                              case kORVEventPopupWillOpen:
                                  hand->fadeOut();
                                  return false;
                              case kORVEventPopupDestroyed: {
                                  MWPopup* popup = villageTutorialPopupOf(event);
                                  // Destroying another popup only lets the hand return once none
                                  // is open. For the leaderboards popup it is removed, while the
                                  // listener stays until the scene changes with nothing left to
                                  // show.
                                  if (popup && popup->GetPopupType() == kVillageTutorialLeaderboardPopup)
                                      hand->remove();
                                  else if (!HasOpenPopups())
                                      hand->fadeIn();
                                  return false;
                              }
                              default:
                                  return true;
                              }
                          });
    });
}

// Shows the swiping hand until the player scrolls the village, picks a building slot, cancels the
// build mode or leaves the scene. Whichever event comes first ends it, and done is called for each
// of them.
void VillageScene::TutorialSuggestSwipe(std::function<void()> done)
{
    RunWhenNotificationsFinish([this, alive = mpAlive, done] {
        if (!*alive || !IsShowingThisScene())
            return;
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        // The hand hangs on the scene at the middle of the window, not on the map, so it keeps its
        // place while the map moves and triggers no scrolling of its own.
        auto hand = std::make_shared<VillageTutorialHand>(
            AddTutorialFinger(FingerPointer::kSwipe, this, kiln::Vec2(win.width / 2, win.height / 2), true));
        ListenForTutorial({kORVEventSelectedBuildingSlot, kORVEventSceneChanging, kORVEventVillageScrollStarted,
                           kORVEventBuildModeCancelled},
                          [hand, done](const ORVEvent*) {
                              if (done)
                                  done();
                              // Fades out instead of vanishing. The listener is dropped right
                              // after this, which is possible because the hand has already given
                              // up its reference.
                              hand->fadeOutAndRemove();
                              return true;
                          });
    });
}
