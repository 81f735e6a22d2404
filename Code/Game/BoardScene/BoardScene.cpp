#include "BoardScene/BoardScene.h"
#include "Kingdom/KingdomScene.h"
#include "Village/VillageScene.h"

#include <algorithm>
#include <functional>
#include <cstdio>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/ChallengeSummaryPopupData.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Notifications/ToolNotification.h"
#include "Data/EntityDefinition.h"
#include "BoardScene/TimeFlowBar.h"
#include "Board/Puzzle.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionDefferedFade.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// The goal of the royal quest being played, or null when none is.
ChallengeDefinition* boardSceneActiveRoyalQuestChallenge()
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const RoyalQuestDefinition* quest = challenges ? challenges->GetActiveRoyalQuestDefinition() : nullptr;
    return quest ? quest->challenge : nullptr;
}
// The side panel's width (the top bar's side-panel width).
constexpr float kSidePanelWidth = 351.0f;
// How long a collected piece takes to leave the board.
constexpr float kCollectedRemovalTime = 0.2f;
} // namespace

int BoardScene::SceneKindForBoardType(int boardType)
{
    switch (boardType) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 2;
    default: return -1;
    }
}

int BoardScene::SceneKindForRulesIndex(int boardIndex)
{
    static constexpr int kKinds[] = {-1, 3, 4, 5, 2};
    return boardIndex >= 0 && boardIndex < 5 ? kKinds[boardIndex] : -1;
}

std::string BoardScene::GetBoardTypeName(int boardType)
{
    switch (boardType) {
    case 0: return "any";
    case 1: return "Farm";
    case 2: return "Mine";
    case 3: return "Sea";
    case 4: return "invalid";
    default: return "none";
    }
}

BoardScene* BoardScene::GetRunning()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<BoardScene*>(director->getRunningScene()) : nullptr;
}

int BoardScene::ConvertCollectibleProgress(int& progress, int perResource)
{
    if (perResource <= 0 || progress < perResource)
        return 0;
    const int made = progress / perResource;
    progress -= made * perResource;
    return made;
}

int BoardScene::AddCollectedToVillage(int puzzleId, int count)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!mpVillage || !definitions || count <= 0)
        return 0;
    PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(puzzleId);
    ResourceDefinition* resource = puzzle ? definitions->GetResourceDefinition(puzzle->resourceId) : nullptr;
    PuzzleDefinition* source = resource ? definitions->GetPuzzleDefinition(resource->GetSourcePuzzleId()) : nullptr;
    if (!source)
        return 0;
    int progress = mpVillage->GetCollectibleQuantity(puzzleId) + count * (source->HasProperty(64) ? 2 : 1);
    const int made = ConvertCollectibleProgress(progress, source->GetPiecesPerResource());
    mpVillage->SetCollectibleQuantity(puzzleId, progress);
    if (made > 0) {
        const int id = resource->GetId();
        // A resource in the stock is one the player has found, whichever
        // kind yielded it (iron ore gives copper).
        if (Profile* profile = Profile::getInstance())
            profile->UnlockResource(id, false);
        // Through the village: the panel hears of it, the profile counts it,
        // and workers and influence go where they belong.
        mpVillage->SetResourceQuantity(id, mpVillage->resourceQuantities[id] + made, true, true);
        dispatchEvent(new ORVEvent("Puzzle Selected", kORVEventResourceHarvested, new ActionIntIntData(id, made)));
        dispatchEvent(new ORVEvent("ResourceGathered", 148, new ActionIntIntData(id, made)));
    }
    return made;
}

BoardScene::BoardScene(int sceneKind, int entryMode) : MWScene(sceneKind), miEntryMode(entryMode) {}

BoardScene::~BoardScene()
{
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
    removeEventListenerFromAllTypes(this);
    // A scene that was made but never shown still holds the bars' fades,
    // whose actions keep their buttons alive: they stop with the scene.
    cleanup();
}

