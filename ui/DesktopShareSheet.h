#pragma once

#include "ui/IShareSheet.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::ui {

namespace model {
struct Notifactions;
}

// The share sheet of the desktop build, which has none of its own: a text goes to the
// clipboard, ready to be pasted into a chat or a mail; a picture of the screen is written to the
// cache folder, its file link copied to the clipboard and its folder opened with the desktop's
// default handler. The notice toast says what became of it. Application-wide; main thread only.
class DesktopShareSheet final : public IShareSheet {
public:
    // Puts the text on the desktop's clipboard; false when there is none.
    using Copy = std::function<bool(const std::string& text)>;
    // Where the file went, or none when it could not be saved.
    using Saved = std::function<void(std::optional<std::filesystem::path> file)>;
    // Saves the frame being drawn and then calls back, on the main thread.
    using Capture = std::function<void(Saved saved)>;
    // Hands a file link to the desktop's default handler; false when it could not.
    using Open = std::function<bool(const std::string& url)>;

    static constexpr const char* CopiedText = "Copied to the clipboard: paste it to share it.";
    static constexpr const char* NoClipboardText = "There is no clipboard to copy to.";
    static constexpr const char* SavedText = "Screenshot saved in "; // the folder, the file
    static constexpr const char* LinkCopiedText = "Its link is on the clipboard.";
    static constexpr const char* NotSavedText = "The screenshot could not be saved.";
    static constexpr const char* NoScreenText = "There is no screen to take a picture of.";

    DesktopShareSheet(core::SignalBus& bus, model::Notifactions& notifications, Copy copy, Open open);

    // "file://" and the path, each byte outside letters, digits and -._~/ percent-encoded.
    static std::string FileLink(const std::filesystem::path& file);

    void ShareText(const std::string& text) override;
    void ShareScreenshot() override;

    // The window that can picture the screen; without one there is no screenshot.
    void SetCapture(Capture capture) { _capture = std::move(capture); }
    // The last text handed over, copied or not.
    const std::string& LastShared() const { return _lastShared; }

private:
    void Notice(const std::string& text);

    core::SignalBus& _bus;
    model::Notifactions& _notifications;
    Copy _copy;
    Open _open;
    Capture _capture;
    std::string _lastShared;
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

} // namespace quadlo::ui
