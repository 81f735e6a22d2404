#include "Host/RefreshClock.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {

constexpr auto kPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(RefreshClock::kRefreshPeriod));

} // namespace

RefreshClock::RefreshClock(Mode mode)
    : _mode(mode)
    , _epoch(SteadyClock::now())
{
}

RefreshClock::CallbackId RefreshClock::addCallback(Callback callback)
{
    _entries.push_back({_nextId, std::move(callback)});
    return _nextId++;
}

void RefreshClock::removeCallback(CallbackId id)
{
    std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
}

void RefreshClock::start()
{
    if (_running)
        return;
    _running = true;
    // The first real refresh comes one period after starting, as the next
    // screen refresh would.
    _nextRefresh = SteadyClock::now() + kPeriod;
}

void RefreshClock::stop()
{
    _running = false;
}

double RefreshClock::now() const
{
    if (_mode == Mode::virtualTime)
        return static_cast<double>(_refreshCount) / kRefreshesPerSecond;
    return std::chrono::duration<double>(SteadyClock::now() - _epoch).count();
}

void RefreshClock::step(int count)
{
    for (int i = 0; i < count && _running; ++i) {
        if (_mode == Mode::real)
            waitForNextRefresh();
        refresh();
    }
}

void RefreshClock::waitForNextRefresh()
{
    std::this_thread::sleep_until(_nextRefresh);
    _nextRefresh += kPeriod;
    // After a stall the missed refreshes are dropped, not made up in a burst.
    const auto current = SteadyClock::now();
    if (_nextRefresh <= current)
        _nextRefresh = current + kPeriod;
}

void RefreshClock::refresh()
{
    ++_refreshCount;
    if (_paused)
        return;
    const double time = now();
    // Walk by id, so callbacks may add or remove entries while this runs.
    std::vector<CallbackId> ids;
    ids.reserve(_entries.size());
    for (const Entry& entry : _entries)
        ids.push_back(entry.id);
    for (CallbackId id : ids) {
        auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == _entries.end())
            continue;
        // A copy: the callback may remove itself, destroying its entry.
        Callback callback = it->callback;
        callback(time);
    }
}

} // namespace host
