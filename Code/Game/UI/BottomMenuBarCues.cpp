// The bottom bar's ways of drawing the player's eye: pulsation while a
// button has something for the player, a boing when something new became
// buyable, markers for news, and the tutorial's pointing finger with its
// forced almanac tap.
#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Log.h"

namespace {

// Without a challenge manager the count reads as 0, so the almanac rules that test for more than 0
// simply don't fire.
int bottomBarCuesCompletedChallenges(int listType, int villageId)
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    return challenges ? challenges->GetCompletedChallengesCount(listType, villageId) : 0;
}

// These three hold ids, not counts, so one buyable entity replaced by another still shows as a
// change. BoingAllButtons compares against them and rewrites them; RememberBuyableEntities
// rewrites them without any boing.
std::set<int> sBuyableBuildings;
std::set<int> sBuyableTools;
std::set<int> sBuyableWorkers;
// Written by RecomputeResearchNotice, and only while something is affordable. A spell with nothing
// affordable leaves it alone, so {7}, then none, then {7} again counts as the same set.
std::set<int> sAffordableResearches;

bool IsEnabled(const kiln::MenuItem* button)
{
    return button && button->isEnabled();
}

int CountBuyable(const VillageDefinition* village, int entityType, std::set<int>* ids)
{
    // With no village the caller's set is emptied as well, so a stale set is never taken for the
    // current one; a null set is allowed and just gives 0.
    return village ? village->CountBuyableEntities(entityType, ids, true) : (ids ? (ids->clear(), 0) : 0);
}

bool TabHasFlag(const Profile* profile, int tab, int flag)
{
    return profile->GetAlmanacTabFlag(tab, flag);
}

bool IsTabUnlocked(const Profile* profile, int tab)
{
    // Flag 0 of a tab is the one read as unlocked; the other flags used here carry news.
    return TabHasFlag(profile, tab, 0);
}

// The unseen items of the almanac's tabs the player has: achievements and
// badges everywhere, and outside the kingdom also the village's story
// challenges, the museum and the puzzlepedia.
int AlmanacAttentionCount(const Profile* profile, const VillageDefinition* village)
{
    if (!profile)
        return 0;
    std::vector<int> tabs{3, 1};
    if (!profile->PlayerOnKingdom)
        tabs.insert(tabs.end(), {2, 4, 0});
    int64_t sum = 0;
    for (int tab : tabs)
        if (IsTabUnlocked(profile, tab))
            sum += profile->GetAlmanacNotificationCount(tab, village ? village->GetId() : -1);
    // The counts are added in 64 bits and clamped, so several large ones cannot wrap into a
    // negative number and hide the marker.
    return static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

void Announce(int type, const char* name, int value)
{
    dispatchEvent(new ORVEvent(name, type, new ORVEventData<int>(value)));
}

} // namespace

void BottomMenuBar::ForgetRememberedSets()
{
    // After this any non-empty buyable set counts as changed: {4} differs from the emptied set,
    // while a bar with nothing buyable still sees no change.
    sBuyableBuildings.clear();
    sBuyableTools.clear();
    sBuyableWorkers.clear();
    sAffordableResearches.clear();
}

bool BottomMenuBar::IsPulsating(const kiln::Node* node)
{
    // The tagged action is the only record of a pulse, so a pulse stopped by any path, a boing
    // included, reads as stopped at once with no flag to keep in step.
    return node && const_cast<kiln::Node*>(node)->getActionByTag(kPulsateTag) != nullptr;
}

kiln::Node* BottomMenuBar::GetMarker(kiln::Node* button)
{
    // The first child with the tag, in child order.
    if (!button)
        return nullptr;
    for (kiln::Node* child : button->getChildren())
        if (child->getTag() == kMarkerTag)
            return child;
    return nullptr;
}

// The tag is what GetMarker searches for; a marker without it could not be found again to be
// hidden, rested or removed.
kiln::Sprite* BottomMenuBar::CreateNewMarker()
{
    kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    marker->setTag(kMarkerTag);
    return marker;
}