BoardScene* BoardScene::createForVillage(int boardType, int entryMode, VillageDefinition* village, int extra)
{
    auto* scene = new BoardScene(SceneKindForBoardType(boardType), entryMode);
    if (!scene->init(boardType, village ? village->GetRules() : nullptr, village, extra)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

BoardScene* BoardScene::createWithRules(int boardIndex, int entryMode, VillageRules* rules, int extra)
{
    if (!rules)
        return nullptr;
    auto* scene = new BoardScene(SceneKindForRulesIndex(boardIndex), entryMode);
    rules->ActivateBoardPuzzles();
    if (!scene->init(boardIndex, rules, nullptr, extra)) {
        delete scene;
        return nullptr;
    }
    scene->SetBoardMode(rules->BoardMode);
    scene->autorelease();
    return scene;
}

bool BoardScene::init(int boardType, VillageRules* rules, VillageDefinition* village, int extra)
{
    // Only farm, mine and sea boards exist: no bar or board is made for any
    // other type, so such a scene is refused before anything is built.
    if (boardType < 1 || boardType > 3) {
        kiln::log("BoardScene::init() unknown board type %i", boardType);
        return false;
    }
    if (!MWScene::init())
        return false;
    miBoardType = boardType;
    miExtra = extra;
    mpVillage = village;
    // Research counts on every farm, whatever it was entered from.
    if (boardType == 1)
        dispatchEvent(new ORVEvent("Set Research Listener Active", 238, new ORVEventData<bool>(true)));
    mpRules = rules;
    if (mpRules)
        mpRules->RefreshAvailableTools();
    // The challenges of this kind of board count from here: village 0,
    // caravan 1, endless 2, royal quests 3.
    if (mpRules) {
        static constexpr int kManagers[] = {-1, 0, 2, 1, 3};
        if (mpRules->BoardMode >= 1 && mpRules->BoardMode <= 4)
            dispatchEvent(new ORVEvent("Activate Given Challenge Manager", kORVEventActivateGivenChallengeManager,
                                       new ORVEventData<int>(kManagers[mpRules->BoardMode])));
    }
    createBars();

    LoadBoardGuiSheet();
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;

    // The side panel: the board inventory with the tools of this board.
    const kiln::Size panelSize(kSidePanelWidth, H - 72);
    mpInventory = village ? BoardInventoryNode::createWithVillage(this, panelSize, village)
                          : BoardInventoryNode::createWithRules(this, panelSize, rules);
    if (mpInventory) {
        mpInventory->setPosition(4, 4);
        addChild(mpInventory, 5);
        createSidePanelBackground(mpInventory->getContentSize());
    }
    createPlayAreaBackground(mpInventory ? mpInventory->getContentSize().width : kSidePanelWidth);

    const float cx = W - (W - kSidePanelWidth - 4) / 2;
    const float barWidth = boardType == 3 ? W - kSidePanelWidth - 6 : 600.0f;
    mpTimeFlowBar = TimeFlowBar::create(boardType, barWidth);
    if (!mpTimeFlowBar)
        return false;
    const float barY = H - mpTimeFlowBar->getContentSize().height;
    mpTimeFlowBar->setPosition(cx - barWidth / 2, barY);
    // Covers fill the gaps beside a farm or mine bar; the right one also
    // runs under the calendar, so the bar joins the scene after them.
    if (boardType != 3) {
        const float gap = (W - kSidePanelWidth - 4 - barWidth) / 2;
        kiln::Node* calendar = mpTimeFlowBar->GetCalendarNode();
        const float c = calendar ? calendar->getContentSize().width * calendar->getScaleX() : 0.0f;
        const float barHeight = mpTimeFlowBar->getContentSize().height;
        for (int side = 0; side < 2; ++side) {
            kiln::Sprite* cover = kiln::Sprite::createWithSpriteFrameName("timebar_cover.png");
            if (!cover || cover->getContentSize().width <= 0)
                continue;
            const float w = cover->getContentSize().width;
            cover->setAnchorPoint(side == 0 ? kiln::Vec2(1, 0) : kiln::Vec2(0, 0));
            cover->setScaleX((side == 0 ? gap : c + gap) / w);
            cover->setScaleY(barHeight / cover->getContentSize().height);
            cover->setPosition(side == 0 ? cx - barWidth / 2 : cx + barWidth / 2 - c, H - barHeight);
            addChild(cover, 3);
        }
    }
    addChild(mpTimeFlowBar, 3);

    // The tool notification waits off screen at the right edge.
    mpToolNotification = ToolNotification::create();
    if (mpToolNotification) {
        const kiln::Size size = mpToolNotification->getContentSize();
        mToolNotificationRest = kiln::Vec2(W - size.width / 2, barY - 25 - size.height / 2);
        mpToolNotification->setPosition(W + size.width / 2, mToolNotificationRest.y);
        addChild(mpToolNotification, 4);
    }

    mpBoard = Board::create(this, boardType, rules);
    if (!mpBoard) {
        kiln::log("BoardScene::init() no board of type %i for these rules", boardType);
        return false;
    }
    // Our window is smaller than the board's design screen: the board is
    // scaled down to fit the play area beside the side panel, under the bar.
    // What is fitted is everything the board draws: its background, its grid
    // (which on a farm larger than 6 by 6 reaches beyond the background) and
    // the frame around them.
    const kiln::Rect drawn = mpBoard->GetDrawnBounds();
    const float left = drawn.getMinX(), bottom = drawn.getMinY();
    const float drawnWidth = drawn.size.width, drawnHeight = drawn.size.height;
    float scale = 1.0f;
    if (drawnWidth > 0 && drawnHeight > 0)
        scale = std::min({1.0f, (W - kSidePanelWidth - 8) / drawnWidth, (barY - 4) / drawnHeight});
    // Scaled from its lower left corner, so that the position below is where
    // that corner lands.
    mpBoard->setAnchorPoint(kiln::Vec2::ZERO);
    mpBoard->setScale(scale);
    mpBoard->setPosition(cx - scale * (left + drawnWidth / 2),
                         std::max(0.0f, barY / 2 - scale * drawnHeight / 2) - scale * bottom);
    addChild(mpBoard, 1);

    if (!startBoard())
        return false;
    RefreshInventory();

    RegisterEventTypes();
    RegenerateVillageResourceValues();
    if (!mbResumed)
        resetBoardAchievements();
    Profile* profile = Profile::getInstance();
    const bool royalQuestBoard = BoardSave::InCacheFor(mpRules);
    if (profile && !royalQuestBoard) {
        profile->CurrentBoard = boardType;
        profile->PlayerOnCaravan = mpRules && mpRules->BoardMode == 3;
        profile->PlayerOnKingdom = false;
    }
    if (TimeManager* time = TimeManager::getInstance())
        time->addCallback(this, [this](TimeManager::TimeEvent event, bool) { return OnTimeEvent(event); }, false);
    if (profile) {
        CloudSaveManager* saves = CloudSaveManager::getInstance();
        saves->startSaveTransaction();
        profile->SaveWithAchievements();
        if (royalQuestBoard)
            if (ChallengeManager* challenges = ChallengeManager::getInstance())
                challenges->SaveRoyalQuests();
        saves->finishSaveTransaction();
    }
    scheduleUpdate();
    return true;
}

void BoardScene::syncBarFromSave(const BoardSave& save)
{
    mpTimeFlowBar->SetData(save.Moves, save.MaxMoves > 0 ? save.MaxMoves : mpTimeFlowBar->GetMoveLimit(),
                           mpTimeFlowBar->CapacityFor(mpRules),
                           save.IslandMoves, save.MaxIslandMoves, std::max(1, save.MovesMultiplier),
                           std::vector<int>(save.SeasonsLengths.begin(), save.SeasonsLengths.end()),
                           std::vector<int>(save.SeasonsIndices.begin(), save.SeasonsIndices.end()),
                           save.CurrentSeason);
}

bool BoardScene::startBoard()
{
    const int columns = mpBoard->GetColumnCount();
    const int rows = mpBoard->GetRowCount();
    Profile* profile = Profile::getInstance();
    // A royal quest's board resumes its own snapshot (in the cache archive);
    // it leaves the board the profile names, and that board's snapshot in
    // the save archive, alone.
    const bool royalQuestBoard = BoardSave::InCacheFor(mpRules);
    const bool boardIsCurrent = royalQuestBoard || (profile && profile->CurrentBoard == miBoardType);
    // 1. The board left in the middle of a move sequence, when it is this one.
    if (boardIsCurrent) {
        BoardSave current(false, royalQuestBoard);
        if (current.Load() == Success && !current.Cleared && current.IsResumable(columns, rows)) {
            syncBarFromSave(current);
            if (mpBoard->RestoreFromStateSave(&current)) {
                kiln::log("BoardScene: resumed the unfinished board %d", miBoardType);
                mbResumed = true;
                return true;
            }
        }
    }
    mpTimeFlowBar->Setup(mpRules);
    // 2. The village's board kept from the last visit: its pieces, while the
    // year starts again with the bar's fresh counts.
    if (mpBoard->HasKeptBoard()) {
        BoardSave kept(false, royalQuestBoard);
        if (kept.LoadBoardDocument(miBoardType, GetVillageId()) == Success && kept.IsResumable(columns, rows) &&
            mpBoard->RestoreForNextYear())
            return true;
    }
    // 3. A fresh board.
    mpBoard->BuildGrid();
    return true;
}

int BoardScene::GetVillageId() const
{
    return mpVillage ? mpVillage->GetId() : kNoVillageId;
}

void BoardScene::SetInteractive(bool interactive)
{
    if (mpBoard)
        mpBoard->SetTouchEnabled(interactive && !mbFinishing);
    if (mpInventory)
        mpInventory->SetTouchEnabled(interactive && !mbFinishing);
}

void BoardScene::RegisterEventTypes()
{
    MWScene::RegisterEventTypes();
    for (int type : {87, 104, 122, 123, 217, 218, 279, 284, 147, 116})
        addEventListener(this, type);
    if (mpVillage)
        addEventListener(this, 216);
}

bool BoardScene::HandleEvent(const ORVEvent* event)
{
    if (MWScene::HandleEvent(event))
        return true;
    switch (event->GetType()) {
    case kORVEventPuzzlesCollected: {
        // Each piece is credited once, here, where it still stands on the
        // board: its removal that follows leaves the crediting to us.
        auto credit = [this](Puzzle* piece) {
            if (!piece)
                return;
            kiln::Node* parent = piece->getParent();
            const kiln::Vec2 at = parent ? parent->convertToWorldSpace(piece->getPosition()) : piece->getPosition();
            OnPuzzleCollected(piece->GetPuzzleId(), 1, at, kCollectedRemovalTime);
        };
        if (auto* collected = event->GetDataAs<PuzzlesCollectedData>())
            for (Puzzle* piece : collected->mPuzzles)
                credit(piece);
        if (mpTimeFlowBar)
            mpTimeFlowBar->HideNextPuzzleInfo();
        ShowNextQueuedPopup();
        break;
    }
    case kORVEventToolBoughtGold:
        if (auto* bought = event->GetDataAs<ToolBoughtData>()) {
            mbToolBought = bought->mFlag;
            if (EntityDefinition* tool = bought->mTool) {
                const DefinitionsManager* store = DefinitionsManager::getInstance();
                const int spent = store ? store->GetBoardToolPrice(tool) : 0;
                if (tool->priceCurrency == 1)
                    miGoldSpentOnBoard += spent;
                else if (tool->priceCurrency == 2)
                    miRunesSpentOnBoard += spent;
            }
        }
        break;
    case 104:
        return true;
    case kORVEvent3OrLessMovesLeft:
        if (mpTimeFlowBar)
            ShowFewMovesWarning(mpTimeFlowBar->GetMovesLeft());
        break;
    case kORVEventBoardBlocked:
        ShowBoardBlockedText();
        break;
    case kORVEventResourceHarvested:
        if (auto* harvested = event->GetDataAs<ActionIntIntData>(); harvested && harvested->mSecond > 0)
            miLastHarvestedResource = harvested->mFirst;
        break;
    case kORVEventResourceFound:
        // A resource found on the board joins the village's store.
        if (auto* found = event->GetDataAs<ORVEventPairData<int, int>>(); found && mpVillage && found->mSecond > 0)
            mpVillage->AddResource(found->mFirst, found->mSecond, true);
        break;
    case kORVEventPresentOpened:
        // What a present held, and a kind found in the bushes, are shown by
        // the discovery popup.
        if (auto* held = event->GetDataAs<ORVEventData<int>>(); held && held->mValue != 0)
            if (DefinitionsManager* store = DefinitionsManager::getInstance())
                if (PuzzleDefinition* puzzle = store->GetPuzzleDefinition(held->mValue))
                    TryToAddPopup(16, new PuzzleDiscoveryPopupData(puzzle, 1, "Package"), true);
        break;
    case kORVEventCaravanChallengeClaimed:
        // The caravan's goal is met: the board ends now, and a move still
        // running ends it too.
        if (GetBoardMode() == 3 && mpBoard && !mbFinishing) {
            mpBoard->SetFinishOnRelease(true);
            mpBoard->FinishCaravanBoard();
        }
        break;
    case kORVEventVillageChallengeClaimed:
        if (auto* claimed = event->GetDataAs<ORVEventData<int>>())
            OnVillageChallengeClaimed(claimed->mValue);
        break;
    case kORVEventShowPuzzleDiscoveryPopup:
        if (auto* found = event->GetDataAs<ORVEventData<PuzzleDefinition*>>(); found && found->mValue)
            TryToAddPopup(16, new PuzzleDiscoveryPopupData(found->mValue, 0, "Bush"), true);
        break;
    default:
        break;
    }
    return false;
}

void BoardScene::ShowBoardBlockedText()
{
    if (!mpBoard)
        return;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    auto* node = kiln::Node::create();
    const kiln::Size size = mpBoard->getContentSize();
    node->setPosition(mpBoard->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
    node->setRotation(-15);
    node->setScale(0);
    LocalisationManager* texts = LocalisationManager::getInstance();
    const unsigned int wrap = static_cast<unsigned int>((win.width - kSidePanelWidth) / 2);
    kiln::Label* label = texts ? texts->CreateLabel(texts->GetText("t_board_blocked"), kFontConfig65Bold,
                                                    kiln::TextHAlignment::CENTER, wrap)
                               : kiln::Label::createWithSystemFont("t_board_blocked", "sans-serif", 40);
    node->addChild(label);
    addChild(node, 31, kBlockedTextTag);
    node->runAction(kiln::Sequence::create(kiln::EaseElasticOut::create(kiln::ScaleTo::create(0.7f, 1.5f)),
                                           kiln::RemoveSelf::create(true), nullptr));
    node->runAction(kiln::RotateTo::create(0.12f, 0));
}

void BoardScene::ShowFewMovesWarning(int movesLeft)
{
    if (!ShowsFewMovesWarning(movesLeft) || !mpBoard)
        return;
    removeChildByTag(kWarningTag);
    // The seal of the moves left; a plain number where the sheet is missing.
    const std::string frame = "end_farm" + std::to_string(movesLeft) + ".png";
    kiln::Node* warning = nullptr;
    if (kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        warning = kiln::Sprite::createWithSpriteFrameName(frame);
    } else {
        auto* label = kiln::Label::createWithSystemFont(std::to_string(movesLeft), "sans-serif", 96);
        label->setColor(kiln::Color3B(200, 40, 30));
        warning = label;
    }
    const kiln::Size size = mpBoard->getContentSize();
    warning->setPosition(mpBoard->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
    warning->setRotation(-15);
    warning->setScale(0);
    addChild(warning, 31, kWarningTag);
    warning->runAction(kiln::Sequence::create(kiln::EaseElasticOut::create(kiln::ScaleTo::create(0.7f, 1.1f)),
                                              kiln::RemoveSelf::create(true), nullptr));
    warning->runAction(kiln::RotateTo::create(0.12f, 0));
    PlayGameSound(19, false);
}

std::string BoardScene::GetActiveVillageDesc()
{
    if (!mpVillage)
        return "Caravan";
    char text[64];
    std::snprintf(text, sizeof(text), "%s %i", mpVillage->GetVillageState() == 4 ? "Closed village" : "Village",
                  mpVillage->GetId());
    return text;
}

void BoardScene::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    if (key != kiln::EventKeyboard::KeyCode::KEY_ESCAPE && key != kiln::EventKeyboard::KeyCode::KEY_BACK)
        return;
    if (!MWScene::OnBackButton(event))
        OnBackButton(event);
}

bool BoardScene::OnBackButton(kiln::Event*)
{
    if (mbFinishing || HasOpenPopups())
        return true;
    // A caravan is left at once; any other board asks first. Leaving ends
    // the board without its result, a royal quest with its summary.
    if (Profile* profile = Profile::getInstance(); profile && profile->PlayerOnCaravan) {
        Finish(false, 0, true);
        return true;
    }
    auto* data = new ConfirmationPopupData(
        GetText("leave_board_h"), GetText("leave_board_t"),
        [this] {
            // The question goes first: the quest's summary waits behind any
            // popup still open, and would wait for ever behind this one.
            if (mpRules && mpRules->BoardMode == 4) {
                ClosePopup(20);
                ShowBoardFinishedPopup();
            } else {
                Finish(false, 0, true);
            }
        },
        // A back tapped by mistake: the close icon stays on the board.
        [this] { ClosePopup(20); }, GetText("leave_ok_button"), false, "");
    TryToAddPopup(20, data, false);
    return true;
}

bool BoardScene::CanShowPopup(MWPopupType type, PopupData*)
{
    return !(type == 38 && mpBoard && !mpBoard->GetChain().empty());
}

bool BoardScene::CanCreatePopupType(MWPopupType type) const
{
    return type == 7 || type == kChallengeSummaryPopupType || MWScene::CanCreatePopupType(type);
}

int BoardScene::GetSceneMusic()
{
    switch (miBoardType) {
    case 1: return 8;
    case 2: return 6;
    case 3: return 5;
    default: return 0;
    }
}

void BoardScene::update(float dt)
{
    MWScene::update(dt);
}

bool BoardScene::IsNewBoardRecord()
{
    // Records are kept for village boards only: the experience a board gave
    // is its score, and a new best is stored as it is asked for.
    Profile* profile = Profile::getInstance();
    if (!profile || !mpRules || mpRules->BoardMode != 1)
        return false;
    return profile->SetBoardHighscore(miBoardType, miExperienceGained);
}

void BoardScene::OnVillageChallengeClaimed(int challengeId)
{
    // Tutorial 25 follows the claims of the village's challenges 3 and 4,
    // only while no farm board of the village has been played to its end.
    TutorialManager* tutorials = TutorialManager::getInstance();
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!mpVillage || !tutorials || !challenges || mpVillage->GetBoardVisits(1) != 0 ||
        tutorials->wasTutorialPlayed(25) || (challengeId != 3 && challengeId != 4))
        return;
    auto claimed = [challenges](int id) {
        const ChallengeDefinition* challenge = challenges->GetChallengeDefinition(id);
        return challenge && challenge->State == 4;
    };
    if (claimed(3) && claimed(4))
        tutorials->playOrQueueTutorial(this, 25);
}

void BoardScene::ShowChallengeSummary(ChallengeDefinition* challenge, bool royalQuest)
{
    // Nothing to sum up (no caravan challenge, no quest): the board ends as
    // the summary's close would end it, rather than leaving the player on a
    // board that takes no more moves.
    if (!challenge) {
        kiln::log("BoardScene::ShowChallengeSummary() no challenge to show, the board ends");
        OnChallengeSummaryClosed();
        return;
    }
    TryToAddPopup(kChallengeSummaryPopupType, new ChallengeSummaryPopupData(challenge, royalQuest), true);
}

void BoardScene::OnChallengeSummaryClosed()
{
    bool noFinishedEvent = !mpTimeFlowBar || mpTimeFlowBar->GetMovesUsed() != mpTimeFlowBar->GetMoveLimit();
    // A royal quest counts as finished also when its goal is reached.
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (const ChallengeDefinition* quest = boardSceneActiveRoyalQuestChallenge(); mpRules && mpRules->BoardMode == 4 && quest)
        noFinishedEvent = noFinishedEvent && challenges->GetActiveRoyalQuestUserProgress() < quest->targetCount;
    Finish(false, 0, noFinishedEvent);
}

void BoardScene::ShowBoardFinishedPopup()
{
    if (mbFinishing)
        return;
    const int mode = mpRules ? mpRules->BoardMode : 1;
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (mode == 3) {
        ++miFinishedPopups;
        // A caravan's summary already on top only counts the request.
        const MWPopup* top = GetTopPopup();
        if (top && top->GetPopupType() == kChallengeSummaryPopupType)
            return;
        ShowChallengeSummary(challenges ? challenges->GetChallengeAt(0, 3, -1) : nullptr, false);
        return;
    }
    if (mode == 4) {
        LogRoyalQuestPlayed();
        ++miFinishedPopups;
        ShowChallengeSummary(boardSceneActiveRoyalQuestChallenge(), true);
        return;
    }
    auto* data = new BoardFinishedData(this, mpRules, miFinishedPopups, IsNewBoardRecord());
    TryToAddPopup(7, data, true);
    ++miFinishedPopups;
}

void BoardScene::OnPopupClosed(MWPopup* popup)
{
    if (popup && popup->GetPopupType() == kChallengeSummaryPopupType)
        OnChallengeSummaryClosed();
    if (auto* finished = dynamic_cast<BoardFinishedPopup*>(popup)) {
        if (finished->HasBoughtExtraMoves()) {
            if (mpBoard) {
                mpBoard->LeaveFinalCollection();
                mpBoard->ChangeState(BOARD_STATE_NO_MORE_MOVES);
            }
            SetNotificationsEnabled(true);
        } else {
            Finish(finished->IsBoardSaved(), finished->GetRescuePrice(), false);
        }
    }
    MWScene::OnPopupClosed(popup);
}

void BoardScene::AddExtraMoves(int moves, int runePrice)
{
    if (!mpTimeFlowBar || moves <= 0)
        return;
    // Never more moves back than were used: the moves used stay at 0 or more.
    const int back = std::min(moves, mpTimeFlowBar->GetMovesUsed());
    mpTimeFlowBar->ChangeMoves(-back, false);
    ++miMineMovesExtensions;
    if (runePrice != 0)
        LogExtraMoves(moves, runePrice);
}

namespace {

// Where a board ends: the board's village (the player's village after a
// royal quest without one), which hears that the board finished once it has
// entered; the kingdom after a caravan board. After a royal quest's board
// the village's book opens on that quest's page.
std::function<kiln::Scene*()> boardSceneReturnToVillage(VillageDefinition* village, VillageRules* rules, int sceneKind,
                                                         int boardType, bool postFinished, const std::string& questId)
{
    const int mode = rules ? rules->BoardMode : 1;
    if (mode == 3) {
        return [] { return static_cast<kiln::Scene*>(KingdomScene::create()); };
    }
    return [village, rules, sceneKind, boardType, mode, postFinished, questId]() -> kiln::Scene* {
        VillageDefinition* shown = village;
        if (!shown) {
            const Profile* profile = Profile::getInstance();
            const DefinitionsManager* definitions = DefinitionsManager::getInstance();
            if (profile && definitions)
                shown = definitions->GetVillageDefinition(profile->CurrentVillage);
        }
        VillageScene* scene = VillageScene::create(shown, 0, sceneKind, rules);
        if (!scene)
            return MainMenuScene::create(false);
        if (postFinished)
            scene->PostEventAfterEnter(
                new ORVEvent("Puzzle Board Finished", 233, new ActionIntIntData(boardType, mode)));
        if (mode == 4 && !questId.empty())
            scene->PostEventAfterEnter(
                new ORVEvent("open royal quests", kORVEventOpenRoyalQuests, new ActionStringIntData(questId, 0)));
        return scene;
    };
}

} // namespace

void BoardScene::Finish(bool keepBoard, int runesPaid, bool noFinishedEvent)
{
    if (mbFinishing)
        return;
    mbFinishing = true;
    ++miFinishCount;
    if (mpBoard)
        mpBoard->SetTouchEnabled(false);
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSceneTransitionTransaction();
    // Leaving the board ends a royal quest's play: the quest played is asked
    // for first, for the way back to its page.
    const bool royalQuestBoard = BoardSave::InCacheFor(mpRules);
    std::string playedQuestId;
    if (ChallengeManager* challenges = royalQuestBoard ? ChallengeManager::getInstance() : nullptr)
        if (const RoyalQuestProgress* played = challenges->GetActiveRoyalQuest())
            playedQuestId = played->quest.QuestID;
    dispatchEvent(new ORVEvent("Puzzle Board Exited", 234, nullptr));
    if (keepBoard && (miBoardType == 1 || miBoardType == 3))
        LogBoardSaved(runesPaid);
    saves->startSaveTransaction();
    if (mpBoard) {
        if (keepBoard && mpBoard->GetCurrentSnapshot())
            mpBoard->GetCurrentSnapshot()->SaveAsBoardDocument(miBoardType, GetVillageId());
        else
            BoardSave::DeleteBoardDocument(miBoardType, GetVillageId(), royalQuestBoard);
        // The board is over: its move snapshots are marked so nothing resumes it.
        for (BoardSave* snapshot : {mpBoard->GetCurrentSnapshot(), mpBoard->GetPreviousSnapshot()})
            if (snapshot) {
                snapshot->Cleared = true;
                snapshot->Save();
            }
    }
    if (Profile* profile = Profile::getInstance()) {
        // A royal quest's board never named itself the current board.
        if (!royalQuestBoard)
            profile->CurrentBoard = -1;
        profile->SaveWithAchievements();
    }
    // The village counts the board as visited and keeps the count.
    if (mpVillage) {
        mpVillage->AddBoardVisit(miBoardType, 1);
        mpVillage->Save();
    }
    // A royal quest's progress of this board is kept with it.
    if (royalQuestBoard)
        if (ChallengeManager* challenges = ChallengeManager::getInstance())
            challenges->SaveRoyalQuests();
    saves->finishSaveTransaction();
    const std::function<kiln::Scene*()> factory = boardSceneReturnToVillage(mpVillage, mpRules, GetSceneKind(), miBoardType,
                                                            !noFinishedEvent, playedQuestId);
    if (auto* transition = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), factory, 0.6f))
        kiln::Director::getInstance()->replaceScene(transition);
}

