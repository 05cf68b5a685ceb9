#include "ui/DesktopShareSheet.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <utility>

namespace quadlo::ui {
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
        // The folder's name and the file's: a whole path runs off the toast.
        Notice(SavedText + file->parent_path().filename().string() + ":\n" + file->filename().string());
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