bool BottomMenuBar::StartPulsating(kiln::Node* button, int value, bool announce)
{
    // Refusing a second start keeps two pulses from working on one node's scale, and keeps the
    // started event to one per pulse.
    if (!button || IsPulsating(button))
        return false;
    PulsateScale* pulse = CreatePulsateScaleAround(1.0f, 0.1f, 0.8f);
    pulse->setTag(kPulsateTag);
    button->runAction(pulse);
    // Markers and restarts after a boing pass false here; the 0 they give as the value is then
    // never sent.
    if (announce)
        Announce(kORVEventBottomBarButtonStartedPulsating, "ORVEventBottomBarButtonStartedPulsating", value);
    return true;
}

bool BottomMenuBar::StopPulsating(kiln::Node* button, int value, bool announce)
{
    // Stopping an idle button does nothing and sends no event, so callers may ask for a stop on
    // every recount.
    if (!IsPulsating(button))
        return false;
    button->stopActionByTag(kPulsateTag);
    if (announce)
        Announce(kORVEventBottomBarButtonStoppedPulsating, "ORVEventBottomBarButtonStoppedPulsating", value);
    return true;
}

void BottomMenuBar::TryToPulsateButtons()
{
    if (mpCastle) {
        LandSave* save = mpLand ? mpLand->Save.get() : nullptr;
        // The spots are brought up to date before IsAnyDecorBuyable is asked, so the answer rests
        // on the present state. This happens even when the castle button is dimmed.
        if (save)
            save->UpdateAvailableDecorSpots();
        if (IsEnabled(mpCastle) && save && save->IsAnyDecorBuyable(true))
            StartPulsating(mpCastle, kCastleValue, true);
        else
            StopPulsating(mpCastle, kCastleValue, true);
    }
    // The second argument is the entity type (1 buildings, 2 workers, 3 tools), the third the
    // value carried by the events (2, 8, 4). The two numberings differ and must not be swapped.
    PulsateShopButtonByItsRule(mpBuildings, 1, kBuildingsValue);
    PulsateShopButtonByItsRule(mpWorkers, 2, kWorkersValue);
    PulsateShopButtonByItsRule(mpTools, 3, kToolsValue);
    if (mpAlmanac) {
        if (IsEnabled(mpAlmanac) && ShouldAlmanacPulsate()) {
            // The marker is rested only when a new pulse began. On later calls StartPulsating
            // returns false and the marker is left as it is.
            if (StartPulsating(mpAlmanac, kAlmanacValue, true))
                if (kiln::Node* marker = GetMarker(mpAlmanac))
                    // The marker rests once the button pulsates for it.
                    marker->runAction(kiln::Sequence::create(
                        kiln::DelayTime::create(0),
                        kiln::CallFunc::create([marker] { marker->stopActionByTag(kPulsateTag); }), nullptr));
        } else {
            StopPulsating(mpAlmanac, kAlmanacValue, true);
        }
    }
}

void BottomMenuBar::PulsateShopButtonByItsRule(kiln::MenuItem* button, int entityType, int value)
{
    if (!button)
        return;
    // Only village 1 up to state 2 calls for the player this way: with one buyable building its
    // button pulsates at state 2, and the next call at state 3 stops it. Other villages always
    // take the stop branch.
    const bool firstVillage = mpVillage && mpVillage->GetId() == 1 && mpVillage->GetVillageState() <= 2;
    if (firstVillage && IsEnabled(button) && CountBuyable(mpVillage, entityType, nullptr) >= 1)
        StartPulsating(button, value, true);
    else
        StopPulsating(button, value, true);
}

bool BottomMenuBar::ShouldAlmanacPulsate() const
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return false;
    auto anyFlag = [profile] { return profile->IsAnyAlmanacTabFlagSet(1) || profile->IsAnyAlmanacTabFlagSet(2); };
    if (profile->PlayerOnKingdom) {
        // Tabs 0, 2 and 4 are passed over in the kingdom, the same tabs AlmanacAttentionCount
        // leaves out there, so pulse and marker speak of the same tabs.
        for (const auto& [tab, flags] : profile->UnlockedAlmanacTabs)
            if (tab != 0 && tab != 2 && tab != 4 && (flags[1] || flags[2]))
                return true;
        return false;
    }
    if (!mpVillage)
        return anyFlag();
    // Without an entry for tab 2 the answer is no, whatever flags the other tabs carry.
    if (!profile->UnlockedAlmanacTabs.count(2))
        return false;
    // Flag 2 on tab 2 switches the rule: without it any tab's flag 1 or 2 is enough, with it only
    // completed challenges count.
    if (!TabHasFlag(profile, 2, 2))
        return anyFlag();
    const int state = mpVillage->GetVillageState();
    // Up to state 2 the count is not tied to this village (-1); at states 3 and 4 list 2 is asked
    // for this village's id. From state 5 on the answer is no, even if other tabs have flags set.
    if (state <= 2)
        return bottomBarCuesCompletedChallenges(1, -1) > 0 || bottomBarCuesCompletedChallenges(0, -1) > 0;
    if (state == 3 || state == 4)
        return bottomBarCuesCompletedChallenges(2, mpVillage->GetId()) > 0;
    return false;
}