void BoardScene::RestoreCounters(int experience, int puzzles, int gold, int runes, int mineExtensions)
{
    miExperienceGained = experience;
    miPuzzlesCollected = puzzles;
    miGoldSpentOnBoard = gold;
    miRunesSpentOnBoard = runes;
    miMineMovesExtensions = mineExtensions;
}

void BoardScene::GainExperience(int amount)
{
    if (amount <= 0)
        return;
    if (Profile* profile = Profile::getInstance())
        profile->GainExperience(static_cast<uint32_t>(amount));
    miExperienceGained += amount;
    dispatchEvent(new ORVEvent("Gained Experience On Board", kORVEventGainedExperienceOnBoard,
                               new ActionIntIntData(amount, miBoardType)));
}

bool BoardScene::HasBonusIslandMovesLeft() const
{
    return GetBoardMode() == 3 && mpTimeFlowBar && mpTimeFlowBar->GetSecondaryLimit() > 0 &&
           mpTimeFlowBar->GetSecondaryUsed() < mpTimeFlowBar->GetSecondaryLimit();
}

bool BoardScene::CanSeaBoardContinue() const
{
    return miBoardType == 3 && miFinishedPopups > 0 && mpTimeFlowBar &&
           mpTimeFlowBar->GetSecondaryUsed() < mpTimeFlowBar->GetSecondaryLimit();
}

