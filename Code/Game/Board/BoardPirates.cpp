// Pirates: on a sea board a woken pirate sails toward the player's ship
// along the shortest way over water the ship itself could sail (an A* search
// over the pieces), as far as its range allows, and fires at the ship when it
// ends next to it; each shot costs the player gold. Also the pirate dialogs
// shown when pirates have appeared.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleImageStates.h"
#include "Board/Ship.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace {
// Tag on the sail sequence in UpdatePirate, so that a new move can find and stop one still running
// on the same pirate.
constexpr int kMoveTag = 500;
constexpr int kBoss = 253;

// Grid distance in the units of the search: 10 for each column or row apart, the same as one
// straight step in FindPathToShip. Three columns and one row apart gives 40.
int manhattanCost(const Puzzle* a, const Puzzle* b)
{
    return (std::abs(a->GetColumn() - b->GetColumn()) + std::abs(a->GetRow() - b->GetRow())) * 10;
}
} // namespace

// Returns the pieces from the pirate to the ship, both included. When the ship can't be reached,
// the path ends at the searched piece nearest to it, which may be the pirate itself, leaving a
// path of one. It is empty only for a null argument. The search state lives in the pieces
// themselves (parent, cost so far, estimate), so two searches must not overlap.
std::vector<Puzzle*> Board::FindPathToShip(Puzzle* pirate, Puzzle* ship)
{
    std::vector<Puzzle*> path;
    if (!pirate || !ship)
        return path;
    const PuzzleDefinition* shipDefinition = ship->GetDefinition();
    std::vector<Puzzle*> open{pirate};
    std::vector<Puzzle*> closed;
    pirate->ResetPathData();
    pirate->mPathCostEstimate = manhattanCost(pirate, ship);
    Puzzle* best = nullptr;
    bool reached = false;
    auto contains = [](const std::vector<Puzzle*>& list, Puzzle* p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    while (!open.empty()) {
        auto currentIt = open.begin();
        // Linear scan for the lowest sum of cost so far and estimate. The strict comparison lets
        // the piece opened first win a tie.
        for (auto it = open.begin(); it != open.end(); ++it)
            if ((*it)->mPathCostSoFar + (*it)->mPathCostEstimate <
                (*currentIt)->mPathCostSoFar + (*currentIt)->mPathCostEstimate)
                currentIt = it;
        Puzzle* current = *currentIt;
        for (Puzzle* next : GetNeighbourSet(current, true, true)) {
            // A closed piece is final: its parent and cost are not changed again.
            if (contains(closed, next))
                continue;
            // The ship's own definition decides which pieces count as passable. The ship is
            // exempt, as it is the goal and not something to sail over. Without a definition only
            // a ship right beside the pirate can be reached.
            if (next != ship && !(shipDefinition && shipDefinition->connections.CanConnect(next->GetPuzzleId())))
                continue;
            if (!contains(open, next)) {
                // Clears the parent, which the test below reads as "not reached yet", so the first
                // cost found is accepted whatever it is.
                next->ResetPathData();
                open.push_back(next);
            }
            const int dx = std::min(std::abs(current->GetColumn() - next->GetColumn()), 1);
            const int dy = std::min(std::abs(current->GetRow() - next->GetRow()), 1);
            // With the 5 added on the next line, a straight step costs 5 + 5 = 10 and a diagonal
            // one 10 + 5 = 15, cheaper than the 20 of two straight steps round the corner.
            const int step = (dx == 0 || dy == 0) ? 10 * std::max(dx, dy) - 5 : 10 * std::max(dx, dy);
            const int cost = step + current->mPathCostSoFar + 5;
            if (!next->mPathParent || cost < next->mPathCostSoFar) {
                next->mPathParent = current;
                next->mPathCostSoFar = cost;
                next->mPathCostEstimate = manhattanCost(next, ship);
            }
        }
        closed.push_back(current);
        // Remembers the closed piece with the lowest estimate, as the place to head for if the
        // ship is never reached.
        if (!best || current->mPathCostEstimate < best->mPathCostEstimate)
            best = current;
        open.erase(std::find(open.begin(), open.end(), current));
        if (current == ship) {
            reached = true;
            break;
        }
    }
    Puzzle* end = reached ? ship : best;
    if (!reached)
        kiln::log("There is no way between pirate and players ship, yargh");
    // The parents lead back to the pirate; a guard stops a broken chain.
    for (Puzzle* step = end; step && path.size() <= closed.size() + open.size(); step = step->mPathParent) {
        path.push_back(step);
        if (step == pirate)
            break;
    }
    std::reverse(path.begin(), path.end());
    // Every piece the search touched is in one of the two lists, so these loops leave no old
    // parents or costs behind. They must run after the path has been read from the parents.
    for (Puzzle* piece : open)
        piece->ResetPathData();
    for (Puzzle* piece : closed)
        piece->ResetPathData();
    return path;
}

// Plans and starts one pirate's whole turn. The board's cells are changed at once, while the
// sailing, the appearing water and the shot are queued as timed actions, with t counting the
// seconds up to each step. longest is only ever raised, so it can gather the maximum over several
// pirates, and sounds gathers ids for the caller.
void Board::UpdatePirate(Puzzle* pirate, float& longest, std::set<int>& sounds)
{
    Ship* ship = GetShip();
    if (!pirate || !ship)
        return;
    std::vector<Puzzle*> path = FindPathToShip(pirate, ship);
    // The first entry is the pirate's own cell; what remains are the cells to enter.
    if (!path.empty())
        path.erase(path.begin());
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const int range = pirate->GetPuzzleId() == kBoss ? (store ? store->changer_253_limit : 0) : pirate->GetPower();
    bool shoot = false;
    if (!path.empty() && path.back() == ship) {
        // The ship's cell is dropped so that the pirate stops beside it. With range 3 and two
        // cells to sail, 2 < 3 allows the shot here. With three cells it doesn't, but the
        // neighbour check after the loop then grants it. A pirate already beside the ship has no
        // cells to sail and fires if its range is above 0.
        path.pop_back();
        shoot = static_cast<int>(path.size()) < range;
    }
    // Cuts the route to the range: five cells with range 3 keeps the first three. The clamp to 0
    // matters because a negative range cast to size_t would become a huge size.
    if (static_cast<int>(path.size()) > std::max(range, 0))
        path.resize(static_cast<size_t>(std::max(range, 0)));

    if (!path.empty()) {
        pirate->setLocalZOrder(65);
        const int waiting = static_cast<int>(mFactory->GetPool().size());
        // One new piece is needed for each cell left behind, so only the shortfall is requested:
        // four steps with one piece waiting asks for three.
        RefreshPuzzlePool(std::max(0, static_cast<int>(path.size()) - waiting), 0, false);
    }
    kiln::Vector<kiln::FiniteTimeAction*> actions;
    float t = 0.0f;
    int leftColumn = pirate->GetColumn();
    int leftRow = pirate->GetRow();
    int leftZ = 55;
    kiln::Vec2 point = pirate->getPosition();
    for (size_t i = 0; i < path.size(); ++i) {
        Puzzle* entry = path[i];
        entry->mClaimed = true;
        // The water the pirate leaves behind.
        ClearCell(leftColumn, leftRow);
        if (Puzzle* fresh = mFactory->GetPool().empty() ? nullptr : mFactory->ExtractFromPool(0)) {
            fresh->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
            PlacePuzzle(fresh, leftColumn, leftRow);
            StorePuzzle(fresh, leftColumn, leftRow);
            fresh->release();
            fresh->setLocalZOrder(leftZ);
            fresh->mClaimed = true;
            // The piece is already in its cell but stays hidden until the pirate sets off from
            // there, at t, when the toggle shows it. The first appears at 0, the second after 0.5
            // seconds.
            fresh->setVisible(false);
            fresh->runAction(kiln::Sequence::create(kiln::DelayTime::create(t), kiln::ToggleVisibility::create()));
        }
        const kiln::Vec2 target = GetCellPosition(entry->GetColumn(), entry->GetRow());
        const int direction = GetDirection(point, target);
        // Turning is queued as an action, so the picture changes when this leg starts and not
        // while the route is being planned.
        actions.pushBack(kiln::CallFunc::create([pirate, direction] {
            if (PuzzleImageStates* states = pirate->GetImageStates())
                states->SetState(direction);
        }));
        actions.pushBack(kiln::MoveTo::create(0.5f, target));
        point = target;
        // Must match the duration of the MoveTo above, or the water and the removals drift out of
        // step with the pirate.
        t += 0.5f;
        leftColumn = entry->GetColumn();
        leftRow = entry->GetRow();
        // Read before the removal below, so the water placed here on the next step takes over this
        // piece's drawing order.
        leftZ = entry->getLocalZOrder();
        // The piece sailed over leaves the board when the pirate gets there,
        // through the one removal every piece takes (lists, map and chest).
        RemovePuzzle(entry, t, 0.01f, false, true); // sailed over, not collected
    }
    if (!path.empty()) {
        Puzzle* last = path.back();
        const int column = last->GetColumn();
        const int row = last->GetRow();
        // Looks at all eight cells around the final one, so a ship touching only at a corner is
        // also fired at.
        for (int c = column - 1; c <= column + 1; ++c)
            for (int r = row - 1; r <= row + 1; ++r)
                if ((c != column || r != row) && GetPuzzle(c, r) == ship)
                    shoot = true;
        // The pirate's old cell already holds the water it left.
        StorePuzzle(pirate, column, row);
        actions.pushBack(kiln::CallFunc::create([pirate] { pirate->PlayMoveAnimation(); }));
        // The ids go into a set, so pirates that draw the same sound add it only once.
        if (store && !store->changer_piece_ids.empty())
            sounds.insert(store->changer_piece_ids[static_cast<size_t>(GameRandom::Next()) %
                                                   store->changer_piece_ids.size()]);
    }
    if (shoot) {
        const int shipColumn = ship->GetColumn();
        const int shipRow = ship->GetRow();
        // Keeps the ship's cell rather than its pointer and looks it up again when the pirate
        // arrives; if no ship is there by then, no shot is fired.
        actions.pushBack(kiln::CallFunc::create([this, pirate, shipColumn, shipRow] {
            if (auto* target = dynamic_cast<Ship*>(GetPuzzle(shipColumn, shipRow)))
                ShootThePlayer(pirate, target);
        }));
        t += 0.5f;
    }
    if (!actions.empty()) {
        pirate->stopActionByTag(kMoveTag);
        kiln::Action* sequence = kiln::Sequence::create(actions);
        sequence->setTag(kMoveTag);
        pirate->runAction(sequence);
        // A pirate with no actions leaves longest untouched.
        longest = std::max(longest, t);
    }
}

// Plays the shot halfway between the two pieces and the coins 0.1 seconds later, but takes the
// gold at once. Sound, coins and the red flash don't depend on the amount, so they also come when
// nothing is lost.
void Board::ShootThePlayer(Puzzle* pirate, Ship* ship)
{
    if (!pirate || !ship)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(169);
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (files && files->isFileExist("Animations/ship_fire.sam"))
        if (SamAnim::SamAnimNode* fire =
                SamAnim::SamAnimNode::create(files->fullPathForFilename("Animations/ship_fire.sam"), 0, nullptr)) {
            fire->setPosition((pirate->GetCenter() + ship->GetCenter()) * 0.5f);
            addChild(fire, 100);
            fire->PlaySectionOnceAndRemove("01");
        }
    // Copied now so that the delayed callback doesn't need the ship to still exist.
    const kiln::Vec2 shipCentre = ship->GetCenter();
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.1f), kiln::CallFunc::create([this, shipCentre] {
                                         if (AudioManager* audio = AudioManager::getInstance())
                                             audio->PlaySound(170);
                                         ParticleCache* cache = ParticleCache::getInstance();
                                         if (ORVParticle* coins =
                                                 cache ? cache->GetParticle("Particles/coin_ship_particle.plist") : nullptr) {
                                             coins->setAutoRemoveOnFinish(true);
                                             coins->setPosition(shipCentre);
                                             addChild(coins, 2147483647);
                                         }
                                     })));
    // A shot takes what the player has, never more: a balance at or below
    // zero (a pending spend included) loses nothing.
    if (Profile* profile = Profile::getInstance()) {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        // Added as long long so the sum can't overflow an int. With 50 gold, a pending -30 and a
        // shot cost of 35, the player has 20 and loses 20; with a sum of -5 the loss is 0.
        const long long have = static_cast<long long>(profile->Gold) + profile->PendingGoldChange;
        const long long cost = store ? std::llabs(static_cast<long long>(store->pirate_shot_gold)) : 0;
        const long long loss = std::min(std::max(have, 0LL), cost);
        if (loss > 0)
            profile->AddGold(static_cast<int>(-loss), "");
        if (TopBar* bar = TopBar::GetCurrent())
            bar->Refresh(1, true);
    }
    ship->FlashRed();
}

