/*
 * Shows a simple village screen with three board buttons and builds the scenes that lead into a
 * board, from here or from the main menu. createForMainMenu() tries a board to resume first and
 * falls back to this screen. The buttons open a popup made in CreatePopup() or go through
 * EnterBoard() and a fade. Boards and popups receive a return factory that captures the village
 * number and not this object, since this scene may be gone when the factory runs.
 */
#include "BoardScene/BoardEntryStandIn.h"

#include "App/Loading.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterCavePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionClouds.h"
#include "Scenes/TransitionDefferedFade.h"
#include "Stand-ins/VillagePopupDataStandIn.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"

namespace {
// The board and village scenes' entry mode for a resume from the main menu.
constexpr int kResumedFromMainMenu = 0;
} // namespace

BoardEntryStandIn::BoardEntryStandIn(int village) : MWScene(2), miVillage(village) {}

BoardEntryStandIn* BoardEntryStandIn::create(int village)
{
    auto* scene = new BoardEntryStandIn(village);
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    // Reached only after a successful init(); a scene that fails is deleted above and must not be
    // autoreleased as well.
    scene->autorelease();
    scene->RegisterEventTypes();
    return scene;
}

// Returns null when the board cannot be made, which createForMainMenu() relies on to fall back to
// the village screen.
kiln::Scene* BoardEntryStandIn::makeBoard(int boardType, int village, int entryMode)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    VillageDefinition* definition = definitions ? definitions->GetVillageDefinition(village) : nullptr;
    // A board entered or resumed straight from the main menu never passed
    // through the village screen, which is what puts the village's kinds in
    // play; without them the board's piece set is empty.
    if (definition)
        definition->ActivateBoardPuzzles();
    BoardScene* board = BoardScene::createForVillage(boardType, entryMode, definition, -1);
    if (board)
        board->SetReturnFactory([village] { return static_cast<kiln::Scene*>(BoardEntryStandIn::create(village)); });
    return board;
}

kiln::Scene* BoardEntryStandIn::createForMainMenu(int village, int boardType)
{
    if (village < 1)
        village = 1;
    Profile* profile = Profile::getInstance();
    // The caravan board is tried only when no board type was asked for. If the caravan, its rules
    // or a current board from 1 to 3 is lacking, or the scene cannot be made, control drops to the
    // village's own board below.
    if (boardType == -1 && profile && profile->PlayerOnCaravan) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const CaravanDefinition* caravan = definitions ? definitions->GetCaravanDefinition(profile->ActiveCaravan) : nullptr;
        if (caravan && caravan->Rules && profile->CurrentBoard >= 1 && profile->CurrentBoard <= 3)
            if (BoardScene* board = BoardScene::createWithRules(profile->CurrentBoard, kResumedFromMainMenu,
                                                                caravan->Rules.get(), -1)) {
                board->SetReturnFactory([village] { return static_cast<kiln::Scene*>(BoardEntryStandIn::create(village)); });
                return board;
            }
    }
    // With no type asked for, a CurrentBoard of 2 resumes board 2, while 0 leaves boardType at -1
    // and the village screen opens. An explicit type skips this and is used as given.
    if (boardType == -1 && profile && profile->CurrentBoard >= 1 && profile->CurrentBoard <= 3)
        boardType = profile->CurrentBoard;
    if (boardType >= 1 && boardType <= 3)
        if (kiln::Scene* scene = makeBoard(boardType, village, kResumedFromMainMenu))
            return scene;
    return create(village);
}

void BoardEntryStandIn::EnterBoardWhenMenuShows(int boardType)
{
    // Its address is the key that schedule() and unschedule() share, so it has to be static to
    // outlive this call.
    static int sKey = 0;
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [boardType, scheduler](float) {
            // The cast gives null while another scene is running, so the callback just waits for
            // its next turn until the menu is up.
            auto* menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
            if (!menu || !menu->IsMenuShown())
                return;
            scheduler->unschedule("board run option", &sKey);
            menu->goToBoard(boardType);
        },
        &sKey, 0.0f, false, "board run option");
}

