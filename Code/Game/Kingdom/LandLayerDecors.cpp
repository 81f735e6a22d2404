// The kingdom map's decorations and castle: what stands on the decoration
// spots, the castle's tax (its timers, its exclamation, collecting it as a
// drop of runes), placing a bought piece on a spot and building it, and the
// interface that slides away meanwhile.
#include "Kingdom/LandLayer.h"
#include "Notifications/NotificationBar.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "Actions/ActionConductor.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Animation/SamAnimNode.h"
#include "Board/BonusDrop.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandNodeEntry.h"
#include "Kingdom/LandVillage.h"
#include "Notifications/PNManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Time/TimeManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/CustomActions.h"
#include "UI/ParticleCache.h"
#include "UI/ORVParticle.h"
#include "UI/TopBar.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageGuiSheet.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {

// The slide in and the slide out of the bottom bar share this tag, so whichever starts can stop
// the other by tag before it runs its own move.
constexpr int kLandDecorsInterfaceTag = 0x1A4E;
constexpr int kLandDecorsPreviewSound = 88;

CastleEntityDefinition* landDecorsRecord(int id)
{
    // A missing store and an unknown id both come back as null, so callers need only one check
    // before they use the record.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return store ? store->GetCastleEntityDefinition(id) : nullptr;
}

int landDecorsTaxPeriod(const CastleEntityDefinition* entity)
{
    // The period is cut down to a whole number. A null entity gives 0, which leaves a running sum
    // unchanged.
    return entity ? static_cast<int>(entity->GetBonusTime(1)) : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The interface around the map

void LandLayer::showInterface()
{
    showKingdomLabel();
    BottomMenuBar* bar = mpScene ? mpScene->GetBottomMenuBar() : nullptr;
    // The moves are relative, so they must stay paired: 150 up here undoes the 150 down in
    // hideInterface. Without the visibility check, a call on a bar already in place would push it
    // another 150 up.
    if (bar && !bar->isVisible()) {
        bar->stopActionByTag(kLandDecorsInterfaceTag);
        bar->setVisible(true);
        kiln::Action* in = kiln::EaseIn::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, 150)), 0.3f);
        in->setTag(kLandDecorsInterfaceTag);
        bar->runAction(in);
    }
}

void LandLayer::hideInterface()
{
    if (mpKingdomLabel && mpKingdomLabel->isVisible()) {
        KingdomLabel* label = mpKingdomLabel;
        // The label is hidden by the last step of the sequence and not at once, otherwise the
        // slide would not be seen. The action runs on the label itself, which the callback
        // captures as a plain pointer.
        label->runAction(kiln::Sequence::create(
            kiln::EaseSineInOut::create(kiln::MoveBy::create(0.4f, kiln::Vec2(0, -200))),
            kiln::CallFunc::create([label] { label->setVisible(false); }), nullptr));
    }
    BottomMenuBar* bar = mpScene ? mpScene->GetBottomMenuBar() : nullptr;
    if (bar && bar->isVisible()) {
        bar->stopActionByTag(kLandDecorsInterfaceTag);
        kiln::Action* out =
            kiln::Sequence::create(kiln::EaseOut::create(kiln::MoveBy::create(0.4f, kiln::Vec2(0, -150)), 0.3f),
                                   kiln::CallFunc::create([bar] { bar->setVisible(false); }), nullptr);
        out->setTag(kLandDecorsInterfaceTag);
        bar->runAction(out);
    }
}

void LandLayer::onExitTransitionDidStart()
{
    kiln::Layer::onExitTransitionDidStart();
    hideInterface();
}

void LandLayer::hideMenuItems()
{
    // Only visibility changes, so the items keep their place in the menu. endDecorPlacement makes
    // them visible again.
    if (mpMenu)
        for (kiln::Node* item : mpMenu->getChildren())
            item->setVisible(false);
}

// ---------------------------------------------------------------------------
// What stands on the decoration spots

EntityGraphicalRepresentation* LandLayer::createDecorGraphic(const CastleEntityDefinition* entity) const
{
    // The graphic is returned without a retain for the caller. It has to be given a parent soon or
    // be retained, as buildDecor does with the piece it holds back during its animation.
    EntityGraphicalRepresentation* graphic = entity ? EntityGraphicalRepresentation::create(entity) : nullptr;
    if (!graphic)
        return nullptr;
    graphic->startAnimation();
    // Pieces with hasFixedPrice wear the land's saved roof and wall colours, so a piece created
    // after a repaint already matches the others.
    if (entity->hasFixedPrice && mpLandSave) {
        graphic->setPrimaryColor(mpLandSave->CastleRoofColor);
        graphic->setSecondaryColor(mpLandSave->CastleWallsColor);
    }
    // With the anchor at the bottom centre, a position means the point where the piece touches the
    // ground, whatever its height.
    graphic->setAnchorPoint(kiln::Vec2(0.5f, 0));
    return graphic;
}

