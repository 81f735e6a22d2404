// Frame cost of many moving sprites of one sheet: each iteration moves every
// sprite, then the director draws one whole frame (visit, render, present)
// into an offscreen window. CPU is the main thread's time, the engine's own
// cost; Time is wall time, which also waits for the software rasterizer's
// threads. `draw_calls` is the renderer's count of GL draw calls in a frame.
//
// Two families: sprites drawing themselves (the renderer merges their quads)
// and the same sprites inside sprite batch nodes, as few as the atlas's
// capacity allows.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Host/RefreshClock.h"
#include "Host/VideoSystem.h"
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

constexpr float kWidth = 960;
constexpr float kHeight = 640;
constexpr GLuint kDepth24Stencil8 = 0x88F0;

constexpr const char* kSheet = "sprites/farm_board.plist";
constexpr const char* kPieces[] = {"item_wheat.png", "item_carrot.png", "item_apple.png", "item_egg.png"};

// The same scattering on every run.
class Lcg {
public:
    // In [0, 1).
    float next()
    {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(_state >> 40) / static_cast<float>(1 << 24);
    }

private:
    uint64_t _state = 0x5eed;
};

struct Mover {
    kiln::Sprite* sprite;
    float vx;
    float vy;
};

// A director drawing into an offscreen window, with a scene of `count`
// sprites of the farm sheet scattered over it, optionally inside batches.
class SpriteField {
public:
    SpriteField(int count, bool batched)
    {
        // Frame times come from a refresh clock in virtual time, as in the
        // game's headless run.
        kiln::Director::createInstance();
        _director = kiln::Director::getInstance();
        _director->setTimeSource(kiln::timeSourceFromClock(_clock));
        _clock.start();
        _view = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, kWidth, kHeight), kiln::kEAGLColorFormatRGBA8,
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
        frames->addSpriteFramesWithFile(kSheet);
        kiln::SpriteFrame* first = frames->getSpriteFrameByName(kPieces[0]);
        if (!first) {
            _error = std::string("the sheet ") + kSheet + " did not load";
            return;
        }

        kiln::Scene* scene = kiln::Scene::create();
        kiln::Node* parent = scene;
        Lcg random;
        _movers.reserve(static_cast<size_t>(count));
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
            kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(kPieces[i % std::size(kPieces)]);
            sprite->setPosition(random.next() * kWidth, random.next() * kHeight);
            parent->addChild(sprite);
            const float angle = random.next() * 6.2831853f;
            const float speed = 1.0f + 3.0f * random.next();
            _movers.push_back({sprite, speed * std::cos(angle), speed * std::sin(angle)});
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
        for (Mover& m : _movers) {
            kiln::Vec2 p = m.sprite->getPosition() + kiln::Vec2(m.vx, m.vy);
            if (p.x < 0 || p.x > kWidth)
                m.vx = -m.vx;
            if (p.y < 0 || p.y > kHeight)
                m.vy = -m.vy;
            m.sprite->setPosition(p);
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
    std::vector<Mover> _movers;
    std::string _error;
};

void runFrames(benchmark::State& state, bool batched)
{
    SpriteField field(static_cast<int>(state.range(0)), batched);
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

void spriteCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("sprites")->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Sprites)->Apply(spriteCounts);
BENCHMARK(BM_BatchedSprites)->Apply(spriteCounts);

} // namespace

int main(int argc, char** argv)
{
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    host::VideoSystem video;
    if (!video.ok())
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
