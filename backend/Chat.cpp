#include "backend/Chat.h"

#include "backend/IBackendApi.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/Models.h"
#include "core/Signals.h"

#include <utility>

namespace quadlo::backend {

Chat::Chat(IBackendApi& api, core::SignalBus& bus, const core::model::GameState& game)
    : _api(api), _bus(bus), _game(game)
{
    _bus.Subscribe<core::UIChatEvent>(this, &Chat::OnUIChatEvent);
    _bus.Subscribe<core::PubSubEvent>(this, &Chat::OnPubSubEvent);
    _bus.Subscribe<core::PubSubOpened>(this, &Chat::OnPubSubOpened);
    _bus.Subscribe<core::GameStart>(this, &Chat::OnGameStart);
}

Chat::~Chat()
{
    _bus.UnsubscribeAll(this);
}

void Chat::FetchChat()
{
    // A second fetch from the same index would bring the same messages again.
    if (_fetching) {
        _fetchAgain = true;
        return;
    }
    _fetching = true;
    _api.GetChat(core::LocalStoreController::UniqueUserId(), _lastIndex)
        .Done(_lifetime.Guard([this](const wire::ChatResponse& response) {
            OnGetChat(response);
            OnFetchEnded();
        }),
              _lifetime.Guard([this](const core::Error& error) {
                  core::log::Error("chat: fetch failed: " + error.message);
                  OnFetchEnded();
              }));
}

void Chat::OnFetchEnded()
{
    _fetching = false;
    if (std::exchange(_fetchAgain, false))
        FetchChat();
}

void Chat::OnUIChatEvent(const core::UIChatEvent& event)
{
    if (event.remote)
        return;
    // The REST client reports a failed send; the bubble has been shown already.
    _api.SendChat(core::LocalStoreController::UniqueUserId(), event.msgType)
        .Done([](const wire::ChatSendResponse&) {}, [](const core::Error&) {});
}

void Chat::OnPubSubEvent(const core::PubSubEvent& event)
{
    if (event.kind == core::PubSubEventType::Chat)
        FetchChat();
}

void Chat::OnPubSubOpened()
{
    // Outside a match there is no chat to ask for: the server would answer that none runs.
    if (_game.IsRunning)
        FetchChat();
}

void Chat::OnGameStart()
{
    _lastIndex = 0;
}

void Chat::OnGetChat(const wire::ChatResponse& response)
{
    // Nothing past what was shown: an answer overtaken by another one.
    if (response.maxIdx <= _lastIndex)
        return;
    _lastIndex = response.maxIdx;
    for (const auto& message : response.msgs)
        _bus.Fire(core::UIChatEvent(message.msgType, true));
}

} // namespace quadlo::backend
