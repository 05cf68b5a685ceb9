#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core

namespace quadlo::ui {

class UIToast;
namespace model {
struct Notification;
struct Notifactions;
} // namespace model

// Shows each notice newer than the newest one shown so far, on ModelChange Notifications; of
// several new ones the toast ends on the last in list order that was newer at its turn.
// Menu scene; main thread only.
class UIToasts : public engine::ClonableComponent<UIToasts> {
public:
    void Init(core::SignalBus& bus, model::Notifactions& notifications);
    void OnDestroy() override;

    void OnModelChange(const core::ModelChange& change);
    void SetToast(const model::Notification& notification);

    std::int64_t LastToast() const { return _lastToast; }

    UIToast* ToastAdmin = nullptr; // configured

private:
    core::SignalBus* _bus = nullptr;
    model::Notifactions* _modelNotifications = nullptr;
    std::int64_t _lastToast = 0;
};

} // namespace quadlo::ui
