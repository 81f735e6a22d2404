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

namespace {

// The kind of the experience boost's timed event (its tag's low 32 bits).
constexpr uint64_t kStandInXPBonusBoostKind = 8;

} // namespace

GameSceneStandIn::GameSceneStandIn(int sceneKind, int village)
    : MWScene(sceneKind)
    , miVillage(village)
{
}

GameSceneStandIn::~GameSceneStandIn()
{
    if (TimeManager* time = TimeManager::getInstance())
        time->removeCallback(this);
}

GameSceneStandIn* GameSceneStandIn::create(int sceneKind, int village)
{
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
    // The kingdom shows no village of its own.
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (definitions && GetSceneKind() >= 2 && miVillage > 0)
        mpVillage = definitions->GetVillageDefinition(miVillage);
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    addChild(kiln::LayerColor::create(kiln::Color4B(70, 120, 60, 255), win.width, win.height), -1);
    auto* label = kiln::Label::createWithSystemFont(GetSceneName() + " (still being built)", "sans-serif", 40);
    label->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
    addChild(label);
    CreateBars();
    if (TimeManager* time = TimeManager::getInstance())
        time->addCallback(this, [this](TimeManager::TimeEvent event, bool) {
            if ((event.tag & 0xffffffffu) != kStandInXPBonusBoostKind)
                return false;
            if (TimeManager* manager = TimeManager::getInstance()) {
                manager->RemoveEvent(event.tag);
                manager->Save(false);
            }
            OnXPBonusFinished();
            return true;
        }, false);
    return true;
}

void GameSceneStandIn::CreateBars()
{
    // The kingdom shows land 1; villages and boards their village.
    switch (GetSceneKind()) {
    case 1: {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        CreateTopBar(0, nullptr);
        CreateBottomMenuBar(0, nullptr, definitions ? definitions->GetLandDefinition(1) : nullptr);
        break;
    }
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
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK || OnBackButton(event))
        return;
    if (auto* transition = TransitionClouds::create([] { return MainMenuScene::create(false); }))
        kiln::Director::getInstance()->replaceScene(transition);
}