void LandLayer::initDecors()
{
    if (!mpLandSave)
        return;
    // The tax totals are added to and not reset here, so this has to run once on fresh totals. A
    // second run would count every piece again.
    for (const auto& [spotId, spot] : mmDecorSpots) {
        const std::vector<int>* history = mpLandSave->GetSpotDecorHistory(spotId);
        if (!history || history->empty())
            continue;
        // Every piece in the spot's history pays, not just the one standing. With a history of 3
        // then 7, the bonuses and periods of both are summed while only 7 is drawn.
        for (int id : *history)
            if (const CastleEntityDefinition* entity = landDecorsRecord(id)) {
                miTaxRunes += entity->GetBonus();
                miTaxPeriod += landDecorsTaxPeriod(entity);
                // The follow-ups are unlocked again on each load, so the land's unlocks are
                // brought in line with its history and the current definitions.
                for (int next : entity->followUpIds)
                    mpLandSave->UnlockDecor(next);
            }
        // The last entry of the history is the piece standing now. If it has no record or no
        // graphic, the spot stays empty on the map, but the tax counted above remains.
        const CastleEntityDefinition* standing = landDecorsRecord(history->back());
        EntityGraphicalRepresentation* graphic = createDecorGraphic(standing);
        if (!graphic)
            continue;
        graphic->setPosition(spot->mPosition + graphic->getGroundOffset());
        mpMapNode->addChild(graphic, spot->miDepth);
        mmDecorEntities[spotId] = graphic;
        if (standing->hasFixedPrice)
            mvPaintableDecorEntities.push_back(graphic);
        hideParticlesOfDecorSpot(spotId, false);
    }
    // This comes after the loop because the timers need the totals over all spots.
    initCastleTimers();
}

void LandLayer::initCastleTimers()
{
    TimeManager* time = TimeManager::getInstance();
    // With neither runes nor a period there is nothing to wait for, and no timer is started.
    if (!time || !mpLand || (miTaxRunes < 1 && miTaxPeriod < 1))
        return;
    const uint64_t tax = CastleTaxTag(mpLand->Id, kCastleTaxKind);
    // A timer that already exists, running or finished, is left alone, so opening the map neither
    // delays a tax nor loses one that is due.
    if (!time->HasEvent(tax)) {
        time->StartEvent(miTaxPeriod, tax, false);
        scheduleBonusDropNotification(miTaxPeriod);
    }
    const uint64_t second = CastleTaxTag(mpLand->Id, kCastleTaxSecondKind);
    // The second timer takes what is left of the first and not the full period, so both end
    // together. If the first has 340 left of 600, the second starts at 340. Once the first has run
    // out, no second one is started.
    const int remaining = static_cast<int>(time->GetRemainingTime(tax));
    if (!time->HasEvent(second) && remaining >= 1)
        time->StartEvent(remaining, second, false);
}

LandDecorSpot* LandLayer::getCastleDecorSpot() const
{
    // Spots are keyed by slot type, and type 1 is treated as the castle's. Null means that this
    // land has no such spot.
    auto it = mmDecorSpotsByType.find(1);
    return it == mmDecorSpotsByType.end() ? nullptr : it->second;
}

EntityGraphicalRepresentation* LandLayer::getCastleEntity() const
{
    const LandDecorSpot* spot = getCastleDecorSpot();
    if (!spot)
        return nullptr;
    // The spot can exist with nothing standing on it, so callers must expect null here even on a
    // land with a castle spot.
    auto it = mmDecorEntities.find(spot->miId);
    return it == mmDecorEntities.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// The castle's tax

void LandLayer::showTaxesSign()
{
    EntityGraphicalRepresentation* castle = getCastleEntity();
    // Looking for the tag first keeps a single mark on the castle however often this is called.
    if (castle && !castle->getChildByTag(kCastleTaxMarkTag))
        if (kiln::Node* mark = createLandAnimation("exclamation.sam")) {
            mark->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            const kiln::Size size = castle->getContentSize();
            // The position is in the castle's own coordinates: for a castle 200 wide and 300 high
            // it is (100, 300), the middle of its top edge.
            mark->setPosition(kiln::Vec2(size.width / 2, size.height));
            // A tax that falls due during placement still gets its mark, but hidden.
            // leaveDecorPlacementView shows it when the placement ends.
            mark->setVisible(mbPlacingDecor != 1);
            // As a child of the castle's graphic, the mark disappears with it when an upgrade
            // replaces that graphic.
            castle->addChild(mark, 2147483647, kCastleTaxMarkTag);
        }
    refreshHintArrows();
}

void LandLayer::removeCastleTaxMark()
{
    // The mark is taken off for good here, while hideCastleTaxMark only makes it invisible and
    // keeps it for later.
    if (EntityGraphicalRepresentation* castle = getCastleEntity())
        castle->removeChildByTag(kCastleTaxMarkTag);
    refreshHintArrows();
}

void LandLayer::showCastleTaxMark()
{
    EntityGraphicalRepresentation* castle = getCastleEntity();
    // No mark is created here. If no tax is due there is no child with this tag, and the call does
    // nothing.
    if (kiln::Node* mark = castle ? castle->getChildByTag(kCastleTaxMarkTag) : nullptr)
        mark->setVisible(true);
}

void LandLayer::hideCastleTaxMark()
{
    EntityGraphicalRepresentation* castle = getCastleEntity();
    if (kiln::Node* mark = castle ? castle->getChildByTag(kCastleTaxMarkTag) : nullptr)
        mark->setVisible(false);
}

bool LandLayer::isCastleTaxMarkVisible() const
{
    EntityGraphicalRepresentation* castle = getCastleEntity();
    kiln::Node* mark = castle ? castle->getChildByTag(kCastleTaxMarkTag) : nullptr;
    return mark && mark->isVisible();
}

BonusDropData* LandLayer::recordCastleTaxDrop()
{
    // Null tells the callers that nothing was recorded, so they must not spawn a drop.
    if (!mpLandSave || miTaxRunes < 1)
        return nullptr;
    EntityGraphicalRepresentation* castle = getCastleEntity();
    // Without a castle graphic the drop lands at the last touch point.
    const kiln::Vec2 at = castle ? castle->getPosition() : mTouchPoint;
    // The land save owns the record and callers get a plain pointer to it. That pointer survives
    // growth of the list, since the list moves only the owning pointers, but not removal of the
    // record.
    mpLandSave->BonusDrops.push_back(
        std::make_unique<BonusDropData>(kBonusDropRunes, miTaxRunes, at, "bonus drop - kingdom", 0, 0));
    if (Fuseboxx::IsEnabled())
        FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(2), 41,
                            FuseboxxCurrencyGainedData::ForSource(FuseboxxCurrencyGainedData::kCastle, miTaxRunes));
    return mpLandSave->BonusDrops.back().get();
}