// Asking uses up the news, because the recount remembers the set: with {7} newly affordable the
// first call returns true and the next false. The fallback counts only when nothing is affordable;
// an unchanged set gives false even with it.
bool BottomMenuBar::ShouldBoingAlmanac(bool useFallback)
{
    const int notice = RecomputeResearchNotice();
    if (notice == kNoResearchNotice)
        return useFallback && ShouldAlmanacPulsate();
    return notice == kNewResearchNotice;
}

int BottomMenuBar::RecomputeResearchNotice()
{
    Profile* profile = Profile::getInstance();
    // In the kingdom or without a village both the tab flag and the remembered set stay untouched,
    // so the comparison resumes where it left off in the next village.
    if (!profile || profile->PlayerOnKingdom || !mpVillage)
        return kNoResearchNotice;
    std::set<int> researches;
    const int n = mpVillage->CountAffordableResearches(&researches);
    if (n < 1) {
        profile->SetAlmanacTabFlag(0, 3, false, false);
        return kNoResearchNotice;
    }
    const bool changed = researches != sAffordableResearches;
    if (changed)
        profile->SetAlmanacTabFlag(0, 3, true, false);
    // Stored after the comparison above; the other way round no set would ever look new.
    sAffordableResearches = researches;
    return changed ? kNewResearchNotice : kSameResearchNotice;
}

// A new set met here is remembered too, so a later ShouldBoingAlmanac sees it as the same set and
// does not boing for it.
void BottomMenuBar::UpdateResearchNotification(bool refresh)
{
    RecomputeResearchNotice();
    if (refresh)
        RefreshButtons();
}

void BottomMenuBar::Boing(kiln::Node* button, const std::function<void()>& after)
{
    button->runAction(kiln::Sequence::create(
        kiln::ScaleTo::create(0.06f, 1.6f), kiln::ScaleTo::create(0.1f, 0.72f), kiln::ScaleTo::create(0.1f, 1.28f),
        kiln::ScaleTo::create(0.1f, 0.84f), kiln::ScaleTo::create(0.1f, 1.12f), kiln::ScaleTo::create(0.1f, 0.92f),
        kiln::ScaleTo::create(0.1f, 1.04f), kiln::CallFunc::create(after), nullptr));
}

// The shop buttons boing when their buyable set changed or when forced; the almanac follows
// ShouldBoingAlmanac alone and ignores force. Each shop's set is remembered on every call, even
// when its button was not wanted or is dimmed, so a change passed over once does not boing later.
void BottomMenuBar::BoingAllButtons(bool force, bool buildings, bool workers, bool tools, bool almanac,
                                    bool almanacFallback)
{
    // After a boing the first village's buttons go back to pulsating (quietly),
    // and their markers rest.
    auto pulsateAgain = [this](kiln::Node* button, bool when) {
        // The button and the condition are captured by value because this runs after the method
        // has returned; the condition is the one that held when the boing began.
        return [this, button, when] {
            if (!when)
                return;
            StartPulsating(button, 0, false);
            if (kiln::Node* marker = GetMarker(button))
                marker->stopActionByTag(kPulsateTag);
        };
    };
    const bool firstVillage = mpVillage && mpVillage->GetId() == 1;
    const bool firstVillageOpen = firstVillage && mpVillage->GetVillageState() <= 2;
    struct Shop {
        BottomBarButtonSprite* button;
        int type;
        int value;
        bool wanted;
        std::set<int>* remembered;
        bool pulsateAfter;
    };
    for (const Shop& shop : {Shop{mpBuildings, 1, kBuildingsValue, buildings, &sBuyableBuildings, firstVillage},
                             Shop{mpTools, 3, kToolsValue, tools, &sBuyableTools, firstVillageOpen},
                             Shop{mpWorkers, 2, kWorkersValue, workers, &sBuyableWorkers, firstVillage}}) {
        // Without a village this stays empty and is stored as the remembered set below; only force
        // can then bring a boing.
        std::set<int> current;
        if (mpVillage)
            CountBuyable(mpVillage, shop.type, &current);
        // A set that grew, shrank or swapped members counts as changed.
        const bool changed = mpVillage && current != *shop.remembered;
        if (shop.wanted && (force || changed) && IsEnabled(shop.button)) {
            shop.button->stopActionByTag(kPulsateTag);
            // A shop button is counted again once its boing is over: the boing cut
            // its pulsation short without a word, and the recounts that came during
            // it found nothing to stop, so a button left with nothing in reach would
            // call for the player for ever and its stop would never be announced.
            Boing(shop.button, [this, shop, restart = pulsateAgain(shop.button, shop.pulsateAfter)] {
                // The quiet restart must come before the rule. With nothing buyable the rule then
                // finds a pulse to stop and announces it; with something buyable it finds the
                // button already pulsating and sends no second start.
                restart();
                PulsateShopButtonByItsRule(shop.button, shop.type, shop.value);
            });
        }
        *shop.remembered = current;
    }
    // ShouldBoingAlmanac stands last on purpose: it uses up a new research set, so it may run only
    // when the boing is wanted and the button is enabled.
    if (almanac && IsEnabled(mpAlmanac) && ShouldBoingAlmanac(almanacFallback)) {
        const bool pulsating = ShouldAlmanacPulsate();
        mpAlmanac->stopActionByTag(kPulsateTag);
        Boing(mpAlmanac, pulsateAgain(mpAlmanac, pulsating));
    }
}

