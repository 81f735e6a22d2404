// Frame cost of forty playing `.sam` animations (the tutorial animation of
// the bundle, all images on one sheet). Two views:
//   BM_SamAnimFrame: the director's whole frame (update, visit, render,
//     present) into an offscreen window; `draw_calls` per frame should be 1
//     (one sheet), `allocations` counts every heap allocation of the frame.
//   BM_SamAnimSampleAndQueue: only the animations' own work, each node
//     advancing and queueing its quads, then one render; `allocations`
//     counts the heap allocations of the advancing and queueing alone, which
//     should be 0 once the pools have grown.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimNode.h"
#include "Host/RefreshClock.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/renderer/Renderer.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Allocations are counted by replacing the global allocation functions,
// which the address sanitizer does not allow: sanitizer builds report 0.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

constexpr float kWidth = 960;
constexpr float kHeight = 640;
constexpr GLuint kDepth24Stencil8 = 0x88F0;
constexpr int kAnimations = 40;

class AnimationField {
public:
    AnimationField()
    {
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
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/Animations_Shine.plist");

        kiln::Scene* scene = kiln::Scene::create();
        const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/tutorial_01.sam");
        for (int i = 0; i < kAnimations; ++i) {
            SamAnim::SamAnimNode* node = SamAnim::SamAnimNode::create(file);
            if (!node) {
                _error = "Animations/tutorial_01.sam did not load";
                return;
            }
            node->setPosition(140 + (i % 8) * 100.0f, 80 + (i / 8) * 110.0f);
            node->setScale(0.4f);
            node->PlaySection("01", true);
            scene->addChild(node);
            _nodes.push_back(node);
        }
        _director->runWithScene(scene);
        frame();
        frame();
    }

    ~AnimationField()
    {
        _nodes.clear();
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        SamAnim::DestroySpriteImages();
        SamAnim::DestroyAnimations();
        kiln::KLDirectorCaller::destroy();
        if (_view)
            _view->release();
    }

    const std::string& error() const { return _error; }

    size_t frame()
    {
        _clock.step();
        _director->mainLoop();
        return _director->getRenderer()->getDrawnBatches();
    }

    // The animations' own work for one frame; returns its allocations.
    long sampleAndQueue()
    {
        kiln::Renderer* renderer = _director->getRenderer();
        const long before = gAllocations.load();
        for (SamAnim::SamAnimNode* node : _nodes) {
            node->update(1.0f / 60.0f);
            node->draw(renderer, node->getNodeToWorldTransform(), true);
        }
        const long made = gAllocations.load() - before;
        renderer->render();
        return made;
    }

private:
    host::RefreshClock _clock{host::RefreshClock::Mode::virtualTime};
    kiln::Director* _director = nullptr;
    kiln::KLEAGLView* _view = nullptr;
    std::vector<SamAnim::SamAnimNode*> _nodes;
    std::string _error;
};

void BM_SamAnimFrame(benchmark::State& state)
{
    AnimationField field;
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    double drawCalls = 0;
    double allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        drawCalls += static_cast<double>(field.frame());
        allocations += static_cast<double>(gAllocations.load() - before);
    }
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

void BM_SamAnimSampleAndQueue(benchmark::State& state)
{
    AnimationField field;
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    double allocations = 0;
    for (auto _ : state)
        allocations += static_cast<double>(field.sampleAndQueue());
    state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_SamAnimFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamAnimSampleAndQueue)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runOffscreenBenchmarks(argc, argv);
}
