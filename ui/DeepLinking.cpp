/*
 * Turns a link that opens the game into a pending user id in the DeepLinks model. Open may be
 * called on any thread and only queues the link; Handle then runs from the main thread's queue,
 * tries the website prefix and then the scheme, and fires DeepLink when an id is found. LastLink
 * doubles as the lock: while it is set, further links are dropped, and losing focus releases it.
 */
#include "ui/DeepLinking.h"

#include "core/Log.h"
#include "core/MainThreadActions.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <utility>

namespace quadlo::ui {
namespace {

// The result is a view into the caller's text, which has to outlive it.
std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Printable for the log: a link from outside may carry anything.
std::string Printable(std::string_view link)
{
    // Cut to 200 characters. The cast keeps bytes from 0x80 up from comparing as negative, so they
    // pass unchanged.
    std::string out;
    for (char c : link.substr(0, 200))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    return out;
}

} // namespace

DeepLinking::DeepLinking(core::SignalBus& bus, core::MainThreadActions& actions, model::DeepLinks& links,
                         std::string websiteUrl)
    : _bus(bus), _actions(actions), _links(links), _matchStringUserId(std::move(websiteUrl))
{
    // Trailing slashes go first, so the prefix is the same whether or not the base URL ends in
    // one.
    while (!_matchStringUserId.empty() && _matchStringUserId.back() == '/')
        _matchStringUserId.pop_back();
    _matchStringUserId += "/user/";
    _bus.Subscribe<core::AppFocus>(this, &DeepLinking::OnAppFocus);
}

DeepLinking::~DeepLinking()
{
    _bus.UnsubscribeAll(this);
}

void DeepLinking::Open(std::string link)
{
    // The action may run after this object is gone; the weak pointer expires with _alive and is
    // checked before any member is used.
    _actions.Enqueue([this, alive = std::weak_ptr<const int>(_alive), link = std::move(link)] {
        if (!alive.expired())
            Handle(link);
    });
}

std::optional<std::string> DeepLinking::UserIdOf(std::string_view link, std::string_view prefix)
{
    link = Trimmed(link);
    // A link shorter than the prefix yields a shorter piece and simply does not match.
    if (link.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view rest = link.substr(prefix.size());
    // Cut in this order, "AB-12/?x=1" becomes "AB-12/", then "AB-12", and the loop below makes it
    // "AB12".
    rest = rest.substr(0, rest.find_first_of("?#"));
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    std::string id;
    for (char c : rest) {
        if (c == '-')
            continue;
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
        id.push_back(c);
    }
    // Measured without the dashes, so they do not count towards the limit.
    if (id.empty() || id.size() > MaxUserIdLength)
        return std::nullopt;
    return id;
}

void DeepLinking::Handle(const std::string& link)
{
    if (_links.LastLink != model::LinkType::None)
        return;
    core::log::Info("DeepLink: '" + Printable(link) + "'");
    auto id = UserIdOf(link, _matchStringUserId);
    if (!id)
        id = UserIdOf(link, SchemePrefix);
    if (!id) {
        core::log::Warning("DeepLink dropped: no player's profile link: '" + Printable(link) + "'");
        return;
    }
    // The model is filled before the signal, so that listeners find the link in it.
    _links.LastLink = model::LinkType::User;
    _links.UserId = *id;
    core::log::Info("DeepLink to user '" + *id + "'");
    _bus.Fire(core::DeepLink{});
}

void DeepLinking::OnAppFocus(const core::AppFocus& focus)
{
    if (focus.focus || _links.LastLink == model::LinkType::None)
        return;
    core::log::Info("DeepLink cleared");
    _links.LastLink = model::LinkType::None;
}

} // namespace quadlo::ui