void BottomMenuBar::RememberBuyableEntities()
{
    // Leaving early keeps the remembered sets; going on without a village would empty them.
    if (!mpVillage)
        return;
    // The sets become the new baseline: if {4} is stored here, the next BoingAllButtons stays
    // still for {4} and boings for {4, 9}, unless forced.
    CountBuyable(mpVillage, 1, &sBuyableBuildings);
    CountBuyable(mpVillage, 3, &sBuyableTools);
    CountBuyable(mpVillage, 2, &sBuyableWorkers);
}

void BottomMenuBar::BoingAlmanacWithParticles()
{
    if (!mpAlmanac)
        return;
    mpAlmanac->runAction(CreateBoingAction(0, 1, 1));
    ParticleCache* particles = ParticleCache::getInstance();
    ORVParticle* burst = particles ? particles->GetParticle("Particles/almanac_boing_particle.plist") : nullptr;
    // The burst is optional: the boing above has already started and runs without it.
    if (!burst)
        return;
    // The burst takes itself off when done, so repeated boings don't pile up children on the
    // button.
    burst->setAutoRemoveOnFinish(true);
    burst->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size& size = mpAlmanac->getContentSize();
    burst->setPosition(size.width * 0.5f, size.height * 0.5f);
    mpAlmanac->addChild(burst);
}

bool BottomMenuBar::IsAnyShopButtonPulsating() const
{
    // The almanac and market buttons are not asked about here.
    return IsPulsating(mpCastle) || IsPulsating(mpBuildings) || IsPulsating(mpTools) || IsPulsating(mpWorkers);
}

void BottomMenuBar::UpdateCountBadge(kiln::Node* button, int entityType)
{
    kiln::Node* badge = button ? button->getChildByTag(kCountBadgeTag) : nullptr;
    if (!badge)
        return;
    const int n = CountBuyable(mpVillage, entityType, nullptr);
    // At 0 the badge is hidden and its label keeps the old text; the text is rewritten before it
    // matters again, as any count from 1 up sets it.
    badge->setVisible(n >= 1);
    if (n >= 1)
        if (auto* label = dynamic_cast<kiln::Label*>(badge->getChildByTag(kCountLabelTag)))
            label->setString(std::to_string(n));
}

// Markers.

void BottomMenuBar::AddAttentionMarker(kiln::Node* button)
{
    // Adds a marker without looking for an existing one, so callers first check for it or remove
    // it. The button must not be null.
    kiln::Sprite* marker = CreateNewMarker();
    const kiln::Size& size = button->getContentSize();
    // Placed by share of the button's size: on a 100 by 100 button the marker sits at (30, 68).
    marker->setPosition(size.width * 0.3f, size.height * 0.68f);
    button->addChild(marker, 1);
    // The marker is a child and scales along with its button, so it gets its own pulse only when
    // the button has none.
    if (!IsPulsating(button))
        StartPulsating(marker, 0, false);
}