bool BoardEntryStandIn::init()
{
    if (!MWScene::init())
        return false;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // May stay null for an unknown village; the screen is still built, but no puzzles are
    // activated and the profile is left alone.
    mpVillage = definitions ? definitions->GetVillageDefinition(miVillage) : nullptr;
    // Opening the village puts its board kinds in play (each puzzle group's
    // active kind), as the village screen does.
    if (mpVillage)
        mpVillage->ActivateBoardPuzzles();
    // The village is where the player is: Continue comes back here.
    if (Profile* profile = Profile::getInstance(); profile && mpVillage && profile->CurrentVillage != miVillage) {
        // Written and saved only when the village really changes, so reopening the same one costs
        // no save.
        profile->CurrentVillage = miVillage;
        profile->SaveWithAchievements();
    }
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    addChild(kiln::LayerColor::create(kiln::Color4B(70, 120, 60, 255), win.width, win.height), -1);
    auto* label = kiln::Label::createWithSystemFont("Village (still being built)", "sans-serif", 32);
    label->setPosition(win.width / 2, win.height - 60);
    addChild(label);
    mpMenu = kiln::Menu::create();
    // With the menu at the origin, the item positions below count from the scene's own corner.
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 1);
    const char* names[] = {"Farm", "Mine", "Sea"};
    for (int type = 1; type <= 3; ++type) {
        auto* text = kiln::Label::createWithSystemFont(names[type - 1], "sans-serif", 40);
        auto* item = kiln::MenuItemLabel::create(text, [this, type](kiln::Ref*) {
            if (type == 1)
                OpenFarm();
            else if (type == 2)
                OpenMine();
            else
                EnterBoard(type);
        });
        // The buttons sit at the quarters of the width: 200, 400 and 600 on a window 800 wide.
        item->setPosition(win.width * type / 4, win.height / 2);
        // The board type doubles as the tag by which GetBoardButton() finds the item.
        item->setTag(type);
        mpMenu->addChild(item);
    }
    // The village's bars, as the village scene has them.
    CreateBottomMenuBar(1, mpVillage, nullptr);
    CreateTopBar(1, mpVillage);
    // The bars are refreshed only after both have been created, and each is tested because it may
    // be absent.
    if (TopBar* bar = GetTopBar())
        bar->RefreshAll(false);
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->RefreshButtons();
    ListenForXPBonusEnd();
    return true;
}

kiln::MenuItem* BoardEntryStandIn::GetBoardButton(int boardType) const
{
    // Gives null before init() has made the menu, and for a type that has no button.
    return mpMenu ? dynamic_cast<kiln::MenuItem*>(mpMenu->getChildByTag(boardType)) : nullptr;
}

void BoardEntryStandIn::SetInteractive(bool interactive)
{
    if (mpMenu)
        mpMenu->setEnabled(interactive);
}

void BoardEntryStandIn::OpenFarm()
{
    // Type 3 is the one CreatePopup() turns into the field popup; type 4 in OpenMine() leads to
    // the cave popup.
    TryToAddPopup(3, new VillagePopupData(0, mpVillage, false), false);
}

void BoardEntryStandIn::OpenMine()
{
    // A village without its mine lift (entity 4) has only the cave, entered
    // through its popup; the mine's own popup is the village scene's.
    if (mpVillage && mpVillage->GetEntityCount(4) == 0)
        TryToAddPopup(4, new VillagePopupData(0, mpVillage, false), false);
    else
        EnterBoard(2);
}

void BoardEntryStandIn::EnterBoard(int boardType)
{
    // Copied to a local so that the lambda holds plain numbers and not this scene, which the
    // transition replaces. The mode is -1 here, against 0 for a resume.
    const int village = miVillage;
    if (auto* transition = TransitionDefferedFade::create(
            kiln::Color3B(0, 0, 0), [boardType, village] { return makeBoard(boardType, village, -1); }, 0.6f))
        kiln::Director::getInstance()->replaceScene(transition);
}

bool BoardEntryStandIn::CanCreatePopupType(MWPopupType type) const
{
    // Keep these types in step with the branches in CreatePopup(); the base class decides about
    // the others.
    return type == 3 || type == 4 || MWScene::CanCreatePopupType(type);
}

MWPopup* BoardEntryStandIn::CreatePopup(MWPopupType type, PopupData* data)
{
    if (type == 3) {
        EnterFieldPopup* popup = EnterFieldPopup::createFromData(this, data);
        const int village = miVillage;
        // A popup that could not be made is returned as null, without a factory.
        if (popup)
            popup->SetReturnFactory([village] { return static_cast<kiln::Scene*>(BoardEntryStandIn::create(village)); });
        return popup;
    }
    if (type == 4) {
        EnterCavePopup* popup = EnterCavePopup::createFromData(this, data);
        const int village = miVillage;
        if (popup)
            popup->SetReturnFactory([village] { return static_cast<kiln::Scene*>(BoardEntryStandIn::create(village)); });
        return popup;
    }
    return MWScene::CreatePopup(type, data);
}

void BoardEntryStandIn::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    // Keys other than Back and Escape stop at the first test, so OnBackButton() is not called for
    // them. For those two it gets the first say, and the scene leaves for the main menu only when
    // it returns false.
    if ((key != kiln::EventKeyboard::KeyCode::KEY_BACK && key != kiln::EventKeyboard::KeyCode::KEY_ESCAPE) ||
        OnBackButton(event))
        return;
    if (auto* transition = TransitionClouds::create([] { return MainMenuScene::create(false); }))
        kiln::Director::getInstance()->replaceScene(transition);
}
