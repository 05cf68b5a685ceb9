/*
 * Turns each event into a wire record, queues it in the public or private outbox, writes it to the
 * local log and hands it to the observer. The constructor already records an event on the first
 * start, before an observer can be set, so no observer sees that one.
 */
#include "backend/Logging.h"

#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "engine/Time.h"

#include <algorithm>

namespace quadlo::backend {

Logging::Logging(core::LocalStoreController& store, const engine::Time& time, Device device) : _time(time)
{
    _public.reserve(5);
    _private.reserve(5);
    _vars.reserve(6);
    if (IsFirstStart) {
        IsFirstStart = false;
        LogAppInit(store, device);
    }
}

bool Logging::IsPublic(std::string_view msg)
{
    return std::find(PublicMsgs.begin(), PublicMsgs.end(), msg) != PublicMsgs.end();
}

void Logging::LogAppInit(core::LocalStoreController& store, const Device& device)
{
    // Logs the count before this start, then saves it raised by one: a stored 4 is logged as 4 and
    // kept as 5.
    const int starts = store.AppStarts();
    Log("app-init", "starts", starts, "userid", core::LocalStoreController::UniqueUserId(), "version",
        device.buildNumber, "old-version", store.LastVersion(), "deviceModel", device.model, "deviceType", device.type);
    store.SetAppStarts(starts + 1);
}

void Logging::Record(std::string_view msg, const std::string* texts, std::size_t count)
{
    _vars.clear();
    _vars.push_back({"game-time", std::to_string(static_cast<long long>(_time.Now()))});
    _vars.push_back({"real-time", std::to_string(static_cast<long long>(_time.RealTimeSinceStart()))});
    // Testing i + 1 keeps the pair inside the array: of 5 texts, 0 to 3 form two pairs and text 4
    // is dropped; with none the loop never runs.
    for (std::size_t i = 0; i + 1 < count; i += 2)
        _vars.push_back({texts[i], texts[i + 1]});

    auto& outbox = IsPublic(msg) ? _public : _private;
    outbox.push_back({std::string(msg), _vars});
    const wire::LogMsg& record = outbox.back();

    // Six characters for "event ", then two per field for the space and "=": app-init with
    // starts=4 needs 6 + 8 + 2 + 6 + 1 = 23.
    std::size_t length = 6 + record.msg.size();
    for (const auto& var : record.vars)
        length += 2 + var.k.size() + var.v.size();
    std::string line;
    line.reserve(length);
    line.append("event ").append(record.msg);
    for (const auto& var : record.vars)
        line.append(" ").append(var.k).append("=").append(var.v);
    core::log::Info(line);
    if (_observer)
        _observer(record);
}

} // namespace quadlo::backend