void BottomMenuBar::RefreshAlmanacMarker(bool on)
{
    if (!mpAlmanac)
        return;
    kiln::Node* marker = GetMarker(mpAlmanac);
    if (!on) {
        if (marker)
            marker->removeFromParentAndCleanup(true);
        return;
    }
    // With unseen items the marker is rebuilt each time, so whether it pulses is decided afresh
    // from the button's present state. With none, an old marker stays for as long as the button
    // pulsates.
    if (AlmanacAttentionCount(Profile::getInstance(), mpVillage) > 0) {
        if (marker)
            marker->removeFromParentAndCleanup(true);
        AddAttentionMarker(mpAlmanac);
    } else if (marker && !IsPulsating(mpAlmanac)) {
        marker->removeFromParentAndCleanup(true);
    }
}

void BottomMenuBar::RefreshStoreOfferMarker()
{
    if (!mpStore)
        return;
    Profile* profile = Profile::getInstance();
    kiln::Node* marker = GetMarker(mpStore);
    if (profile && profile->HasUnseenSpecialOffers()) {
        // InAppsUnlocked is asked only before adding; a marker already there stays while offers
        // are unseen.
        if (!marker && profile->InAppsUnlocked)
            AddAttentionMarker(mpStore);
        return;
    }
    if (marker)
        marker->removeFromParentAndCleanup(true);
}

void BottomMenuBar::RefreshNewEntityMarker(kiln::Node* button, int entityType)
{
    if (!button)
        return;
    if (kiln::Node* marker = GetMarker(button)) {
        // The marker is shown or hidden, not created or removed, so a button that came without one
        // never gets one here.
        marker->setVisible(mpVillage && mpVillage->HasNewEntityOfType(entityType));
        if (!IsPulsating(button) && !IsPulsating(marker))
            StartPulsating(marker, 0, false);
    }
    UpdateCountBadge(button, entityType);
}

// The tutorial's finger.

void BottomMenuBar::PointFingerAt(kiln::Node* button)
{
    if (!button)
        return;
    // The bar has at most one finger: the old one leaves its button and the bar's own hold on it
    // is given back before the new one is made.
    if (mpFinger) {
        mpFinger->removeFromParentAndCleanup(true);
        mpFinger->release();
        mpFinger = nullptr;
    }
    FingerPointer* finger = FingerPointer::create(0, -130);
    if (!finger)
        return;
    // Held by the bar too: a screen may take the finger off by its tag.
    finger->retain();
    mpFinger = finger;
    const kiln::Size& size = button->getContentSize();
    finger->setPosition(size.width / 2, size.height / 2);
    button->addChild(finger, 6, kFingerTag);
    // The finger starts invisible. With a popup open it stays so until FollowPopupsWithFinger
    // fades it in as the popups close.
    finger->setOpacity(0);
    if (!mpScene || !mpScene->GetTopPopup())
        finger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

void BottomMenuBar::PointFingerAtEntityButton(int entityId)
{
    // Kept even when the id is unknown or its type has no button here; the finger then stays where
    // it was.
    miHighlightedEntity = entityId;
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const EntityDefinition* entity = store ? store->GetEntityDefinition(entityId) : nullptr;
    if (!entity)
        return;
    switch (entity->entityType) {
    case 1: PointFingerAt(mpBuildings); break;
    case 2: PointFingerAt(mpWorkers); break;
    case 3: PointFingerAt(mpTools); break;
    default: break;
    }
}

void BottomMenuBar::PointFingerAtCastle(int entityId)
{
    miHighlightedEntity = entityId;
    PointFingerAt(mpCastle);
}

void BottomMenuBar::PointFingerAtMarket()
{
    // A hidden market button gets no finger, and an earlier finger elsewhere is left in place.
    if (mpMarket && mpMarket->isVisible())
        PointFingerAt(mpMarket);
}

void BottomMenuBar::RemoveFinger()
{
    if (mpFinger) {
        // The finger goes by an action on itself, while the bar lets go of it at once, so later
        // popup fades no longer touch it.
        mpFinger->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(0, 0)),
                                                   kiln::RemoveSelf::create(true), nullptr));
        mpFinger->release();
        mpFinger = nullptr;
    }
    // Reset outside the test for a finger, so the forced button and highlighted entity are cleared
    // even if no finger was ever made.
    miHighlightedEntity = -1;
    miForcedButton = -1;
    if (mpForcingListener) {
        // The listener is unregistered as well as released; the dispatcher would otherwise go on
        // feeding it touches, and it swallows them all while enabled.
        if (kiln::Director* director = kiln::Director::getInstance())
            director->getEventDispatcher()->removeEventListener(mpForcingListener);
        mpForcingListener->release();
        mpForcingListener = nullptr;
    }
}