void LandLayer::dropCastleTaxes()
{
    // Recording comes first and the node is made from the saved record. Nothing is written to disk
    // here, so the caller has to save afterwards.
    if (BonusDropData* saved = recordCastleTaxDrop())
        spawnBonusDrop(saved, *saved);
}

void LandLayer::restartCastleTimers()
{
    TimeManager* time = TimeManager::getInstance();
    if (!time || !mpLand)
        return;
    // The notification is found by the same tag as the tax timer. It is cancelled before a new one
    // is scheduled below, so the player is not told of a tax on the old schedule.
    if (SystemNotificationsManager* notifications = SystemNotificationsManager::getInstance())
        notifications->cancelLocalNotification(CastleTaxTag(mpLand->Id, kCastleTaxKind));
    // Both timers are removed even when no new ones follow, so a finished timer cannot be
    // collected a second time.
    time->RemoveEvent(CastleTaxTag(mpLand->Id, kCastleTaxKind));
    time->RemoveEvent(CastleTaxTag(mpLand->Id, kCastleTaxSecondKind));
    // Both totals must be at least 1 for a new round. The two timers then start with the same full
    // period and end together.
    if (miTaxRunes >= 1 && miTaxPeriod >= 1) {
        time->StartEvent(miTaxPeriod, CastleTaxTag(mpLand->Id, kCastleTaxKind), false);
        time->StartEvent(miTaxPeriod, CastleTaxTag(mpLand->Id, kCastleTaxSecondKind), false);
        scheduleBonusDropNotification(miTaxPeriod);
    }
}

void LandLayer::onCastleClicked()
{
    // While a piece is being placed, a tap on the castle neither collects the tax nor opens the
    // bubble.
    if (mbPlacingDecor == 1 || !mpLand)
        return;
    TimeManager* time = TimeManager::getInstance();
    const uint64_t tax = CastleTaxTag(mpLand->Id, kCastleTaxKind);
    if (time && time->IsEventFinished(tax)) {
        // The drop and the timers are saved together: a restart finds both
        // or neither.
        dropCastleTaxes();
        removeCastleTaxMark();
        // Restarting removes the finished timer, which is what stops the next tap from paying
        // again. It has to happen before the save below, so the stored timers match the stored
        // drop.
        restartCastleTimers();
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->startSaveTransaction();
        time->Save(false);
        Save();
        saves->finishSaveTransaction();
        // The herald's notice that the castle's runes wait goes with them.
        if (PNManager* notices = PNManager::getInstance())
            notices->RemoveQueuedNotifications(PNManager::kHeraldRunes, 1);
        // The tap that collects ends here, and the castle's bubble needs another tap.
        return;
    }
    const LandDecorSpot* spot = getCastleDecorSpot();
    const CastleEntityDefinition* standing =
        spot && mpLandSave ? landDecorsRecord(mpLandSave->GetSpotCurrentDecor(spot->miId)) : nullptr;
    // An empty castle spot, or a piece without a record, shows no bubble.
    if (!standing || !time || !mpLandSave)
        return;
    mpLandSave->UpdateAvailableDecorSpots();
    // The castle as it stands and what it pays, with the paint button when
    // the piece standing takes the castle's colours.
    showInfoBubble(EntityBubble::createCastleBubble(standing, mpLandSave->CastleRoofColor, mpLandSave->CastleWallsColor,
                                                    0, 2, miTaxRunes, false,
                                                    std::max(0.0f, time->GetRemainingTime(tax))));
}

kiln::Rect LandLayer::getPaintableBounds() const
{
    kiln::Rect bounds;
    // The first box is taken as it is. Joining it to the default rectangle instead would stretch
    // the bounds towards that rectangle's own position. With no paintable pieces, the default
    // rectangle is returned.
    bool first = true;
    for (const EntityGraphicalRepresentation* piece : mvPaintableDecorEntities) {
        const kiln::Rect box = piece->getBoundingBox();
        bounds = first ? box : bounds.unionWithRect(box);
        first = false;
    }
    return bounds;
}

