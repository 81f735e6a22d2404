#pragma once
// The village's popups on a real GL view with the content the loading
// steps make (tables, profile, save store, the global sheets), opened
// through the popup factory of the scene the game shows for a village, and
// touched on their buttons. Screenshots are saved for a look with
// MARLWICK_VILLAGE_SHOTS=<folder>, else into a temporary folder.
#include <cstdlib>
#include <filesystem>

#include "App/Loading.h"
#include "Village/VillageScene.h"
#include "Data/VillageDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "game/boardscene/BoardSceneFixture.h"
#include "game/support/PicturePixels.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/platform/Image.h"
#include "support/TempDir.h"

namespace villagepopuptest {

// The town hall of our tables: built in every village, with both colour parts.
constexpr int kTownHall = 118;

using gametest::EventLog;

class VillagePopupFixture : public boardscenetest::BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        // The texts, as the loading's static step makes them.
        LocalisationManager::create();
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
    }

    void TearDown() override
    {
        Loading::mbAdditionalAtlasesLoaded = false;
        BoardSceneFixture::TearDown();
        LocalisationManager::destroyForTests();
    }

    // The village screen of the village, running: the scene whose popup
    // factory the village's popups go through.
    MWScene* openVillage(int villageId = 1)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        VillageScene* scene =
            VillageScene::create(definitions ? definitions->GetVillageDefinition(villageId) : nullptr, 0, 0, nullptr);
        if (!scene)
            return nullptr;
        kiln::Director::getInstance()->runWithScene(scene);
        advance(0.5);
        _villageScene = scene;
        _village = scene->GetVillageDefinition();
        return scene;
    }

    // The village's own building on a slot, tapped where the player sees
    // it: the map scrolled to it first, the drops the village starts with
    // gathered so that none lies under the finger. The scene, or null.
    VillageScene* tapBuilding(int slotId)
    {
        auto* scene = dynamic_cast<VillageScene*>(_villageScene);
        MapSlotDefinition* slot = scene ? scene->GetLayout().GetSlot(slotId) : nullptr;
        if (!slot || !slot->graphics)
            return nullptr;
        if (!_dropsGathered) {
            scene->CollectAllBonusDrops(nullptr);
            advance(3.0);
            _dropsGathered = true;
        }
        scene->ScrollToNode(slot->graphics, 0);
        advance(1.0);
        tap(slot->graphics->convertToWorldSpace(kiln::Vec2(slot->graphics->getContentSize().width / 2, 30)));
        advance(0.5);
        return scene;
    }

    template <typename Popup>
    Popup* openPopup(MWPopupType type, PopupData* data)
    {
        if (!_villageScene)
            return nullptr;
        _villageScene->TryToAddPopup(type, data, false);
        advance(1.0);
        return dynamic_cast<Popup*>(_villageScene->FindPopup(type));
    }

    // The next frame saved and read back.
    bool screenshot(const std::string& name, kiln::Image& image)
    {
        const char* folder = std::getenv("MARLWICK_VILLAGE_SHOTS");
        const std::filesystem::path file = (folder && *folder ? std::filesystem::path(folder) : _shots.path()) / name;
        return gametest::saveNextFrame(_eaglView->getWindow(), file, [this] { frame(); }) &&
               image.initWithImageFile(file.string());
    }

    // The pixel at a point in window points, counted from the bottom left.
    static std::array<int, 4> pixelAt(const kiln::Image& image, kiln::Vec2 point)
    {
        return gametest::pixelAt(image, point);
    }

    // A fresh start reads the profile the save store holds.
    Profile* reloadProfile()
    {
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(0.5);
        restartStore();
        Profile::destroy();
        Profile::create();
        return Profile::getInstance();
    }

    static kiln::Vec2 worldCentre(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        return node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
    }

    MWScene* _villageScene = nullptr;
    bool _dropsGathered = false;
    VillageDefinition* _village = nullptr;
    testsupport::TempDir _shots{"village-popups"};
};

} // namespace villagepopuptest
