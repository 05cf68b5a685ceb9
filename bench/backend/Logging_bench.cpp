// Recording a remote log event: any main-thread code may log at any time, so a record should
// cost the record's own allocations and nothing more (the key/value buffer is reused).
#include "backend/Logging.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "engine/Time.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include <unistd.h>

namespace {

std::atomic<long> allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace quadlo;

struct Device {
    Device() : folder(std::filesystem::temp_directory_path() / ("quadlo-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~Device()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    core::LocalStoreController store{folder};
    engine::Time time = engine::Time::Driven();
};

// An ad event with three pairs after the two times; the outbox is emptied now and then, as the
// dispatcher does, keeping its capacity.
void LogEvent(benchmark::State& state)
{
    Device device;
    core::log::SetConsoleLevel(core::log::Level::Warning);
    backend::Logging::IsFirstStart = false;
    backend::Logging logging(device.store, device.time, {203, "bench", "Desktop"});
    const std::string name = "shop";
    long events = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        logging.Log("ad-closed", "name", name, "amount", 100, "shown", true);
        if (++events % 64 == 0)
            logging.OutboxPrivate().clear();
    }
    state.counters["allocs/event"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(events));
}
BENCHMARK(LogEvent);

} // namespace
