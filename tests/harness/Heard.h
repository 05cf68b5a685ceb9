#pragma once

#include "core/SignalBus.h"
#include "engine/Task.h"
#include "tests/harness/Ui.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace quadlo::harness {

// Every signal S sent on a bus while it lives, in order. Made before the step that should
// send it, so that a signal sent within the same frame is not missed:
//
//   Heard<core::StateNext> next(bus);
//   co_await ui.Tap("QuitButton");
//   co_await next.Until(ui);
template <class S>
class Heard {
public:
    explicit Heard(core::SignalBus& bus) : _bus(bus)
    {
        _bus.Subscribe<S>(this, [this](const S& signal) { _signals.push_back(signal); });
    }
    ~Heard() { _bus.UnsubscribeAll(this); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    std::size_t Count() const { return _signals.size(); }
    const std::vector<S>& All() const { return _signals; }
    const S& Last() const { return _signals.back(); }

    // Waits until `count` signals in all were heard.
    engine::Task Until(Ui& ui, std::size_t count = 1) const
    {
        return ui.Until([this, count] { return Count() >= count; },
                        std::to_string(count) + " signal(s) " + Name() + " (heard " + std::to_string(Count()) + ")");
    }

    static std::string Name()
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> readable(
            abi::__cxa_demangle(typeid(S).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && readable ? readable.get() : typeid(S).name();
    }

private:
    core::SignalBus& _bus;
    std::vector<S> _signals;
};

} // namespace quadlo::harness
