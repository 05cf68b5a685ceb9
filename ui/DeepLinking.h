#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quadlo::core {
class MainThreadActions;
class SignalBus;
struct AppFocus;
} // namespace quadlo::core

namespace quadlo::ui {

namespace model {
struct DeepLinks;
}

// Links that open the game: a player's public profile link (the website's MatchStringUserId
// prefix, or the "quadlo://user/" scheme, followed by the user id) becomes the pending link of
// the DeepLinks model and raises DeepLink; the home menu opens that profile. One link is pending
// at a time, from its arrival until the app next loses focus; links meanwhile are ignored. A
// link with no valid user id is logged and dropped. Application-wide.
class DeepLinking {
public:
    static constexpr std::string_view SchemePrefix = "quadlo://user/";
    static constexpr std::size_t MaxUserIdLength = 32;

    // `websiteUrl` is the product website's base URL; the profile links are it plus "/user/".
    DeepLinking(core::SignalBus& bus, core::MainThreadActions& actions, model::DeepLinks& links,
                std::string websiteUrl);
    ~DeepLinking();
    DeepLinking(const DeepLinking&) = delete;
    DeepLinking& operator=(const DeepLinking&) = delete;

    const std::string& MatchStringUserId() const { return _matchStringUserId; }

    // A link the platform reports opened; any thread. Handled on the main thread.
    void Open(std::string link);

    // The user id of a profile link with this prefix: white space trimmed, a query, fragment or
    // trailing slash cut off and dashes removed; nothing unless only upper-case letters and
    // digits remain, at most MaxUserIdLength of them.
    static std::optional<std::string> UserIdOf(std::string_view link, std::string_view prefix);

private:
    void Handle(const std::string& link);
    void OnAppFocus(const core::AppFocus& focus);

    core::SignalBus& _bus;
    core::MainThreadActions& _actions;
    model::DeepLinks& _links;
    std::string _matchStringUserId;
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

} // namespace quadlo::ui