void LandLayer::paintCastle(const kiln::Color3B& roof, const kiln::Color3B& walls)
{
    if (!mpLandSave || !mpMapNode)
        return;
    // Kept before anything is shown: the paint popup has paid for it and
    // saves the profile in the same transaction.
    mpLandSave->CastleRoofColor = roof;
    mpLandSave->CastleWallsColor = walls;
    Save();
    MWScene::PlayGameSound(kPaintSound, false);
    const kiln::Rect bounds = getPaintableBounds();
    // The larger ratio wins, so the animation covers the pieces both ways. Bounds of 300 by 330
    // give 1.5 and 2, so the scale is 2.
    const float scale = std::max({0.0f, bounds.size.width / 200.0f, bounds.size.height / 165.0f});
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/paint_animation.sam");
    if (SamAnim::SamAnimNode* animation = path.empty() ? nullptr : SamAnim::SamAnimNode::create(path)) {
        // The animation stands on the bottom edge of the painted area, centred across it.
        animation->setPosition(kiln::Vec2(bounds.getMidX(), bounds.getMinY()));
        animation->setScale(scale);
        animation->SetSpriteColor(roof);
        animation->SetSecondSpriteColor(walls);
        mpMapNode->addChild(animation, INT_MAX);
        animation->PlaySectionOnceAndRemove("01");
    }
    // An action of the layer: it goes with the map.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kPaintTime), kiln::CallFunc::create([this, roof, walls] {
                                         // The pieces change colour only after kPaintTime, under
                                         // cover of the animation. The list is read at that
                                         // moment, and the colours are captured by value because
                                         // the references passed in may be gone by then.
                                         for (EntityGraphicalRepresentation* piece : mvPaintableDecorEntities) {
                                             piece->setPrimaryColor(roof);
                                             piece->setSecondaryColor(walls);
                                         }
                                     }),
                                     nullptr));
}

void LandLayer::onBonusDropCollected(const BonusDropData& data)
{
    if (data.type == kBonusDropRunes)
        dispatchEvent(new ORVEvent("ORVEventType::kORVEventRunesCollectedFromTaxesOnKingdom",
                                   kORVEventRunesCollectedFromTaxesOnKingdom, new ORVEventData<int>(data.count)));
    // buildDecor raises this flag for entity 1, and the popup waits until a drop is picked up, of
    // whatever type. The flag is cleared before the popup is requested, so one build asks once.
    // Without a scene it stays raised for a later drop.
    if (mbShowRateGamePopup && mpScene) {
        mbShowRateGamePopup = false;
        mpScene->TryToAddPopup(kRateGamePopup, nullptr, true);
    }
}

// ---------------------------------------------------------------------------
// Placing a bought piece

void LandLayer::onCastleBoughtInstant(CastleEntityDefinition* entity)
{
    // One placement at a time: a second purchase is ignored until endDecorPlacement has put the
    // flag back to 0.
    if (mbPlacingDecor != 0 || !entity || !mpLandSave)
        return;
    // The flag is raised before the markers are tried because endDecorPlacement returns at once
    // when it is 0, and the failure path below relies on it.
    mbPlacingDecor = 1;
    mpDecorDefinition = entity;
    // A piece that lists slot variants counts as an upgrade, which selects the upgrade marker and
    // hint instead of the building ones.
    const bool upgrade = !entity->slotVariants.empty();
    if (!showDecorMarkers(entity, upgrade, true)) {
        kiln::log("LandLayer: no decoration spot takes castle entity %d", entity->id);
        endDecorPlacement(false);
        return;
    }
    hideSpoilerBubble();
    enterDecorPlacementView();
    hideMenuItems();
    showNotificationBarContent(upgrade ? mpUpgradeHint : mpBuildHint);
    hideInterface();
    mpPlacementPreview = createDecorGraphic(entity);
    if (mpPlacementPreview) {
        // The offset is read once and kept, and previewDecorOnSpot adds it to each spot the player
        // tries.
        mPlacementOffset = mpPlacementPreview->getGroundOffset();
        // Cascading lets the pulsing opacity reach the graphic's child nodes as well.
        mpPlacementPreview->setCascadeOpacityEnabled(true);
        // The preview has no spot yet, so it stays invisible until the first valid tap moves it.
        mpPlacementPreview->setVisible(false);
        mpPlacementPreview->runAction(PulsateOpacity::create(96, 144));
        mpMapNode->addChild(mpPlacementPreview);
    }
}

bool LandLayer::showDecorMarkers(CastleEntityDefinition* entity, bool upgrade, bool animated)
{
    bool placed = false;
    if (!entity || !mpLandSave || !mpDecorMarkerLayer)
        return false;
    // Only spots of the piece's slot type are considered, and the land save then decides about
    // each of them.
    auto [from, to] = mmDecorSpotsByType.equal_range(entity->slotType);
    for (auto it = from; it != to; ++it) {
        LandDecorSpot* spot = it->second;
        // A spot that already has a marker is skipped and does not count as placed. Calling this
        // again with all markers up therefore returns false.
        if (!mpLandSave->CanPlaceDecorOnSpot(entity, spot->miId) || mmDecorMarkers.count(spot->miId))
            continue;
        kiln::Sprite* marker =
            kiln::Sprite::createWithSpriteFrameName(upgrade ? "map_marker_upgrade.png" : "map_marker_build.png");
        // An empty sprite stands in for a missing frame, so the spot still gets its entry in
        // mmDecorMarkers. Without that entry onDecorSpotClicked would refuse the spot.
        if (!marker)
            marker = kiln::Sprite::create();
        marker->setAnchorPoint(kiln::Vec2(0.5f, 0));
        marker->setPosition(spot->mPosition - kiln::Vec2(0, 20));
        mpDecorMarkerLayer->addChild(marker);
        if (animated) {
            marker->setOpacity(0);
            marker->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 255)));
        }
        // This map is more than bookkeeping for the sprites: it also tells which spots accept a
        // tap during placement.
        mmDecorMarkers[spot->miId] = marker;
        placed = true;
    }
    return placed;
}

