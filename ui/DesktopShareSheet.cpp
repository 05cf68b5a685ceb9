/*
 * Shares text or a screenshot on a desktop through three replaceable functions: copy, open and
 * capture. Each may be unset, and what succeeded decides the wording of the notice. Notices are
 * added to the shared notifications model and announced with a model change.
 */
#include "ui/DesktopShareSheet.h"

#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <cctype>
#include <utility>

namespace quadlo::ui {
DesktopShareSheet::DesktopShareSheet(core::SignalBus& bus, model::Notifactions& notifications, Copy copy, Open open)
    : _bus(bus), _notifications(notifications), _copy(std::move(copy)), _open(std::move(open))
{}

std::string DesktopShareSheet::FileLink(const std::filesystem::path& file)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string link = "file://";
    for (const char c : file.string()) {
        // Unsigned, because std::isalnum is undefined for negative values and the shifts below
        // index the digit table. Bytes from 0x80 up are escaped whatever the locale says: a space
        // becomes "%20", byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80)
            link += c;
        else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            link += c;
        else
            link += {'%', Hex[byte >> 4], Hex[byte & 0xF]};
    }
    return link;
}

void DesktopShareSheet::ShareText(const std::string& text)
{
    // Kept even when copying fails.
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
    // The capture may report after this object is gone, so the token is checked before any member
    // is used.
    _capture([this, alive = std::weak_ptr<const int>(_alive)](std::optional<std::filesystem::path> file) {
        if (alive.expired())
            return;
        if (!file) {
            Notice(NotSavedText);
            return;
        }
        core::log::Info("share: screenshot " + file->string());
        // The file is already saved, so a failed copy only leaves the link line out of the notice,
        // and a folder that does not open is only logged.
        const bool copied = _copy && _copy(FileLink(*file));
        if (!_open || !_open(FileLink(file->parent_path())))
            core::log::Warning("share: the screenshot's folder did not open");
        // The folder's name and the file's: a whole path runs off the toast.
        Notice(SavedText + file->parent_path().filename().string() + ":\n" + file->filename().string() +
               (copied ? std::string("\n") + LinkCopiedText : std::string()));
    });
}

void DesktopShareSheet::Notice(const std::string& text)
{
    // Times count up from the last entry: the first notice gets 1, and one after an entry at 7
    // gets 8.
    auto& entries = _notifications.Entries;
    // Newer than every notice before it, so that the toast shows it.
    entries.push_back({text, entries.empty() ? 1 : entries.back().time + 1});
    _bus.Fire(core::ModelChange(core::ModelChange::Kind::Notifications));
}

} // namespace quadlo::ui
