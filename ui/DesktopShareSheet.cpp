#include "ui/DesktopShareSheet.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <cstdlib>
#include <utility>

namespace quadlo::ui {
namespace {

// The file as the player knows it: the home folder as "~".
std::string Shown(const std::filesystem::path& file)
{
    const std::string text = file.string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::string prefix = std::string(home) + "/";
        if (text.rfind(prefix, 0) == 0)
            return "~/" + text.substr(prefix.size());
    }
    return text;
}

} // namespace

DesktopShareSheet::DesktopShareSheet(core::SignalBus& bus, model::Notifactions& notifications, Copy copy)
    : _bus(bus), _notifications(notifications), _copy(std::move(copy))
{}

void DesktopShareSheet::ShareText(const std::string& text)
{
    _lastShared = text;
    if (_copy && _copy(text)) {
        Notice(CopiedText);
        return;
    }
    core::log::Warning("share: no clipboard; the text was not copied");
    Notice(NoClipboardText);
}

void DesktopShareSheet::ShareScreenshot()
{
    if (!_capture) {
        Notice(NoScreenText);
        return;
    }
    _capture([this, alive = std::weak_ptr<const int>(_alive)](std::optional<std::filesystem::path> file) {
        if (alive.expired())
            return;
        if (!file) {
            Notice(NotSavedText);
            return;
        }
        core::log::Info("share: screenshot " + file->string());
        Notice(SavedText + Shown(*file));
    });
}

void DesktopShareSheet::Notice(const std::string& text)
{
    auto& entries = _notifications.Entries;
    // Newer than every notice before it, so that the toast shows it.
    entries.push_back({text, entries.empty() ? 1 : entries.back().time + 1});
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Notifications));
}

} // namespace quadlo::ui
