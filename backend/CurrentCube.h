#pragma once

#include "backend/Lifetime.h"

#include <cstdint>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::wire {
struct Cubes;
}

namespace quadlo::backend {

class ICubesApi;
class ResourceController;
namespace model {
struct Cubes;
struct Profile;
} // namespace model

// Selects and buys cube skins: a change shows at once and is undone when the server refuses
// it; every own profile record then says what is owned and selected. Application-wide; main
// thread only.
class CurrentCube {
public:
    // Skin ids run from 0 to CubeCount - 1.
    static constexpr int CubeCount = 36;

    CurrentCube(core::SignalBus& bus, model::Cubes& cubes, model::Profile& profile, ResourceController& resources,
                ICubesApi& api)
        : _bus(bus), _cubes(cubes), _profile(profile), _resources(resources), _api(api)
    {}

    bool OwnsCube(int id) const;
    // Shows the skin at once, then tells the server; a refusal brings back the skin shown before.
    void Select(int idx);
    // A local change only; false (and no ModelChange) when the skin is shown already.
    bool ChangeType(int v);
    // The skin counts as owned while the request runs; a refusal takes it away again (with
    // ModelChange CurrentCube, so that what shows it refreshes) and leaves the gold alone.
    // The caller has checked the price.
    void Buy(int id, std::int64_t cost);
    // The server took the gold: the local gold drops and the skin is selected.
    void OnBought(int id, std::int64_t cost);
    // The owned skins of an own profile record; its selected skin is shown without a request.
    void UpdateFromRemote(const wire::Cubes& cubes);

private:
    core::SignalBus& _bus;
    model::Cubes& _cubes;
    model::Profile& _profile;
    ResourceController& _resources;
    ICubesApi& _api;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
