// Frame cost of many moving sprites of one sheet: each iteration moves every
// sprite, then the director draws one whole frame (visit, render, present)
// into an offscreen window. CPU is the main thread's time: the engine's own
// cost and the driver's per vertex; Time is wall time, which also waits for
// the software rasterizer's threads. `draw_calls` is the renderer's count of
// GL draw calls in a frame.
//
// Two families: sprites drawing themselves (the renderer merges their quads)
// and the same sprites inside sprite batch nodes, as few as the atlas's
// capacity allows; each in a 64x64 and a 960x640 window (see SpriteScene.h).
// sprite_floor_benchmark draws the same scene with bare GL calls: the floor
// to measure against.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Host/RefreshClock.h"
#include "SpriteScene.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/TextureAtlas.h"

namespace {

using spritescene::WindowSize;

constexpr GLuint kDepth24Stencil8 = 0x88F0;

// A director drawing into an offscreen window, with a scene of `count`
// sprites of the farm sheet scattered over it, optionally inside batches.
class SpriteField {
public:
    SpriteField(int count, bool batched, WindowSize size) : _size(size)
    {
        // Frame times come from a refresh clock in virtual time, as in the
        // game's headless run.
        kiln::Director::createInstance();
        _director = kiln::Director::getInstance();
        _director->setTimeSource(kiln::timeSourceFromClock(_clock));
        _clock.start();
        _view = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, size.width, size.height), kiln::kEAGLColorFormatRGBA8,
                                                kDepth24Stencil8, false, false, 0);
        if (!_view) {
            _error = "no offscreen GL view";
            return;
        }
        _view->retain();
        _director->setOpenGLView(kiln::GLView::createWithEAGLView(_view));
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});

        kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile(spritescene::kSheet);
        kiln::SpriteFrame* first = frames->getSpriteFrameByName(spritescene::kPieces[0]);
        if (!first) {
            _error = std::string("the sheet ") + spritescene::kSheet + " did not load";
            return;
        }

        kiln::Scene* scene = kiln::Scene::create();
        kiln::Node* parent = scene;
        _movers = spritescene::scatter(count, size);
        _sprites.reserve(_movers.size());
        for (int i = 0; i < count; ++i) {
            // One atlas holds at most MAX_CAPACITY quads: larger counts take
            // several batches.
            if (batched && i % kiln::TextureAtlas::MAX_CAPACITY == 0) {
                const int room = std::min(count - i, static_cast<int>(kiln::TextureAtlas::MAX_CAPACITY));
                parent = kiln::SpriteBatchNode::createWithTexture(first->getTexture(), room);
                if (!parent) {
                    _error = "no sprite batch node";
                    return;
                }
                scene->addChild(parent);
            }
            kiln::Sprite* sprite =
                kiln::Sprite::createWithSpriteFrameName(spritescene::kPieces[i % std::size(spritescene::kPieces)]);
            const spritescene::Mover& m = _movers[static_cast<size_t>(i)];
            sprite->setPosition(m.x, m.y);
            parent->addChild(sprite);
            _sprites.push_back(sprite);
        }
        _director->runWithScene(scene);
        // The first frame after starting is skipped; the scene enters in the next.
        frame();
        frame();
    }

    ~SpriteField()
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        kiln::KLDirectorCaller::destroy();
        if (_view)
            _view->release();
    }

    SpriteField(const SpriteField&) = delete;
    SpriteField& operator=(const SpriteField&) = delete;

    // Empty when the field is ready.
    const std::string& error() const { return _error; }

    // Every sprite moves on, bouncing off the window's edges, so that they
    // all stay on screen and are drawn.
    void move()
    {
        for (size_t i = 0; i < _movers.size(); ++i) {
            spritescene::Mover& m = _movers[i];
            spritescene::step(m, _size);
            _sprites[i]->setPosition(m.x, m.y);
        }
    }

    // Draws one frame; returns the draw calls it made.
    size_t frame()
    {
        _clock.step();
        _director->mainLoop();
        return _director->getRenderer()->getDrawnBatches();
    }

private:
    host::RefreshClock _clock{host::RefreshClock::Mode::virtualTime};
    kiln::Director* _director = nullptr;
    kiln::KLEAGLView* _view = nullptr;
    WindowSize _size;
    std::vector<spritescene::Mover> _movers;
    std::vector<kiln::Sprite*> _sprites;
    std::string _error;
};

void runFrames(benchmark::State& state, bool batched)
{
    SpriteField field(static_cast<int>(state.range(0)), batched, spritescene::windowFor(state.range(1)));
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    double drawCalls = 0;
    for (auto _ : state) {
        field.move();
        drawCalls += static_cast<double>(field.frame());
    }
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
}

void BM_Sprites(benchmark::State& state)
{
    runFrames(state, false);
}

void BM_BatchedSprites(benchmark::State& state)
{
    runFrames(state, true);
}

BENCHMARK(BM_Sprites)->Apply(spritescene::arguments);
BENCHMARK(BM_BatchedSprites)->Apply(spritescene::arguments);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runOffscreenBenchmarks(argc, argv);
}
