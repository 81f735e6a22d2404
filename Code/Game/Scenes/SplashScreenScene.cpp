/*
 * Shows two logos in turn on a white screen and then swaps in the main menu. create builds the
 * scene through init, which starts the first logo and a timer; that timer leads to showSecondLogo,
 * where a second timer leads to goToMainMenu. The timers are actions of the scene and not of the
 * logos, so removing a logo does not break the chain.
 */
#include "Scenes/SplashScreenScene.h"

#include "Scenes/MainMenuScene.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

SplashScreenScene* SplashScreenScene::create()
{
    auto* scene = new SplashScreenScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool SplashScreenScene::init()
{
    if (!kiln::Scene::init())
        return false;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    addChild(kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255), win.width, win.height));

    mpLogo = kiln::Sprite::create(kFirstLogo);
    // A missing first logo fails init, and create then deletes the scene and returns nullptr.
    if (!mpLogo)
        return false;
    addChild(mpLogo);
    mpLogo->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
    // The 0.7 s wait and the 0.3 s fade add up to kFirstLogoTime, so the logo has faded out just
    // as the second one is due.
    mpLogo->runAction(kiln::Spawn::create(
        kiln::ScaleTo::create(1.0f, 1.2f),
        kiln::Sequence::create(kiln::DelayTime::create(0.7f), kiln::FadeOut::create(0.3f), nullptr), nullptr));
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kFirstLogoTime),
                                     kiln::CallFunc::create([this] { showSecondLogo(); }), nullptr));
    return true;
}

void SplashScreenScene::showSecondLogo()
{
    if (mpLogo) {
        mpLogo->removeFromParentAndCleanup(true);
        mpLogo = nullptr;
    }
    mpLogo = kiln::Sprite::create(kSecondLogo);
    if (mpLogo) {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        addChild(mpLogo);
        mpLogo->setPosition(kiln::Vec2(win.width / 2, win.height / 2));
        mpLogo->setOpacity(0);
        // Fading takes 0.24 + 0.72 + 0.36 = 1.32 s, which leaves 0.08 s of plain white before
        // kSecondLogoTime is over.
        mpLogo->runAction(kiln::Spawn::create(
            kiln::ScaleTo::create(1.2f, 1.2f),
            kiln::Sequence::create(kiln::FadeIn::create(0.24f), kiln::DelayTime::create(0.72f),
                                   kiln::FadeOut::create(0.36f), nullptr),
            nullptr));
    }
    // Set outside the check above: without a second logo the menu still comes after 1.4 s.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kSecondLogoTime),
                                     kiln::CallFunc::create([this] { goToMainMenu(); }), nullptr));
}

void SplashScreenScene::goToMainMenu()
{
    if (MainMenuScene* menu = MainMenuScene::create(true))
        kiln::Director::getInstance()->replaceScene(menu);
    else
        kiln::log("SplashScreenScene: the main menu could not be made");
}
