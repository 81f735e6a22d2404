// The kingdom map, as a player works it: what the lessons and arrows point
// at first; then the things the map shows, tried in turn (villages with
// news, the caravan, sites, barriers, the castle, the villages), each once
// for what the screen shows of the player's progress; the castle's shop and
// the coat of arms from the bottom bar; a village entered to go on playing.
#include "playthrough/Player.h"

#include "Board/BonusDrop.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "UI/RibbonLabel.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"

namespace playthrough {

namespace {

// How long a player with nothing to do on the map stays away: the keep's
// tax period.
constexpr int64_t kKingdomComeBack = 60;
// The boards played in an ended village for its chests before the player
// looks at the shops again.
constexpr int kHuntBoards = 3;

struct MapThing {
    kiln::Node* node;
    std::string what;
};

} // namespace

// The bubble a tapped site shows: its button (send the caravan, open the
// site with runes) pressed once for what the purse shows; a bubble with no
// button only tells.
bool Player::answerTheSiteBubble(KingdomScene* kingdom)
{
    for (EntityBubble* bubble : gametest::ScreenReader::shownOfClass<EntityBubble>(kingdom)) {
        const std::vector<gametest::SeenNode> items = gametest::ScreenReader::pressableItems(bubble);
        if (items.empty())
            continue;
        // A bubble still growing in: the player waits until it holds still.
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(bubble);
        const std::string place = box ? std::to_string(static_cast<int>(box->origin.x)) + "," +
                                            std::to_string(static_cast<int>(box->origin.y)) + " " +
                                            std::to_string(static_cast<int>(box->size.width))
                                      : "";
        if (place != siteBubbleBox_) {
            siteBubbleBox_ = place;
            lastAction_ = "wait for the site's bubble";
            wait(0.3);
            return true;
        }
        // Pressed again once a line of the lessons has been read: a line
        // that comes up as the bubble opens takes the first touch.
        const std::string key = "kingdom:bubble of " + lastKingdomTap_ + "|" + purseShown() + "|" + lastLineSaid_;
        if (tries_[key]++ >= 1)
            continue;
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(bubble))
            said += " \"" + text + "\"";
        log("the bubble of " + lastKingdomTap_ + " says" + said);
        // The site whose lock the button takes away is tapped again next,
        // before any prompt.
        lockedBeforeTheButton_ = lockedSites(kingdom);
        lookForTheOpenedSite_ = 6;
        return tapSeen(items.front(), "the bubble's button");
    }
    if (lookForTheOpenedSite_ > 0 && kingdom->GetLandLayer() && kingdom->IsInteractive()) {
        --lookForTheOpenedSite_;
        const std::set<int> locked = lockedSites(kingdom);
        for (LandSpot* spot : gametest::ScreenReader::shownOfClass<LandSpot>(kingdom->GetLandLayer()))
            if (lockedBeforeTheButton_.count(spot->miId) && !locked.count(spot->miId)) {
                lookForTheOpenedSite_ = 0;
                if (!dragUntilClear(spot))
                    return true;
                lastKingdomTap_ = "site " + std::to_string(spot->miId);
                openedSite_ = spot->miId;
                return tapShown(spot, "site " + std::to_string(spot->miId) + ", its lock gone, on the map");
            }
        // The lock still fading out.
        lastAction_ = "wait for the site's lock to go";
        wait(0.3);
        return true;
    }
    return false;
}

// The sites the map shows a lock on.
std::set<int> Player::lockedSites(KingdomScene* kingdom) const
{
    std::set<int> locked;
    LandLayer* land = kingdom->GetLandLayer();
    if (!land)
        return locked;
    const std::vector<kiln::Node*> locks = gametest::ScreenReader::showingPicture(land, "gui_lock.png", true);
    for (LandSpot* spot : gametest::ScreenReader::shownOfClass<LandSpot>(land)) {
        const std::optional<kiln::Rect> at = gametest::ScreenReader::shownBox(spot);
        if (!at)
            continue;
        for (kiln::Node* lock : locks) {
            const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(lock);
            if (box && box->intersectsRect(*at))
                locked.insert(spot->miId);
        }
    }
    return locked;
}

