// The tutorial's scripts of the boards: the sea's message popups, the first
// tool, the first harvested resource, the tool description and the treasure
// map forced on the first village's farm.
#include <memory>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventType.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScriptSteps.h"
#include "UI/MWPopup.h"
#include "UI/MessagePopup.h"
#include "Village/VillageInventoryInfoNode.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/base/Log.h"

namespace TutorialScripts {
namespace {

constexpr int kBoardScriptsRake = 11;
constexpr int kBoardScriptsIslandMoves = 23;
constexpr int kBoardScriptsShipMoves = 24;
constexpr int kBoardScriptsFirstResource = 27;
constexpr int kBoardScriptsToolDescription = 30;
constexpr int kBoardScriptsFirstVillageMap = 64;

constexpr int kBoardScriptsRakeDialog = 7;
constexpr int kBoardScriptsFirstResourceDialog = 22;
constexpr int kBoardScriptsToolDescriptionDialog = 116;

constexpr int kBoardScriptsSeaBoard = 3;

constexpr int kBoardScriptsIslandMovesPopup = 40;
constexpr int kBoardScriptsShipMovesPopup = 41;
// The castle's gatehouse, while it is the castle's next part, sends the
// player back to the first village's fields, where the old map waits.
constexpr int kBoardScriptsMapCastle = 7;
constexpr int kBoardScriptsMapPiece = 88;

BoardInventoryNode* boardScriptsInventory()
{
    BoardScene* board = StepsBoard(StepsRunningScene());
    return board ? board->GetInventory() : nullptr;
}

VillageInventoryInfoNode* boardScriptsInfoPanel()
{
    BoardInventoryNode* inventory = boardScriptsInventory();
    return inventory ? inventory->GetInfoPanel() : nullptr;
}

// The sea's lessons speak of its islands and its ship: a request queued while
// another lesson held the slot at sea waits for the next sea, whatever board
// comes first.
BoardScene* boardScriptsSea(MWScene* scene)
{
    BoardScene* board = StepsBoard(scene);
    return board && board->GetBoardType() == kBoardScriptsSeaBoard ? board : nullptr;
}

void boardScriptsRemoveToolPointer()
{
    if (BoardInventoryNode* inventory = boardScriptsInventory())
        inventory->RemovePointer();
}

// The rake's finger holds the board until the rake is used: the touch must
// be able to use one. Meeting the first clover unlocks the rake without
// giving one, so the touch buys it; a player who cannot pay (say, back on a
// board after a relaunch, the coins spent in the village) would only get the
// shop's offer, and closing it brought the finger back for ever.
bool boardScriptsRakeAtHand()
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const EntityDefinition* rake = store ? store->GetEntityDefinition(BoardInventoryNode::kTutorialTool) : nullptr;
    const Profile* profile = Profile::getInstance();
    if (!rake || !profile)
        return false;
    return rake->priceCurrency == -1 || profile->GetToolCount(rake->id) >= 1 ||
           profile->GetCurrencyAmountForEntity(rake) >= store->GetBoardToolPrice(rake);
}

// Board rake tutorial: a finger on the rake until the player uses a tool.
// Without a rake the touch can use it declines and waits in the queue for a
// board where the player has one or can pay for it.
Result playRake(TutorialManager& manager, MWScene* scene)
{
    DialogDefinition* dialog = StepsDialog(kBoardScriptsRakeDialog);
    if (!StepsBoard(scene) || !dialog || !boardScriptsRakeAtHand() ||
        !manager.displayDialog(dialog, -1, true, nullptr, nullptr))
        return Result::Declined;
    if (BoardInventoryNode* inventory = boardScriptsInventory())
        inventory->PointAtTool(BoardInventoryNode::kTutorialTool, [](bool) {
            boardScriptsRemoveToolPointer();
            StepsFinish(kBoardScriptsRake)();
        });
    return Result::Started;
}

void boardScriptsDimTheSea(bool on)
{
    if (BoardScene* board = StepsBoard(StepsRunningScene()))
        if (auto* sea = dynamic_cast<SeaBoard*>(board->GetBoard()))
            sea->SetMovesTutorialActive(on);
}

// Board sea island moves tutorial: its message popup over a dimmed board.
// Like the fields' popup it waits in the scene's queue when it cannot open
// now, the board dimmed only once it shows.
Result playIslandMoves(TutorialManager& manager, MWScene* scene)
{
    const auto closed = [] {
        // The dimming was for the popup: the board comes back with it.
        boardScriptsDimTheSea(false);
        StepsFinish(kBoardScriptsIslandMoves)();
    };
    if (!boardScriptsSea(scene))
        return Result::Declined;
    if (scene->TryToAddPopup(kBoardScriptsIslandMovesPopup, new MessagePopupData(closed), true)) {
        boardScriptsDimTheSea(true);
        return Result::Started;
    }
    if (!scene->IsPopupTypeQueued(kBoardScriptsIslandMovesPopup))
        return Result::Declined;
    StepsWait(manager, kORVEventPopupOpened, [](const ORVEvent* event) {
        const auto* data = event ? event->GetDataAs<ORVEventData<MWPopup*>>() : nullptr;
        if (!data || !data->GetValue() || data->GetValue()->GetPopupType() != kBoardScriptsIslandMovesPopup)
            return false;
        boardScriptsDimTheSea(true);
        return true;
    });
    return Result::Started;
}

// Opens the ship moves popup on the running scene; a popup that can be
// neither opened nor queued leaves nothing to finish the tutorial: it is
// handed back to the queue.
void boardScriptsOpenShipMovesPopup()
{
    MWScene* running = StepsRunningScene();
    if (running && (running->TryToAddPopup(kBoardScriptsShipMovesPopup,
                                           new MessagePopupData(StepsFinish(kBoardScriptsShipMoves)), true) ||
                    running->IsPopupTypeQueued(kBoardScriptsShipMovesPopup)))
        return;
    kiln::log("TutorialManager. The ship moves popup cannot open; the tutorial waits in the queue");
    if (TutorialManager* owner = TutorialManager::getInstance()) {
        owner->cancelTutorial(kBoardScriptsShipMoves);
        owner->addToQueue(kBoardScriptsShipMoves);
    }
}

// After the move, and after the notices the move queued.
void boardScriptsShowShipMoves()
{
    TutorialManager* manager = TutorialManager::getInstance();
    PNManager* notices = PNManager::getInstance();
    if (!manager || !notices || !notices->HasQueuedNotifications()) {
        boardScriptsOpenShipMovesPopup();
        return;
    }
    StepsWait(*manager, kORVEventLastDialogNotificationFromSectionHidden, [](const ORVEvent*) {
        boardScriptsOpenShipMovesPopup();
        return true;
    });
}

void boardScriptsShowOnNextFrame(MWScene* scene)
{
    scene->runAction(kiln::Sequence::create(kiln::DelayTime::create(0),
                                            kiln::CallFunc::create(boardScriptsShowShipMoves), nullptr));
}

// Board sea ship moves tutorial.
Result playShipMoves(TutorialManager& manager, MWScene* scene)
{
    BoardScene* board = boardScriptsSea(scene);
    if (!board)
        return Result::Declined;
    if (board->GetBoard() && board->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT) {
        boardScriptsShowOnNextFrame(scene);
    } else {
        StepsWait(manager, kORVEventBoardCleanedAfterMove, [](const ORVEvent*) {
            if (MWScene* running = StepsRunningScene())
                boardScriptsShowOnNextFrame(running);
            return true;
        });
    }
    // Leaving the board hands the tutorial back to the queue (the wait, the
    // scene's actions and its popups go with the scene).
    manager.SetSceneChangeCleanup([] {
        if (TutorialManager* owner = TutorialManager::getInstance()) {
            owner->cancelTutorial(kBoardScriptsShipMoves);
            owner->addToQueue(kBoardScriptsShipMoves);
        }
    });
    return Result::Started;
}

bool boardScriptsFirstResourceReady(BoardScene* board)
{
    const TimeFlowBar* bar = board ? board->GetTimeFlowBar() : nullptr;
    return board && !board->HasOpenPopups() && bar && bar->GetMovesLeft() >= 2 && board->GetBoard() &&
        !board->GetBoard()->HasPendingDiscoveries() && board->GetLastHarvestedResource() != -1;
}

void boardScriptsEndFirstResource()
{
    if (VillageInventoryInfoNode* panel = boardScriptsInfoPanel())
        panel->ClearHighlight();
    StepsFinish(kBoardScriptsFirstResource)();
}

// Board fields first resource: the harvested resource's slot breathes until
// the player touches a slot (its bubble shows) or makes another chain.
Result playFirstResource(TutorialManager& manager, MWScene* scene)
{
    BoardScene* board = StepsBoard(scene);
    DialogDefinition* dialog = StepsDialog(kBoardScriptsFirstResourceDialog);
    if (!boardScriptsFirstResourceReady(board) || !dialog ||
        !manager.displayDialog(dialog, -1, true, nullptr, nullptr))
        return Result::Declined;
    if (BoardInventoryNode* inventory = board->GetInventory())
        if (VillageInventoryInfoNode* panel = inventory->GetInfoPanel())
            panel->HighlightResource(board->GetLastHarvestedResource());
    // Whether the bubble's wait is still on.
    auto waiting = std::make_shared<bool>(true);
    ORVEventListenerFunctional* bubble =
        StepsWait(manager, kORVEventPuzzleToResourceBubbleAppeared, [waiting](const ORVEvent*) {
            *waiting = false;
            boardScriptsEndFirstResource();
            return true;
        });
    StepsWait(manager, kORVEventPuzzleChained, [waiting, bubble](const ORVEvent*) {
        if (*waiting) {
            *waiting = false;
            if (TutorialManager* owner = TutorialManager::getInstance())
                owner->DropScriptListener(bubble);
            boardScriptsEndFirstResource();
        }
        return true;
    });
    // The scene's change drops both waits; the tutorial counts as seen.
    manager.SetSceneChangeCleanup([waiting] {
        if (*waiting) {
            *waiting = false;
            StepsFinish(kBoardScriptsFirstResource)();
        }
    });
    return Result::Started;
}

// Board fields tool description: a touch-and-hold finger on the rake until
// the panel shows a tool's description. Leaving first keeps the tutorial
// current: the next scene's resume asks for it again.
Result playToolDescription(TutorialManager& manager, MWScene* scene)
{
    BoardScene* board = StepsBoard(scene);
    DialogDefinition* dialog = StepsDialog(kBoardScriptsToolDescriptionDialog);
    if (!ToolDescriptionApplies(board) || !dialog || !manager.displayDialog(dialog, -1, true, nullptr, nullptr))
        return Result::Declined;
    if (BoardInventoryNode* inventory = board->GetInventory())
        inventory->PointAtToolHold(BoardInventoryNode::kTutorialTool, nullptr);
    StepsWait(manager, kORVEventInventoryInfoNodeChangedIntoToolDescription, [](const ORVEvent*) {
        boardScriptsRemoveToolPointer();
        StepsFinish(kBoardScriptsToolDescription)();
        return true;
    });
    manager.SetSceneChangeCleanup([] {});
    return Result::Started;
}

// Chest in first village: the first chain collected on the first village's
// farm brings a treasure map next, unless a map spawned already. The
// tutorial counts as played at once; its waits last while the board does.
Result playFirstVillageMap(TutorialManager& manager, MWScene* scene)
{
    const Profile* profile = Profile::getInstance();
    if (StepsVillageId(StepsBoard(scene) ? scene : nullptr) != 1 || !profile || !profile->NextKingdomBuilding ||
        profile->NextKingdomBuilding->id != kBoardScriptsMapCastle)
        return Result::Declined;
    ORVEventListenerFunctional* collected = StepsWait(manager, kORVEventPuzzlesCollected, [](const ORVEvent*) {
        BoardScene* board = StepsBoard(StepsRunningScene());
        if (PuzzleFactory* factory = board && board->GetBoard() ? board->GetBoard()->GetPuzzleFactory() : nullptr)
            factory->CreatePieces(1, kBoardScriptsMapPiece, 0);
        return true;
    });
    StepsWait(manager, kORVEventBoardMapSpawned, [collected](const ORVEvent*) {
        if (TutorialManager* owner = TutorialManager::getInstance())
            owner->DropScriptListener(collected);
        return true;
    });
    return Result::Completed;
}

} // namespace

// The fields' lesson of the second village's first farm: the sea and the
// mine show no rake to hold, so there it could never end and would keep
// their own lessons waiting.
bool ToolDescriptionApplies(BoardScene* board)
{
    const VillageDefinition* village = board ? board->GetVillageDefinition() : nullptr;
    return village && village->GetId() == 2 && village->farmVisits == 0 && board->GetBoardType() == 1;
}

const std::vector<Script>& BoardScripts()
{
    static const std::vector<Script> scripts = {
        {kBoardScriptsRake, playRake, {kBoardScriptsRakeDialog}},
        {kBoardScriptsIslandMoves, playIslandMoves, {}},
        {kBoardScriptsShipMoves, playShipMoves, {}},
        {kBoardScriptsFirstResource, playFirstResource, {kBoardScriptsFirstResourceDialog}},
        {kBoardScriptsToolDescription, playToolDescription, {kBoardScriptsToolDescriptionDialog}},
        {kBoardScriptsFirstVillageMap, playFirstVillageMap, {}},
    };
    return scripts;
}

} // namespace TutorialScripts
