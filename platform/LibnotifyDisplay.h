#pragma once

#include "platform/IReminderDisplay.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::platform {

// Reminders as desktop notifications through libnotify when a notification service answers on
// the session bus at the moment one is due, otherwise as a line in the log. The bus is talked
// to on a thread of its own, so a slow or hung service never holds up a frame.
class LibnotifyDisplay final : public IReminderDisplay {
public:
    // `icon` names the installed icon of the game; `desktopEntry` its desktop file's name.
    explicit LibnotifyDisplay(std::string icon = "quadlo", std::string desktopEntry = "quadlo");
    // Finishes what was asked, then stops; reminders on the screen stay there.
    ~LibnotifyDisplay() override;
    LibnotifyDisplay(const LibnotifyDisplay&) = delete;
    LibnotifyDisplay& operator=(const LibnotifyDisplay&) = delete;

    void Show(const std::string& title, const std::string& text) override;
    void WithdrawAll() override;

    // Waits until everything asked so far has been done; for tests and shutdown.
    void Flush();

private:
    struct Job {
        bool withdraw = false;
        std::string title;
        std::string text;
    };

    void Run();
    void Do(const Job& job);
    void Post(Job job);

    std::string _icon;
    std::string _desktopEntry;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _jobs;
    bool _busy = false;
    bool _stop = false;
    std::vector<void*> _shown; // NotifyNotification*, worker thread only
    std::thread _thread;
};

} // namespace quadlo::platform