void LandLayer::removeDecorMarkers(bool animated)
{
    if (!animated) {
        if (mpDecorMarkerLayer)
            mpDecorMarkerLayer->removeAllChildren();
    } else {
        for (const auto& [id, marker] : mmDecorMarkers)
            marker->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 0)),
                                                     kiln::RemoveSelf::create(true), nullptr));
    }
    // The entries go at once even when the sprites are still fading, so taps on those spots stop
    // counting immediately. Each fading sprite removes itself from the layer afterwards.
    mmDecorMarkers.clear();
}

void LandLayer::fadeOutDecorMarker(LandDecorSpot* spot)
{
    // The marker only turns transparent and keeps its entry, because the second tap that confirms
    // the spot still checks for it.
    if (auto it = spot ? mmDecorMarkers.find(spot->miId) : mmDecorMarkers.end(); it != mmDecorMarkers.end())
        it->second->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 0)));
}

void LandLayer::fadeInDecorMarker(LandDecorSpot* spot)
{
    if (auto it = spot ? mmDecorMarkers.find(spot->miId) : mmDecorMarkers.end(); it != mmDecorMarkers.end())
        it->second->runAction(kiln::EaseSineInOut::create(kiln::FadeTo::create(0.2f, 255)));
}

void LandLayer::enterDecorPlacementView()
{
    // Village icons and the tax mark are hidden so that the spot markers stand out.
    // leaveDecorPlacementView must undo both.
    for (const auto& [id, village] : mmVillages)
        village->hideStatusIcon();
    hideCastleTaxMark();
}

void LandLayer::leaveDecorPlacementView()
{
    for (const auto& [id, village] : mmVillages)
        village->showStatusIcon();
    showCastleTaxMark();
}

void LandLayer::onDecorSpotClicked(LandDecorSpot* spot)
{
    if (!spot || !mpLandSave)
        return;
    // Outside a placement, a tap just plays the sound of the piece standing there, if there is
    // one.
    if (mbPlacingDecor != 1) {
        if (const CastleEntityDefinition* standing = landDecorsRecord(mpLandSave->GetSpotCurrentDecor(spot->miId)))
            MWScene::PlayGameSound(standing->soundId, false);
        return;
    }
    mpSelectedDecorSpot = spot;
    if (!mpLandSave->CanPlaceDecorOnSpot(mpDecorDefinition, spot->miId) || !mmDecorMarkers.count(spot->miId))
        return;
    // The first tap on a spot previews and a second tap on the same one builds. Tapping A, B, B
    // previews A, moves the preview to B, then builds on B.
    if (spot == mpPreviewDecorSpot) {
        buildDecor(true);
        return;
    }
    MWScene::PlayGameSound(kLandDecorsPreviewSound, false);
    previewDecorOnSpot();
    showNotificationBarContent(mpConfirmHint);
}

void LandLayer::clearDecorPreview()
{
    if (mpPreviewDecorSpot) {
        // The piece that the preview had covered is shown again. This needs the old preview spot,
        // so the pointer is cleared only after it and the marker are restored.
        if (auto it = mmDecorEntities.find(mpPreviewDecorSpot->miId); it != mmDecorEntities.end())
            it->second->setVisible(true);
        fadeInDecorMarker(mpPreviewDecorSpot);
        mpPreviewDecorSpot = nullptr;
    }
    if (mpPlacementPreview)
        mpPlacementPreview->setVisible(false);
}

void LandLayer::previewDecorOnSpot()
{
    // The previous spot is restored first. Otherwise its standing piece and marker would stay
    // hidden when the player moves on to another spot.
    clearDecorPreview();
    mpPreviewDecorSpot = mpSelectedDecorSpot;
    if (!mpPreviewDecorSpot)
        return;
    if (mpPlacementPreview) {
        mpPlacementPreview->setPosition(mpPreviewDecorSpot->mPosition + mPlacementOffset);
        // The preview takes the spot's own depth, so it is drawn in front of or behind its
        // neighbours just as the built piece will be.
        mpPlacementPreview->setLocalZOrder(mpPreviewDecorSpot->miDepth);
        mpPlacementPreview->setVisible(true);
    }
    // An upgrade's preview stands in for the piece it replaces.
    if (auto it = mmDecorEntities.find(mpPreviewDecorSpot->miId); it != mmDecorEntities.end())
        it->second->setVisible(false);
    fadeOutDecorMarker(mpPreviewDecorSpot);
}

void LandLayer::removePlacementPreview()
{
    // The preview must be cleared before the node goes, so that a hidden standing piece comes back
    // when the placement is cancelled.
    clearDecorPreview();
    if (mpPlacementPreview) {
        mpPlacementPreview->removeFromParentAndCleanup(true);
        mpPlacementPreview = nullptr;
    }
}

