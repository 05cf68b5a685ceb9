/*
 * Builds one JSON object per event and sends it to stderr through spdlog, which serves here only
 * as a locking, flushing writer. The level filter is kept outside spdlog, in a shared atomic that
 * Write consults through Enabled before it formats anything. Time, level and event go in first,
 * then the caller's fields.
 */
#include "server/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <ctime>

namespace quadlo::server::log {

namespace {

std::atomic<Level> gLevel{Level::Info};

spdlog::logger& Sink()
{
    static auto logger = [] {
        auto made = spdlog::stderr_logger_mt("quadlo-server-json");
        // The message is already a complete JSON line, so spdlog must add no prefix of its own.
        made->set_pattern("%v");
        made->set_level(spdlog::level::trace);
        made->flush_on(spdlog::level::trace);
        return made;
    }();
    return *logger;
}

const char* Name(Level level)
{
    switch (level) {
    case Level::Trace: return "trace";
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error: return "error";
    case Level::Off: return "off";
    }
    return "info";
}

std::string UtcNow()
{
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(millis));
    return out;
}

} // namespace

Level ParseLevel(std::string_view name)
{
    for (auto level : {Level::Trace, Level::Debug, Level::Info, Level::Warn, Level::Error, Level::Off})
        if (name == Name(level))
            return level;
    return Level::Info;
}

void SetLevel(Level level)
{
    gLevel = level;
}

bool Enabled(Level level)
{
    // Off is the highest value, so setting it silences the other levels; the first test stops Off
    // itself from being written.
    return level != Level::Off && level >= gLevel.load();
}

void Write(Level level, std::string_view event, nlohmann::json fields)
{
    if (!Enabled(level))
        return;
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["level"] = Name(level);
    line["event"] = event;
    if (fields.is_object())
        for (auto& [key, value] : fields.items())
            line[key] = value;
    // Invalid UTF-8 is replaced, since the default handler would throw in the middle of logging.
    Sink().info(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace quadlo::server::log
