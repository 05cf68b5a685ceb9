/*
 * Reports a refused nickname by queueing a notice, marking the nickname request as pending and
 * telling the bus.
 */
#include "app/NicknameRefusalNotice.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <string_view>

namespace quadlo::app {

std::string NicknameRefusalNotice::NoticeFor(const std::string& nickname)
{
    std::string text = Text;
    constexpr std::string_view slot = "{0}";
    // Only the first slot is replaced, so a nickname that itself contains {0} is inserted as it
    // is.
    text.replace(text.find(slot), slot.size(), nickname);
    return text;
}

void NicknameRefusalNotice::NicknameRefused(const std::string& nickname)
{
    const std::string text = NoticeFor(nickname);
    core::log::Warning("menu: " + text);
    _notifications.Add(text);
    _request.Pending = true;
    // Fired last, so that listeners find both the notice and the request already set.
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Notifications));
}

} // namespace quadlo::app