bool LandLayer::canPayForDecor(const CastleEntityDefinition* entity) const
{
    const Profile* profile = Profile::getInstance();
    if (!entity || !profile)
        return false;
    const int price = entity->GetPrice();
    // A price of 0 or less skips the currency check, but the resources below are still required.
    if (price > 0 && profile->GetCurrencyAmountForEntity(entity) < price)
        return false;
    for (const auto& [resource, count] : entity->requiredResources)
        if (profile->GetKingdomResourceQuantity(resource) < count)
            return false;
    return true;
}

bool LandLayer::buildDecor(bool animated)
{
    CastleEntityDefinition* entity = mpDecorDefinition;
    LandDecorSpot* spot = mpSelectedDecorSpot;
    if (!entity || !spot || !mpLandSave)
        return false;
    // What the shop checked may have changed since (another purchase, a
    // sale): the price is looked at again before anything is paid.
    if (!canPayForDecor(entity) || !mpLandSave->CanPlaceDecorOnSpot(entity, spot->miId)) {
        kiln::log("LandLayer: castle entity %d can no longer be paid; nothing is built", entity->id);
        if (mpScene && entity->GetPrice() > 0 && Profile::getInstance() &&
            Profile::getInstance()->GetCurrencyAmountForEntity(entity) < entity->GetPrice())
            mpScene->ShowPopupForMoreCurrency(entity->priceCurrency, "decoration/castle shop");
        // A failed payment ends the whole placement and not just this tap. The piece has to be
        // chosen again.
        endDecorPlacement(false);
        return false;
    }
    if (entity->id == 1)
        mbShowRateGamePopup = true;
    // Paid, recorded, rewarded and saved in one go before anything moves:
    // leaving the map in the middle of the show loses nothing.
    payForDecor();
    // The drop is recorded now but not spawned, so it is part of the save below while its node
    // appears only at the end of the show.
    addCastleTaxes(false);
    applyDecorRewards();
    {
        // Timers, land and profile go into one transaction, so the payment, the piece and the
        // restarted tax are stored together.
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->startSaveTransaction();
        if (TimeManager* time = TimeManager::getInstance())
            time->Save(false);
        Save();
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
        saves->finishSaveTransaction();
    }
    // addCastleTaxes put its record at the end of the list. With no runes it added none, and the
    // last entry would then be an older drop, hence the check on the amount.
    if (miTaxRunes >= 1 && !mpLandSave->BonusDrops.empty())
        mpPendingDecorDrop = mpLandSave->BonusDrops.back().get();
    // A graphic still held from an earlier build is let go before the field is overwritten,
    // otherwise its retain would never be matched.
    if (mpBuildGraphic)
        mpBuildGraphic->release();
    mpBuildGraphic = createDecorGraphic(entity);
    // The graphic has no parent until placeBuiltDecor runs, two seconds later when animated. This
    // retain keeps it alive until then.
    if (mpBuildGraphic)
        mpBuildGraphic->retain();
    // The short way takes the same steps in the same order as the sequence below, without waits,
    // sounds or effects.
    if (!animated) {
        placeBuiltDecor();
        removeCastleTaxMark();
        spawnPendingDecorDrop();
        endDecorPlacement(false);
        return true;
    }
    const bool castlePiece = entity->hasFixedPrice;
    const kiln::Vec2 at = spot->mPosition + (mpBuildGraphic ? mpBuildGraphic->getGroundOffset() : kiln::Vec2());
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    steps.pushBack(kiln::CallFunc::create([this] {
        // Input stays locked until the last step, so the player cannot start anything else during
        // the show.
        setInteractive(false);
        removeDecorMarkers(true);
        hideNotificationBar();
    }));
    steps.pushBack(kiln::CallFunc::create([this, at] {
        const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/build_animation.sam");
        if (SamAnim::SamAnimNode* build = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file)) {
            build->setPosition(at);
            mpMapNode->addChild(build, 2147483647);
            build->PlaySectionOnceAndRemove("build");
        }
        MWScene::PlayGameSound(kBuildSound, false);
    }));
    // The new piece appears 2 seconds in. For a castle piece the bursts follow at 2.6, 2.8 and 3.0
    // seconds and the drop at 3.8. For others the drop comes at 2.8.
    steps.pushBack(kiln::DelayTime::create(2.0f));
    steps.pushBack(kiln::CallFunc::create([this] { placeBuiltDecor(); }));
    if (castlePiece) {
        steps.pushBack(kiln::DelayTime::create(0.6f));
        const kiln::Vec2 bursts[] = {{-60, 0}, {80, 60}, {60, -20}};
        for (int i = 0; i < 3; ++i) {
            const kiln::Vec2 offset = bursts[i];
            steps.pushBack(kiln::CallFunc::create([this, offset] {
                // The castle is looked up when the burst fires and not when the steps are built,
                // because placeBuiltDecor has replaced its graphic in between.
                EntityGraphicalRepresentation* built = getCastleEntity();
                ORVParticle* confetti = ParticleCache::getInstance()->GetParticle("Particles/confetti_particle.plist");
                if (confetti && built) {
                    confetti->setAutoRemoveOnFinish(true);
                    confetti->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                    // Bursts start from half the castle's height, each shifted by its own offset.
                    confetti->setPosition(built->getPosition() + kiln::Vec2(0, built->getContentSize().height / 2) +
                                          offset);
                    mpMapNode->addChild(confetti);
                }
                MWScene::PlayGameSound(kConfettiSound, false);
            }));
            if (i < 2)
                steps.pushBack(kiln::DelayTime::create(0.2f));
        }
    }
    steps.pushBack(kiln::DelayTime::create(0.8f));
    steps.pushBack(kiln::CallFunc::create([this] {
        removeCastleTaxMark();
        spawnPendingDecorDrop();
    }));
    steps.pushBack(kiln::CallFunc::create([this] {
        setInteractive(true);
        // Ending comes last because it clears the selected spot, which placeBuiltDecor still
        // needs.
        endDecorPlacement(false);
    }));
    runAction(kiln::Sequence::create(steps));
    return true;
}

