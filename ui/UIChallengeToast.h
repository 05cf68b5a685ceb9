#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "engine/ui/Event.h"

#include <cstdint>
#include <vector>

namespace quadlo::backend::model {
struct Resources;
}
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Label;
}
namespace quadlo::match {
class IServerClockOffset;
class WallClock;
} // namespace quadlo::match
namespace quadlo::view {
class ISoundEffects;
class StageDB;
} // namespace quadlo::view

namespace quadlo::ui {

class ChallengeController;
class ILocaController;

// What the two answering toasts share: the challenge they show, its stage's fee, whether it is
// late (more than ChallengeTimeoutSeconds old on the server's clock, shown with its age), and
// the gold check before playing. Each shows on its kind of UIChallengeEvent; the same kind
// again replaces what it shows. Menu scene; main thread only.
class UIChallengeToast : public engine::Component {
public:
    static constexpr std::int64_t ChallengeTimeoutSeconds = 30;

    struct Services {
        core::SignalBus& bus;
        ChallengeController& challenges;
        const backend::model::Resources& resources;
        const view::StageDB& stages;
        const ILocaController& names;
        view::ISoundEffects& sounds;
        const match::WallClock& clock;
        const match::IServerClockOffset* offset;
    };

    void Init(const Services& services);
    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    void OnEvent(const core::UIChallengeEvent& event);
    void OnClickPlay();
    void OnClickAbort();
    // Accept (incoming) or Ok (answered): the late challenge goes back to the friend.
    virtual void OnClickLate() = 0;

    const core::UIChallengeData& Data() const { return _data; }
    bool IsLate() const { return _isLate; }

    engine::ui::Label* Nick = nullptr; // configured
    engine::ui::Label* Age = nullptr;
    engine::Node* ButtonPlay = nullptr;
    engine::Node* ButtonLate = nullptr; // accept or ok
    engine::Node* ButtonAbort = nullptr;

protected:
    UIChallengeToast(const UIChallengeToast&) = default;
    explicit UIChallengeToast(core::UIChallengeType kind) : _kind(kind) {}

    virtual void Refresh();
    // Passes when the player has the fee; else opens the gold shop.
    bool HasEnoughGoldOrOpenShop();
    std::int64_t Elapsed() const;

    ChallengeController* _challenges = nullptr;
    const ILocaController* _names = nullptr;
    core::UIChallengeData _data;
    int _fee = 0;
    bool _isLate = false;

private:
    void Listen(engine::Node* node, void (UIChallengeToast::*handler)());

    core::UIChallengeType _kind;
    core::SignalBus* _bus = nullptr;
    const backend::model::Resources* _resources = nullptr;
    const view::StageDB* _stages = nullptr;
    view::ISoundEffects* _sounds = nullptr;
    const match::WallClock* _clock = nullptr;
    const match::IServerClockOffset* _offset = nullptr;
    bool _listening = false;
};

// A friend's challenge: play it now, or, once late, accept it so the friend must act; or
// reject it. Shows "challenges you in <stage> for <fee> gold", "challenged" once late.
class UIChallengeIncoming final : public UIChallengeToast {
public:
    UIChallengeIncoming() : UIChallengeToast(core::UIChallengeType::Incoming) {}
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIChallengeIncoming>(*this); }

    void OnClickLate() override;

    engine::ui::Label* Stage = nullptr; // configured

protected:
    void Refresh() override;
};

// The friend answered the player's challenge: play it now, or, once late, hand it back.
class UIChallengeAccepted final : public UIChallengeToast {
public:
    UIChallengeAccepted() : UIChallengeToast(core::UIChallengeType::Accepted) {}
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<UIChallengeAccepted>(*this); }

    void OnClickLate() override;
};

} // namespace quadlo::ui
