#pragma once
// A running scene for the figures of the village map (walkers, the surfer,
// the labor office) with the walkers' sprite sheet, a seeded random source
// and frames of the director's clock.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "rendering/DirectorGLFixture.h"

namespace villagetest {

class MapFigureFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
        GameRandom::Seed(7);
        scene = kiln::Scene::create();
        kiln::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }
    void advance(double seconds, double step = 1.0 / 20)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }
    // Straight segments of 30 points each, left to right at height 100.
    static MapPath straightPath(int count)
    {
        MapPath path(1, 0);
        for (int i = 0; i < count; ++i) {
            MapPathSegment segment;
            segment.Set({30.0f * i, 100}, {30.0f * i + 15, 100}, {30.0f * (i + 1), 100});
            path.segments.push_back(segment);
        }
        return path;
    }
    static MapPath fivePath() { return straightPath(5); }
    PathWalker* walker(bool skirt = false)
    {
        PathWalker* w = PathWalker::create("worker_farmhand", skirt);
        scene->addChild(w);
        w->setJobFinishedCallback([this] { ++finished; });
        return w;
    }
    kiln::Scene* scene = nullptr;
    int finished = 0;
};

} // namespace villagetest