void BoardScene::RefreshInventory()
{
    if (mpInventory)
        mpInventory->RefreshList();
}

void BoardScene::ShowNextCollectibleBubble(int type, int puzzleId, kiln::Vec2 point)
{
    NextCollectibleBubble* bubble = nullptr;
    if (type == 7)
        bubble = NextCollectibleBubble::createForSeaIsle(this, type);
    else
        bubble = NextCollectibleBubble::create(this, puzzleId, type);
    if (bubble)
        SetNextCollectibleBubble(bubble, point);
    else
        RemoveNextCollectibleBubble();
}

void BoardScene::SetNextCollectibleBubble(NextCollectibleBubble* bubble, kiln::Vec2 point)
{
    if (bubble == mpBubble)
        return;
    RemoveNextCollectibleBubble();
    if (!bubble)
        return;
    mpBubble = bubble;
    mpBubble->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    addChild(mpBubble, 2147483647);
    PlaceNextCollectibleBubble(point);
}

void BoardScene::PlaceNextCollectibleBubble(kiln::Vec2 point)
{
    if (!mpBubble)
        return;
    const float W = kiln::Director::getInstance()->getWinSize().width;
    const kiln::Size size = mpBubble->getContentSize();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const float offset = store ? store->GetNotificationOffset() : kNotificationOffset;
    kiln::Vec2 target = point + kiln::Vec2(0, offset + size.height / 2);
    const float wanted = target.x;
    const float low = size.width / 2 + 1, high = W - size.width / 2 - 1;
    if (low <= high)
        target.x = std::clamp(target.x, low, high);
    mpBubble->MoveTail(wanted - target.x);
    mpBubble->setPosition(target);
}

void BoardScene::RemoveNextCollectibleBubble()
{
    if (!mpBubble)
        return;
    mpBubble->removeFromParentAndCleanup(true);
    mpBubble = nullptr;
}

float BoardScene::ToolPriceFactor()
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return store ? store->board_tool_price_factor : 0.0f;
}
