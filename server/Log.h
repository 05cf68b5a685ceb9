#pragma once
// JSON-lines logging to stderr: one object per line with time, level, event and fields.
// Never pass secrets, tokens or raw request targets; use wire::RedactTarget for targets.

#include <nlohmann/json.hpp>
#include <string_view>

namespace quadlo::server::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

// Parses "trace" ... "off"; unknown names give Info.
Level ParseLevel(std::string_view name);
void SetLevel(Level level);
bool Enabled(Level level);

void Write(Level level, std::string_view event, nlohmann::json fields = nlohmann::json::object());

inline void Debug(std::string_view event, nlohmann::json fields = nlohmann::json::object())
{
    if (Enabled(Level::Debug))
        Write(Level::Debug, event, std::move(fields));
}
inline void Info(std::string_view event, nlohmann::json fields = nlohmann::json::object())
{
    Write(Level::Info, event, std::move(fields));
}
inline void Warn(std::string_view event, nlohmann::json fields = nlohmann::json::object())
{
    Write(Level::Warn, event, std::move(fields));
}
inline void Error(std::string_view event, nlohmann::json fields = nlohmann::json::object())
{
    Write(Level::Error, event, std::move(fields));
}

} // namespace quadlo::server::log
