#pragma once
#include <functional>
// A game scene with the GUI sheet, a fresh profile in a village of its own,
// taps through the GL view, and (on request) the bundle's whole content in
// the definitions store: the ground of the reward, cell and bottom-bar tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Challenges/ChallengeManager.h"
#include "game/support/ProgressManagers.h"
#include "UI/ParticleCache.h"
#include "UI/TooltipsManager.h"
#include "game/foundation/GameSceneFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/GLView.h"

namespace uikittest {

class ShopFixture : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        _profile = Profile::getInstance();
        _village = std::make_unique<VillageDefinition>(2, 1, "", "", 1, 0, 0, 0, std::vector<int>{},
                                                       std::vector<int>{}, 0, std::vector<ActionData>{},
                                                       std::vector<ActionData>{}, std::vector<int>{}, 1);
        _profile->CurrentVillageDefinition = _village.get();
        _scene = showTestScene();
    }

    void TearDown() override
    {
        _profile->CurrentVillageDefinition = nullptr;
        TooltipsManager::destroyInstance();
        gametest::GameSceneFixture::TearDown();
        ChallengeManager::destroy();
        ParticleCache::destroyInstance();
        kiln::SpriteFrameCache::destroyInstance();
    }

    void loadContent()
    {
        gametest::createChallengeManager();
        DefinitionsManager::create();
        testing::internal::CaptureStdout();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        testing::internal::GetCapturedStdout();
    }

    void tapAt(kiln::Node* node)
    {
        const kiln::Vec2 at = node->convertToWorldSpace(
            kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        tapAtPoint(at);
    }

    void tapAtPoint(const kiln::Vec2& at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }

    // The pixel under a point of a node, in the next frame.
    testsupport::Pixel pixelAt(kiln::Node* node, const kiln::Vec2& local)
    {
        const kiln::Vec2 at = node->convertToWorldSpace(local);
        const std::vector<testsupport::Pixel> pixels =
            pixelsOfNextFrame({{static_cast<int>(at.x), static_cast<int>(at.y)}});
        return pixels.empty() ? testsupport::Pixel{} : pixels[0];
    }

    template <typename T>
    std::vector<T*> inScene() const
    {
        // Anywhere in the scene: a flying drop moves up beside the top bar.
        std::vector<T*> found;
        std::function<void(kiln::Node*)> walk = [&](kiln::Node* parent) {
            for (kiln::Node* child : parent->getChildren()) {
                if (auto* node = dynamic_cast<T*>(child))
                    found.push_back(node);
                walk(child);
            }
        };
        walk(_scene);
        return found;
    }

    Profile* _profile = nullptr;
    std::unique_ptr<VillageDefinition> _village;
    gametest::TestScene* _scene = nullptr;
};

} // namespace uikittest
