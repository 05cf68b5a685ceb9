/*
 * Turns the age of the last login, in nanoseconds, into an online mark or a last-seen text, one
 * hidden while the other shows.
 */
#include "ui/UIOnlineStatus.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"

#include <string>

namespace quadlo::ui {
namespace {

constexpr std::int64_t MinuteNs = 60'000'000'000;
constexpr std::int64_t HourNs = 60 * MinuteNs;
constexpr std::int64_t DayNs = 24 * HourNs;

std::string LastSeen(std::int64_t diff)
{
    // An age below OnlineNanoseconds falls past this test; SetStatus hides the text made for it.
    if (diff < 10 * MinuteNs && diff >= UIOnlineStatus::OnlineNanoseconds)
        return "Seen: recently.";
    if (diff < HourNs)
        return "Seen: " + std::to_string(diff / MinuteNs) + " min ago.";
    // Division drops the remainder and the plural starts at two full units: 119 minutes give 1
    // hour, 120 give 2 hours.
    if (diff < DayNs)
        return "Seen: " + std::to_string(diff / HourNs) + " hour" + (diff >= 2 * HourNs ? "s" : "") + " ago.";
    return "Seen: " + std::to_string(diff / DayNs) + " day" + (diff >= 2 * DayNs ? "s" : "") + " ago.";
}

} // namespace

void UIOnlineStatus::SetStatus(std::int64_t now, std::int64_t lastLogin)
{
    const std::int64_t diff = now - lastLogin;
    const bool online = diff < OnlineNanoseconds; // a stamp ahead of now counts as online
    if (TextLastSeen) {
        TextLastSeen->SetText(LastSeen(diff < 0 ? 0 : diff));
        TextLastSeen->GetNode().SetActive(!online);
    }
    if (Online)
        Online->SetActive(online);
}

} // namespace quadlo::ui
