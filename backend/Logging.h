#pragma once

#include "protocol/Account.h"

#include <array>
#include <charconv>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quadlo::core {
class LocalStoreController;
}
namespace quadlo::engine {
class Time;
}

namespace quadlo::backend {

// The application's remote event log: named events with key/value fields, kept in two
// outboxes (public events may be sent before the player has an account, the others wait for
// a login). LoggingDispatcher sends the outboxes in batches and trims what was sent. Every
// event is also written to the local log.
// Main thread only.
class Logging {
public:
    // The events that may be sent before login.
    static constexpr std::array<std::string_view, 3> PublicMsgs = {"tut-advance", "tut-init", "app-init"};

    // True until the first Logging of this process has been created; a full restart creates
    // another Logging that must not count the start again.
    static inline bool IsFirstStart = true;

    struct Device {
        int buildNumber = 0;
        std::string model;
        std::string type;
    };

    // Sees each event as it is recorded (the headless runner prints the state changes).
    using Observer = std::function<void(const wire::LogMsg&)>;

    // On the first creation in the process: records "app-init" and counts the start in the store.
    Logging(core::LocalStoreController& store, const engine::Time& time, Device device);
    Logging(const Logging&) = delete;
    Logging& operator=(const Logging&) = delete;

    // Records `msg` with `args` as alternating keys and values of any printable type;
    // a last key without value is dropped. Enumerations are written by the name that an
    // ADL-visible `Name(value)` gives, else by number.
    template <class... Args>
    void Log(std::string_view msg, const Args&... args)
    {
        const std::array<std::string, sizeof...(Args)> texts = {Text(args)...};
        Record(msg, texts.data(), texts.size());
    }

    std::vector<wire::LogMsg>& OutboxPublic() { return _public; }
    std::vector<wire::LogMsg>& OutboxPrivate() { return _private; }

    void SetObserver(Observer observer) { _observer = std::move(observer); }

    static bool IsPublic(std::string_view msg);

private:
    template <class T>
    static std::string Text(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { Name(value); })
                return std::string(Name(value));
            else
                return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::array<char, 64> buffer{};
            auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
            return std::string(buffer.data(), result.ptr);
        } else {
            static_assert(sizeof(T) == 0, "log values are text, numbers, booleans or enumerations");
        }
    }

    void Record(std::string_view msg, const std::string* texts, std::size_t count);
    void LogAppInit(core::LocalStoreController& store, const Device& device);

    const engine::Time& _time;
    std::vector<wire::LogMsg> _public;
    std::vector<wire::LogMsg> _private;
    std::vector<wire::LogVar> _vars; // reused for every event
    Observer _observer;
};

} // namespace quadlo::backend
