/*
 * Passes each message to the capture sink, if one is set, then to a stderr logger built on first
 * use. One mutex guards the sink; the logger locks itself. The console level filters only stderr.
 */
#include "core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace quadlo::core::log {
namespace {

std::mutex captureMutex;
Capture::Sink captureSink;

spdlog::logger& Console()
{
    static auto logger = [] {
        auto l = spdlog::stderr_color_mt("quadlo");
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        return l;
    }();
    return *logger;
}

void Write(Level level, std::string_view message)
{
    {
        // Held while the sink runs, so a sink that logs would lock it twice.
        std::scoped_lock lock(captureMutex);
        if (captureSink)
            captureSink(level, std::string(message));
    }
    switch (level) {
    // Passed as an argument so braces in the text are not parsed.
    case Level::Info: Console().info("{}", message); break;
    case Level::Warning: Console().warn("{}", message); break;
    case Level::Error: Console().error("{}", message); break;
    }
}

} // namespace

void Info(std::string_view message)
{
    Write(Level::Info, message);
}
void Warning(std::string_view message)
{
    Write(Level::Warning, message);
}
void Error(std::string_view message)
{
    Write(Level::Error, message);
}

Capture::Capture(Sink sink)
{
    std::scoped_lock lock(captureMutex);
    captureSink = std::move(sink);
}

Capture::~Capture()
{
    std::scoped_lock lock(captureMutex);
    captureSink = nullptr;
}

void SetConsoleLevel(Level level)
{
    // Indexed by Level, so keep the enum's order: Warning = 1 gives warn.
    static constexpr spdlog::level::level_enum levels[] = {spdlog::level::info, spdlog::level::warn,
                                                           spdlog::level::err};
    Console().set_level(levels[static_cast<int>(level)]);
}

} // namespace quadlo::core::log