void LandLayer::placeBuiltDecor()
{
    if (!mpBuildGraphic)
        return;
    EntityGraphicalRepresentation* graphic = mpBuildGraphic;
    // The field is emptied before the piece is placed, so a second call finds nothing to place.
    mpBuildGraphic = nullptr;
    placeDecorEntity(graphic);
    // This matches the retain in buildDecor. Once placed, the graphic is kept by the map node.
    graphic->release();
}

void LandLayer::spawnPendingDecorDrop()
{
    BonusDropData* pending = mpPendingDecorDrop;
    mpPendingDecorDrop = nullptr;
    if (!pending || !mpLandSave)
        return;
    // Only a record the land still keeps gets its node.
    const auto& drops = mpLandSave->BonusDrops;
    // The pointer is only compared by address until it is found in the list. If the record was
    // removed during the show, it is never read and no node appears.
    if (std::any_of(drops.begin(), drops.end(), [pending](const auto& d) { return d.get() == pending; }))
        spawnBonusDrop(pending, *pending);
}

void LandLayer::payForDecor()
{
    const CastleEntityDefinition* entity = mpDecorDefinition;
    Profile* profile = Profile::getInstance();
    if (!entity || !mpSelectedDecorSpot || !mpLandSave)
        return;
    // Without a profile nothing is charged, but the piece is still recorded on the land below.
    if (profile) {
        if (entity->GetPrice() > 0)
            profile->SpendCurrency(entity->priceCurrency, entity->GetPrice(), "decoration/castle shop");
        profile->SpendCastleResources(entity);
        profile->AddBuiltDecoration(entity->id);
        if (mpScene)
            if (TopBar* bar = mpScene->GetTopBar())
                bar->Refresh(0xFF, true);
    }
    // This adds the piece to the spot's history, from which initDecors rebuilds the map and the
    // tax totals on the next load.
    mpLandSave->PlaceDecor(mpSelectedDecorSpot->miId, entity->id);
}

void LandLayer::addCastleTaxes(bool spawnDrop)
{
    const CastleEntityDefinition* entity = mpDecorDefinition;
    if (!entity)
        return;
    // The totals grow before the drop is recorded, so the drop has the new amount. With 50 runes
    // and a period of 600, a piece worth 30 and 120 drops 80 at once and sets the next round to
    // 720.
    miTaxRunes += entity->GetBonus();
    miTaxPeriod += landDecorsTaxPeriod(entity);
    // Building pays the castle's tax at once, at the new amount.
    if (BonusDropData* saved = recordCastleTaxDrop(); saved && spawnDrop)
        spawnBonusDrop(saved, *saved);
    if (spawnDrop)
        removeCastleTaxMark();
    // The old timers are thrown away whatever time they had left, since the tax has just been
    // paid.
    restartCastleTimers();
}

void LandLayer::applyDecorRewards()
{
    const CastleEntityDefinition* entity = mpDecorDefinition;
    if (!entity || !mpLandSave)
        return;
    for (int next : entity->followUpIds)
        mpLandSave->UnlockDecor(next);
    Profile* profile = Profile::getInstance();
    if (profile) {
        profile->KingdomLevel += entity->value192;
        profile->ConstructionsInAllLandsCount += 1;
    }
    if (ActionConductor* actions = ActionConductor::getInstance()) {
        // These actions belong to no village and get null as their target, unlike the village
        // actions below.
        for (const ActionData& action : entity->effectActions)
            actions->PerformAction(action.mAction, nullptr, action.mParam1, action.mParam2);
        DefinitionsManager* store = DefinitionsManager::getInstance();
        for (const auto& [villageId, list] : entity->villageActions) {
            VillageDefinition* village = store ? store->GetVillageDefinition(villageId) : nullptr;
            // Actions for a village whose definition is missing or whose state is not loaded are
            // skipped, and they are not queued for later.
            if (!village || !village->IsStateLoaded())
                continue;
            for (const ActionData& action : list)
                actions->PerformAction(action.mAction, village, action.mParam1, action.mParam2);
        }
    }
    if (profile && entity->experienceBonus > 0)
        profile->AddExperienceBonus(entity->experienceBonus);
    // Building a piece with hasFixedPrice marks the castle as available on this land.
    if (entity->hasFixedPrice && mpLandSave)
        mpLandSave->CastleAvailable = true;
}

