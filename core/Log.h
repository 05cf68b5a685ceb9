#pragma once

#include <functional>
#include <string>
#include <string_view>

// The local debug log: messages, warnings and errors of this device, never sent anywhere.
// (Remote log records are a different thing; see backend/Logging.)
// Thread-safe. Never pass secrets or tokens to it.
namespace quadlo::core::log {

enum class Level { Info = 0, Warning = 1, Error = 2 };

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Receives every line while alive, in addition to the normal output; for tests and the
// headless runner. Only one capture at a time; the newest replaces an older one.
class Capture {
public:
    using Sink = std::function<void(Level, const std::string&)>;
    explicit Capture(Sink sink);
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture();
};

// Minimum level written to stderr (captures see everything). Default: Info.
void SetConsoleLevel(Level level);

} // namespace quadlo::core::log
