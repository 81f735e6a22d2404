#pragma once
// A game scene with the game's own popup factory, over the loading steps
// from the profile's finish to the store's start: the in-app shop and the
// special offers buy through the host's store simulation from here.
#include "GameSceneFixture.h"
#include "game/support/ForgetTheStore.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace gametest {

class StoreScene : public MWScene {
public:
    static StoreScene* create()
    {
        auto* scene = new StoreScene();
        scene->init();
        scene->autorelease();
        scene->RegisterEventTypes();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode, kiln::Event*) override {}
    void SetInteractive(bool) override {}

private:
    StoreScene()
        : MWScene(2)
    {
    }
};

class StoreSceneFixture : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        gSaveInitialized = true; // as after the loading's save step
        // The save archive is read, as the loading's profile step reads it: a
        // purchase's grant must reach the disk before the store is told.
        CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
        gametest::forgetTheStore();
        LocalisationManager::create();
        Loading::LoadGlobalAtlases();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        startStore();
        scene_ = StoreScene::create();
        showScene(scene_);
    }
    void TearDown() override
    {
        gametest::forgetTheStore();
        GameSceneFixture::TearDown();
        kiln::SpriteFrameCache::destroyInstance();
    }
    // The loading steps from the profile's finish to the store's start.
    void startStore()
    {
        Profile::getInstance()->InitializeAfterLoad();
        InApp::getInstance()->InitializePaymentVerification([](bool verified, InAppDefinition* product) {
            if (Profile* profile = Profile::getInstance())
                profile->HandlePaymentVerification(verified, product);
        });
        InApp::InitializeInApps(true, nullptr);
    }
    static InAppDefinition* product(int id) { return DefinitionsManager::getInstance()->GetInAppDefinition(id); }
    static host::StoreSimulation& store() { return IAPHelper::getInstance()->store(); }

    StoreScene* scene_ = nullptr;
};

} // namespace gametest
