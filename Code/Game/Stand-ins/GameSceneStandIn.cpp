/*
 * Shows a plain scene with a coloured background, its name and the two bars, for scene kinds from
 * 2 up. Creation runs init and registers the event types only once that has succeeded. Within init
 * the village is looked up before the bars are made, because both bars are handed it.
 */
#include "Stand-ins/GameSceneStandIn.h"

#include "Data/DefinitionsManager.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionClouds.h"
#include "Time/TimeManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"

GameSceneStandIn::GameSceneStandIn(int sceneKind, int village)
    : MWScene(sceneKind)
    , miVillage(village)
{
}

GameSceneStandIn::~GameSceneStandIn() = default;

GameSceneStandIn* GameSceneStandIn::create(int sceneKind, int village)
{
    if (sceneKind < 2)
        return nullptr;
    auto* scene = new GameSceneStandIn(sceneKind, village);
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    scene->RegisterEventTypes();
    return scene;
}

bool GameSceneStandIn::init()
{
    if (!MWScene::init())
        return false;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // A village number of 0 or less, or missing definitions, leaves the village null, and the bars
    // are then created with null.
    if (definitions && miVillage > 0)
        mpVillage = definitions->GetVillageDefinition(miVillage);
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    addChild(kiln::LayerColor::create(kiln::Color4B(70, 120, 60, 255), win.width, win.height), -1);
    auto* label = kiln::Label::createWithSystemFont(GetSceneName() + " (still being built)", "sans-serif", 40);
    label->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
    addChild(label);
    CreateBars();
    ListenForXPBonusEnd();
    return true;
}

void GameSceneStandIn::CreateBars()
{
    // Villages and boards show their village.
    switch (GetSceneKind()) {
    // Kind 2 passes 1 to both bars, while 3 and above pass 2.
    case 2:
        CreateBottomMenuBar(1, mpVillage, nullptr);
        CreateTopBar(1, mpVillage);
        break;
    default:
        CreateTopBar(2, mpVillage);
        CreateBottomMenuBar(2, mpVillage, nullptr);
        break;
    }
    if (TopBar* bar = GetTopBar())
        bar->RefreshAll(false);
    if (BottomMenuBar* bar = GetBottomMenuBar())
        bar->RefreshButtons();
}

void GameSceneStandIn::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    // OnBackButton is asked only for the back key, and a true result from it ends the handling
    // here, so no transition is made.
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK || OnBackButton(event))
        return;
    if (auto* transition = TransitionClouds::create([] { return MainMenuScene::create(false); }))
        kiln::Director::getInstance()->replaceScene(transition);
}
