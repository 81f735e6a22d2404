// Frame cost of scrolling a long list: a top-down table of 10,000 rows in a
// phone-sized view moves a few points each frame (back and forth between its
// ends), and the director draws the whole frame into an offscreen window.
// Each frame runs the table's recycling pass: rows leaving the view go to the
// free list and come back for the rows entering it.
//
// `allocations` counts the heap allocations of a scrolled frame (every
// operator new of the process, counted below) once the table has warmed up:
// scrolling must reuse its cells and containers, so it should stay 0.
// `cells` is how many cells the data source ever made.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "Host/RefreshClock.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/TableView.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {

std::atomic<long long> gAllocations{0};

void* counted(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t alignment)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return countedAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return countedAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using kiln::extension::TableView;
using kiln::extension::TableViewCell;

constexpr float kWidth = 640;
constexpr float kHeight = 960;
constexpr float kRowHeight = 40;
constexpr GLuint kDepth24Stencil8 = 0x88F0;

// Rows of a tinted bar each; the colour follows the row, so a reused cell
// is filled again without allocating.
class Rows : public kiln::extension::TableViewDataSource {
public:
    explicit Rows(ssize_t count)
        : _count(count)
    {
    }

    kiln::Size cellSizeForTable(TableView*) override { return kiln::Size(kWidth, kRowHeight); }
    ssize_t numberOfCellsInTableView(TableView*) override { return _count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(kiln::Size(kWidth, kRowHeight));
            // A sprite of the plain white texture, tinted: its quad joins
            // the others' in one draw.
            kiln::Sprite* bar = kiln::Sprite::create();
            bar->setTextureRect(kiln::Rect(0, 0, kWidth, kRowHeight - 2));
            bar->setAnchorPoint(kiln::Vec2::ZERO);
            cell->addChild(bar, 0, kBarTag);
            ++made;
        }
        const auto shade = static_cast<GLubyte>(64 + (idx * 37) % 192);
        cell->getChildByTag(kBarTag)->setColor(kiln::Color3B(shade, static_cast<GLubyte>(255 - shade), 128));
        return cell;
    }

    long long made = 0;

private:
    static constexpr int kBarTag = 1;
    ssize_t _count;
};

class ScrollingTable {
public:
    explicit ScrollingTable(ssize_t rows)
        : _rows(rows)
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

        _table = TableView::create(&_rows, kiln::Size(kWidth, kHeight));
        _table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        _table->reloadData();
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(_table);
        _director->runWithScene(scene);
        frame();
        frame();
        _top = _table->getContentOffset().y;
    }

    ~ScrollingTable()
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        kiln::KLDirectorCaller::destroy();
        if (_view)
            _view->release();
    }

    ScrollingTable(const ScrollingTable&) = delete;
    ScrollingTable& operator=(const ScrollingTable&) = delete;

    const std::string& error() const { return _error; }
    long long cellsMade() const { return _rows.made; }

    // Moves the content by a step that meets row edges at every phase, and
    // turns at the ends.
    void scroll()
    {
        float y = _table->getContentOffset().y + _step;
        if (y > 0 || y < _top) {
            _step = -_step;
            y = _table->getContentOffset().y + _step;
        }
        _table->setContentOffset(kiln::Vec2(0, y));
    }

    void frame()
    {
        _clock.step();
        _director->mainLoop();
    }

private:
    host::RefreshClock _clock{host::RefreshClock::Mode::virtualTime};
    kiln::Director* _director = nullptr;
    kiln::KLEAGLView* _view = nullptr;
    Rows _rows;
    TableView* _table = nullptr;
    float _top = 0;
    float _step = 7.3f;
    std::string _error;
};

void BM_ScrollTable(benchmark::State& state)
{
    ScrollingTable table(static_cast<ssize_t>(state.range(0)));
    if (!table.error().empty()) {
        state.SkipWithError(table.error().c_str());
        return;
    }
    // Warm up: every container reaches the size it keeps.
    for (int i = 0; i < 600; ++i) {
        table.scroll();
        table.frame();
    }
    const long long before = gAllocations.load();
    for (auto _ : state) {
        table.scroll();
        table.frame();
    }
    const long long allocations = gAllocations.load() - before;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = static_cast<double>(table.cellsMade());
}

BENCHMARK(BM_ScrollTable)->ArgName("rows")->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runOffscreenBenchmarks(argc, argv);
}