void BottomMenuBar::ForceClickingOnButton(int buttonValue)
{
    kiln::Node* button = nullptr;
    switch (buttonValue) {
    case kCastleValue: button = mpCastle; break;
    case kBuildingsValue: button = mpBuildings; break;
    case kToolsValue: button = mpTools; break;
    case kWorkersValue: button = mpWorkers; break;
    case kAlmanacValue: button = mpAlmanac; break;
    default: break;
    }
    // A value without a button on this bar changes nothing: an earlier finger and forced value
    // stay.
    if (!button) {
        kiln::log("BottomMenuBar::ForceClickingOnButton no button %d on this bar", buttonValue);
        return;
    }
    PointFingerAt(button);
    // Only recorded for GetForcedButton; unlike ForceClickingOnAlmanac, this path sets up no
    // listener and blocks no touches.
    miForcedButton = buttonValue;
}

void BottomMenuBar::ForceClickingOnAlmanac()
{
    if (!mpAlmanac || !mpAlmanacMenu)
        return;
    PointFingerAt(mpAlmanac);
    kiln::EventDispatcher* dispatcher = kiln::Director::getInstance()->getEventDispatcher();
    // A repeated call first takes down the earlier listener, so there is never a second barrier
    // that RemoveFinger could not reach.
    if (mpForcingListener) {
        dispatcher->removeEventListener(mpForcingListener);
        mpForcingListener->release();
        mpForcingListener = nullptr;
    }
    // Every touch goes to the almanac menu alone: a tap on its button opens
    // the almanac, any other touch does nothing.
    kiln::EventListenerTouchOneByOne* listener = kiln::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    kiln::Menu* menu = mpAlmanacMenu;
    // The menu's own answer is dropped and true returned, so the touch is claimed and swallowed
    // even when it missed the button.
    listener->onTouchBegan = [menu](kiln::Touch* touch, kiln::Event* event) {
        menu->onTouchBegan(touch, event);
        return true;
    };
    listener->onTouchMoved = [menu](kiln::Touch* touch, kiln::Event* event) { menu->onTouchMoved(touch, event); };
    listener->onTouchEnded = [menu](kiln::Touch* touch, kiln::Event* event) { menu->onTouchEnded(touch, event); };
    listener->onTouchCancelled = [menu](kiln::Touch* touch, kiln::Event* event) {
        menu->onTouchCancelled(touch, event);
    };
    dispatcher->addEventListenerWithFixedPriority(listener, -1);
    // The bar's own hold, needed because the pointer is used later to switch the listener on and
    // off; RemoveFinger gives it back.
    listener->retain();
    mpForcingListener = listener;
    // Settles the state at once: with a popup open or the bar slid away, the barrier starts
    // switched off.
    RefreshForcingListener();
}

void BottomMenuBar::RefreshForcingListener()
{
    if (!mpForcingListener)
        return;
    // A bar sliding in already counts as on screen, one sliding out no longer does: kShowing
    // enables the listener, kHiding disables it.
    const bool onScreen = miShowState == kShown || miShowState == kShowing;
    mpForcingListener->setEnabled(onScreen && !(mpScene && mpScene->HasOpenPopups()));
}

void BottomMenuBar::FollowPopupsWithFinger(bool opening)
{
    if (mpFinger) {
        // The opacity tests skip a fade whose end is already reached, so a second popup opening
        // over a faded finger starts nothing.
        if (opening && mpFinger->getOpacity() != 0)
            mpFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.2f)));
        else if (!opening && mpFinger->getOpacity() != 255)
            mpFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.2f)));
    }
    // On opening the listener goes off directly, whether or not the scene counts the new popup
    // yet. On closing the state is worked out afresh, so another popup still open keeps it off.
    if (opening && mpForcingListener)
        mpForcingListener->setEnabled(false);
    else if (!opening)
        RefreshForcingListener();
}
