#include "Stand-ins/GameSceneStandIn.h"

#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionClouds.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"

GameSceneStandIn::GameSceneStandIn(int sceneKind, int village)
    : MWScene(sceneKind)
    , miVillage(village)
{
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
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    addChild(kiln::LayerColor::create(kiln::Color4B(70, 120, 60, 255), win.width, win.height), -1);
    auto* label = kiln::Label::createWithSystemFont(GetSceneName() + " (still being built)", "sans-serif", 40);
    label->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
    addChild(label);
    return true;
}

void GameSceneStandIn::OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event)
{
    if (key != kiln::EventKeyboard::KeyCode::KEY_BACK || OnBackButton(event))
        return;
    if (auto* transition = TransitionClouds::create([] { return MainMenuScene::create(false); }))
        kiln::Director::getInstance()->replaceScene(transition);
}
