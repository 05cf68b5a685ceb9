#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quadlo::engine::ui {

// A list of listeners a widget raises (a button's click, a slider's new value).
// A copy starts without listeners: listeners usually capture their owner, which a copied
// widget (a node cloned from a template) does not share. Listeners added while the event is
// raised run from the next raise; a listener removed while it is raised is not called.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;

    ListenerId AddListener(Listener listener)
    {
        const ListenerId id = _nextId++;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id)
    {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args)
    {
        const std::vector<Entry> snapshot = _listeners;
        for (const Entry& entry : snapshot) {
            const bool stillThere =
                std::any_of(_listeners.begin(), _listeners.end(), [&](const Entry& e) { return e.id == entry.id; });
            if (stillThere)
                entry.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    ListenerId _nextId = 1;
};

} // namespace quadlo::engine::ui