bool Player::playTheKingdom(const gametest::Screen& screen, KingdomScene* kingdom)
{
    LandLayer* land = kingdom->GetLandLayer();
    // A line of the lessons still being said: the player reads it first.
    if (!land || !kingdom->IsInteractive() || screen.line)
        return false;
    if (plays("pauper") && pauperOnTheMap(kingdom))
        return true;
    // A castle part or decoration bought waits for its spot on the map.
    // Placed once the map shows no marked spot any more.
    if (tapAMarkedSpot(land->getMapNode(), [land] {
            return gametest::ScreenReader::showingPicture(land->getMapNode(), "map_marker_build.png", true).empty() &&
                   gametest::ScreenReader::showingPicture(land->getMapNode(), "map_marker_upgrade.png", true).empty();
        }))
        return true;
    // The store and the share button, once every village has ended.
    if (visitTheStoreAndShare(kingdom))
        return true;
    // The caravan on its way: the player watches it drive.
    for (PathCaravan* caravan : gametest::ScreenReader::shownOfClass<PathCaravan>(land))
        if (caravan->meState == PathCaravan::kTravelling) {
            lastAction_ = "watch the caravan drive";
            return false;
        }
    villagesOnTheMap_ = static_cast<int>(gametest::ScreenReader::shownOfClass<LandVillage>(land).size());
    std::vector<MapThing> things;
    // Villages with news (an exclamation) first, then the caravan, then
    // sites (where the lesson sends the caravan) and barriers, then every
    // village.
    for (LandVillage* village : gametest::ScreenReader::shownOfClass<LandVillage>(land))
        if (village->isExclamationVisible())
            things.push_back({village, "village " + std::to_string(village->miId) + " with news"});
    // Taxes: a drop lying on the map is picked up, the castle's mark
    // (its tax is due) tapped.
    if (plays("fidget")) {
        int lying = 0;
        for (BonusDrop* drop : gametest::ScreenReader::shownOfClass<BonusDrop>(land))
            lying += drop->GetState() == kBonusDropBounce ? 1 : 0;
        // (Not a drop a lesson points at: the lesson collects it itself.)
        if (screen.arrows.empty() && !screen.finger && leaveTheDropLying(lying))
            return true;
    }
    for (BonusDrop* drop : gametest::ScreenReader::shownOfClass<BonusDrop>(land))
        if (drop->GetState() == kBonusDropBounce) {
            const bool tapped = tapShown(drop, "the tax drop on the map");
            // The leaver watches what the drop brings (a question may come
            // once it is collected), until it has answered the rating's.
            if (tapped && plays("leaver") && !leaver_.rateClosed)
                wait(2.0);
            return tapped;
        }
    if (EntityGraphicalRepresentation* castle = land->getCastleEntity();
        castle && land->isCastleTaxMarkVisible() && gametest::ScreenReader::shownBox(castle)) {
        if (!dragUntilClear(castle))
            return true;
        lastKingdomTap_ = "the castle";
        return tapShown(castle, "the castle, its tax due");
    }
    for (PathCaravan* caravan : gametest::ScreenReader::shownOfClass<PathCaravan>(land))
        things.push_back({caravan, "the caravan"});
    for (LandSpot* spot : gametest::ScreenReader::shownOfClass<LandSpot>(land))
        things.push_back({spot, "site " + std::to_string(spot->miId)});
    for (LandBarrier* barrier : gametest::ScreenReader::shownOfClass<LandBarrier>(land))
        things.push_back({barrier, "barrier " + std::to_string(barrier->miId)});
    for (EntityGraphicalRepresentation* building : gametest::ScreenReader::shownOfClass<EntityGraphicalRepresentation>(land))
        things.push_back({building, "the kingdom's building"});
    for (LandVillage* village : gametest::ScreenReader::shownOfClass<LandVillage>(land))
        things.push_back({village, "village " + std::to_string(village->miId)});
    // The purse as it matters on the map: the runes only by whether they
    // reach what the barrier last asked (a player saving up for the pass
    // does not walk the whole map again for each tax paid).
    std::string progress;
    if (TopBar* bar = TopBar::GetCurrent())
        for (kiln::Label* label : {bar->GetCoinsLabel(), bar->GetInfluenceLabel(), bar->GetWorkersLabel(), bar->GetLevelLabel()})
            if (label && gametest::ScreenReader::isShown(label))
                progress += label->getString() + "|";
    progress += runesShown() >= runesWanted_ ? "runes enough" : "runes short";
    if (plays("traveller") && travellerOnTheMap(kingdom))
        return true;
    // The kingdom's name banner: tapped once after each line the lessons
    // say on the map (one of them asks for the kingdom's name), not again
    // and again.
    if (KingdomLabel* banner = gametest::ScreenReader::firstShownOfClass<KingdomLabel>(kingdom))
        if (RibbonLabel* ribbon = banner->GetRibbonLabel();
            ribbon && tries_["kingdom:banner|" + lastLineSaid_]++ < 1 && gametest::ScreenReader::shownBox(ribbon)) {
            lastKingdomTap_ = "the kingdom's banner";
            return tapShown(ribbon, "the kingdom's name banner");
        }
    for (const MapThing& thing : things) {
        const std::string key =
            "kingdom:" + thing.what + "|" + progress + "|" + std::to_string(firstVillageEnded_) + "|" + lastLineSaid_;
        if (tries_[key]++ >= 1)
            continue;
        if (!dragUntilClear(thing.node))
            return true;
        lastKingdomTap_ = thing.what;
        return tapShown(thing.node, thing.what + " on the map");
    }
    // Everything on the map tried for this purse: the castle's shop. Its
    // button dimmed once parts have been bought: nothing is left to build,
    // the castle stands whole.
    if (BottomMenuBar* bar = kingdom->GetBottomMenuBar()) {
        auto* castleButton = dynamic_cast<kiln::MenuItem*>(bar->GetCastleButton());
        if (castleButton && gametest::ScreenReader::isShown(castleButton) && !castleButton->isEnabled() &&
            !castleTilesBought_.empty() && !castleComplete_) {
            castleComplete_ = true;
            log("the castle's shop is dimmed, every part built: the castle stands whole");
            milestones_.push_back("the castle whole (step " + std::to_string(steps_) + ")");
        }
        // Looked at again once a part has been bought or built: what the
        // castle lists next.
        const std::string key = "kingdom:castle shop|" + progress + "|" + std::to_string(castleTilesBought_.size());
        if (tries_[key]++ < 1 && pressButton(bar->GetCastleButton(), "the castle's shop"))
            return true;
    }
    // Nothing on the map to do for this purse, and a collection wanted: an
    // ended village entered (the one least visited so) for a few boards of
    // its chests.
    if (collectionWanted_ && !endedVillages_.empty()) {
        LandVillage* chosen = nullptr;
        // The villages the museum lists for the collection and those not
        // yet known (each entered once tells which village it is) in turn,
        // the least visited of them first, the richest in pieces of those:
        // one village's chests may be rare for a long while, and the hunt
        // must not stay with it.
        const auto rank = [this](LandVillage* v) {
            const auto known = spotVillage_.find(v->miId);
            if (known == spotVillage_.end())
                return 0;
            return wantedVillages_.count(known->second) ? 0 : 2;
        };
        const auto better = [this, &rank](LandVillage* a, LandVillage* b) {
            if (rank(a) != rank(b))
                return rank(a) < rank(b);
            if (huntVisits_[a->miId] != huntVisits_[b->miId])
                return huntVisits_[a->miId] < huntVisits_[b->miId];
            return piecesFoundAt_[a->miId] > piecesFoundAt_[b->miId];
        };
        for (LandVillage* village : gametest::ScreenReader::shownOfClass<LandVillage>(land))
            if (!chosen || better(village, chosen))
                chosen = village;
        if (chosen) {
            if (!dragUntilClear(chosen))
                return true;
            ++huntVisits_[chosen->miId];
            huntingAt_ = chosen->miId;
            huntBoardsLeft_ = kHuntBoards;
            // The hunt counts the boards played from here on.
            chainsOnThisBoard_ = 0;
            lastKingdomTap_ = "village " + std::to_string(chosen->miId) + ", for its chests";
            return tapShown(chosen, "village " + std::to_string(chosen->miId) + " on the map, for its chests");
        }
    }
    // Nothing on the map to do for this purse: the player comes back when
    // the castle's next tax is due.
    comeBackLater(kKingdomComeBack, "the kingdom offers nothing for now");
    return true;
}

} // namespace playthrough