// Shows the pirate dialog when pieces of kind 251, 252 or 253 are counted in mPlacedKinds and the
// tutorial belonging to them has been played.
void Board::CheckDefeatedPirates()
{
    const auto placed = [this](int kind) {
        // Uses find because operator[] would add an empty entry for a kind that isn't there.
        auto it = mPlacedKinds.find(kind);
        return it != mPlacedKinds.end() ? it->second : 0;
    };
    const int sloops = placed(251);
    const int brigs = placed(252);
    const int bosses = placed(253);
    if (sloops + brigs + bosses == 0)
        return;
    const TutorialManager* manager = TutorialManager::getInstance();
    if (!manager)
        return;
    const TutorialManager& tutorials = *manager;
    bool told;
    // The first kind present in this order decides. With a 251 and a 253 on the board only
    // tutorial 52 counts, even if 54 was played; with a 252 and a 253 either 53 or 54 is enough.
    if (sloops > 0)
        told = tutorials.wasTutorialPlayed(52);
    else if (brigs > 0)
        told = tutorials.wasTutorialPlayed(53) || (bosses > 0 && tutorials.wasTutorialPlayed(54));
    else
        told = tutorials.wasTutorialPlayed(54);
    Profile* profile = Profile::getInstance();
    const bool pirateVillage = profile && profile->CurrentVillage == 5;
    // In village 5 tutorial 47 must have been played as well.
    if (told && (!pirateVillage || tutorials.wasTutorialPlayed(47)))
        ShowPirateDialog();
}

void Board::ShowPirateDialog()
{
    Profile* profile = Profile::getInstance();
    // Dialog 215 once DefeatedPirateBoss is set, otherwise a random one from 210 to 214, also when
    // there is no profile. An id without a definition shows nothing.
    const int id = profile && profile->DefeatedPirateBoss ? 215 : GameRandom::Next() % 5 + 210;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (DialogDefinition* dialog = store ? store->GetDialogDefinition(id) : nullptr)
        dispatchEvent(new ORVEvent("Display dialog", kORVEventDisplayDialog,
                                   new DisplayDialogData(dialog, -1, nullptr, nullptr)));
}
