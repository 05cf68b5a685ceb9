/*
 * Changes the shared cube model first and asks the server afterwards, with failure callbacks that
 * put the model back. A purchase makes two requests in turn, as a successful Buy goes through
 * OnBought to Select. Select and UpdateFromRemote both pass through ChangeType, which fires
 * ModelChange only when the skin differs.
 */
#include "backend/CurrentCube.h"

#include "backend/ICubesApi.h"
#include "backend/Models.h"
#include "backend/ResourceController.h"
#include "core/Signals.h"

#include <algorithm>

namespace quadlo::backend {

bool CurrentCube::OwnsCube(int id) const
{
    const auto& owned = _cubes.CubeInventory;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

void CurrentCube::Select(int idx)
{
    // Read before ChangeType overwrites it; the failure callback carries this copy.
    const int old = _cubes.CurrentCube;
    if (!ChangeType(idx))
        return;
    // The CubeApi logs a refusal.
    _api.Select(idx).Done([](const wire::UserInfo&) {},
                          _lifetime.Guard([this, old](const core::Error&) { ChangeType(old); }));
}

bool CurrentCube::ChangeType(int v)
{
    if (v == _cubes.CurrentCube)
        return false;
    _cubes.CurrentCube = v;
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::CurrentCube));
    return true;
}

void CurrentCube::Buy(int id, std::int64_t cost)
{
    _cubes.CubeInventory.push_back(id);
    _api.Buy(id).Done(_lifetime.Guard([this, id, cost] { OnBought(id, cost); }),
                      _lifetime.Guard([this, id](const core::Error&) {
                          // Only the entry this purchase added goes: a skin owned before stays owned.
                          auto& owned = _cubes.CubeInventory;
                          // Buy appends, so the search runs from the back: with 5, 7, 5 and id 5
                          // the last 5 goes and the first stays. base() points one past a reverse
                          // iterator's element, hence the std::next before erasing.
                          auto added = std::find(owned.rbegin(), owned.rend(), id);
                          // UpdateFromRemote may have replaced the list while the request ran, so
                          // the entry can be missing.
                          if (added != owned.rend())
                              owned.erase(std::next(added).base());
                          // The skin was shown as owned at once: the screens show it as it is again.
                          _bus.Fire(core::ModelChange(core::ModelChange::Kind::CurrentCube));
                      }));
}

void CurrentCube::OnBought(int id, std::int64_t cost)
{
    _resources.ReduceGoldLocal(cost);
    Select(id);
}

void CurrentCube::UpdateFromRemote(const wire::Cubes& cubes)
{
    _cubes.CubeInventory.assign(cubes.inventory.begin(), cubes.inventory.end());
    // The selected skin comes from the profile model, not from the argument, so the profile must
    // hold the new record before this call.
    ChangeType(_profile.ApiData.info.cubeid);
}

} // namespace quadlo::backend
