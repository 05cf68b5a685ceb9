#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// When a player was last seen: an online mark for the last five minutes, else "Seen: ..." in
// minutes, hours or days. Stamps are nanoseconds on the server's clock. Main thread only.
class UIOnlineStatus : public engine::ClonableComponent<UIOnlineStatus> {
public:
    static constexpr std::int64_t OnlineNanoseconds = 300'000'000'000;

    void SetStatus(std::int64_t now, std::int64_t lastLogin);

    engine::ui::Label* TextLastSeen = nullptr; // configured
    engine::Node* Online = nullptr;
};

} // namespace quadlo::ui