void LandLayer::placeDecorEntity(EntityGraphicalRepresentation* graphic)
{
    LandDecorSpot* spot = mpSelectedDecorSpot;
    if (!spot || !graphic)
        return;
    if (auto it = mmDecorEntities.find(spot->miId); it != mmDecorEntities.end()) {
        // The old graphic leaves the paintable list before it leaves the map. The list holds plain
        // pointers, and painting later would otherwise touch a node that is gone.
        mvPaintableDecorEntities.erase(
            std::remove(mvPaintableDecorEntities.begin(), mvPaintableDecorEntities.end(), it->second),
            mvPaintableDecorEntities.end());
        it->second->removeFromParentAndCleanup(true);
        mmDecorEntities.erase(it);
    }
    graphic->setPosition(spot->mPosition + graphic->getGroundOffset());
    mpMapNode->addChild(graphic, spot->miDepth);
    // The entry for the spot now points to the new graphic, so getCastleEntity finds it from here
    // on.
    mmDecorEntities[spot->miId] = graphic;
    // The graphic hands back its definition as a more general type. If it is not a castle entity
    // the cast gives null, and the piece is not paintable.
    const CastleEntityDefinition* entity = dynamic_cast<const CastleEntityDefinition*>(graphic->getDefinition());
    if (entity && entity->hasFixedPrice)
        mvPaintableDecorEntities.push_back(graphic);
    hideParticlesOfDecorSpot(spot->miId, false);
}

void LandLayer::endDecorPlacement(bool quiet)
{
    if (mbPlacingDecor == 0)
        return;
    // The flag drops first, so a second call made while the steps below run, such as through the
    // bar's close callback, returns at once.
    mbPlacingDecor = 0;
    hideNotificationBar();
    showInterface();
    leaveDecorPlacementView();
    // The markers go before the preview. Removing the preview asks for its marker to fade in
    // again, and with the entries already cleared that request does nothing and cannot fight the
    // fade out.
    removeDecorMarkers(true);
    removePlacementPreview();
    if (mpMenu)
        for (kiln::Node* item : mpMenu->getChildren())
            item->setVisible(true);
    CastleEntityDefinition* entity = mpDecorDefinition;
    if (entity && entity->hasFixedPrice && Fuseboxx::IsEnabled()) {
        const Profile* profile = Profile::getInstance();
        FuseboxxHelper::Log("Castle built", "Entity name", entity->nameKey, 40,
                            new FuseboxxCastleBuiltData{profile ? profile->Level : 0});
    }
    saveLandAndProfile();
    // Closing the hint bar ends the placement quietly, without this event. A finished build and a
    // failed one both announce it.
    if (!quiet)
        dispatchEvent(new ORVEvent("BuildModeEnded", kORVEventBuildModeEnded,
                                   new ORVEventData<CastleEntityDefinition*>(entity)));
    // The definition and the spot are cleared last, since placement and the event above depend on
    // them.
    mpDecorDefinition = nullptr;
    mpSelectedDecorSpot = nullptr;
}

// ---------------------------------------------------------------------------
// The hint bar

void LandLayer::initNotifications()
{
    // The bar and the retained hints are created once. Running the rest again would retain a
    // second set.
    if (mpNotificationBar)
        return;
    mpNotificationBar = NotificationBar::create(1);
    if (!mpNotificationBar)
        return;
    mpNotificationBar->setCloseButtonVisible(true);
    mpNotificationBar->setCloseCallback([this] {
        // Outside a placement the close button ends nothing here.
        if (mbPlacingDecor == 1)
            endDecorPlacement(true);
    });
    mpNotificationBar->setHeight(kNotificationBarHeight);
    mpNotificationBar->setAnchorPoint(kiln::Vec2(0.0f, 1.0f));
    mpNotificationBar->setPosition(kiln::Vec2::ZERO);
    addChild(mpNotificationBar, kNotificationBarZ);
    // The hints' marker icons, and the spot markers, are the village sheet's.
    LoadVillageGuiSheet();
    mpBuildHint = NotificationBar::CreateHintRow("spot_decoration_choose_1", "map_marker_build.png",
                                                 "spot_decoration_choose_2");
    mpUpgradeHint = NotificationBar::CreateHintRow("spot_decoration_upgrade_1", "map_marker_upgrade.png",
                                                   "spot_decoration_upgrade_2");
    mpConfirmHint = NotificationBar::CreateHintRow("spot_decoration_confirm", nullptr, nullptr);
    // At most one hint is the bar's content at a time, so the others have no parent. The retain
    // keeps all three ready to be swapped in. Hints that could not be created are skipped.
    for (kiln::Node* hint : {mpBuildHint, mpUpgradeHint, mpConfirmHint})
        if (hint)
            hint->retain();
}

void LandLayer::showNotificationBarContent(kiln::Node* hint)
{
    if (!mpNotificationBar || !hint)
        return;
    // The content is swapped even when the bar is already up, as when the choosing hint gives way
    // to the confirming one. Only a hidden bar is slid in.
    mpNotificationBar->setInteractiveContent(hint);
    if (mpNotificationBar->getState() == NotificationBar::kHidden)
        mpNotificationBar->show();
}

void LandLayer::hideNotificationBar()
{
    // Only a bar in the shown state is told to hide, so calling this twice does not start a second
    // slide.
    if (mpNotificationBar && mpNotificationBar->getState() == NotificationBar::kShown)
        mpNotificationBar->hide();
}
