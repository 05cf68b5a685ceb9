/*
 * Callers of Show and WithdrawAll only queue a job; one worker thread carries the jobs out in
 * order and makes the libnotify calls. The mutex guards the queue and the _busy and _stop flags.
 * One condition variable serves both the worker waiting for work and Flush waiting for an idle
 * worker, which is why it is signalled with notify_all.
 */
#include "platform/LibnotifyDisplay.h"

#include "core/Log.h"

#include <libnotify/notify.h>

#include <utility>

namespace quadlo::platform {
namespace {

// libnotify keeps one application name per process: set once, never taken back, so that a
// display made after a restart of the game finds it in place.
bool InitOnce()
{
    // The first result stays for the whole process: if it is false, every later reminder goes to
    // the log.
    static const bool initialised = notify_init("Quadlo");
    return initialised;
}

// Whether a notification service answers on the session bus now.
bool ServiceAnswers()
{
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* protocolVersion = nullptr;
    // The four strings are the caller's to free; any left null is fine, since g_free ignores null.
    const bool answered = notify_get_server_info(&name, &vendor, &version, &protocolVersion);
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(protocolVersion);
    return answered;
}

void Logged(const std::string& title, const std::string& text)
{
    core::log::Info("notification: " + title + " " + text);
}

} // namespace

LibnotifyDisplay::LibnotifyDisplay(std::string icon, std::string desktopEntry)
    : _icon(std::move(icon)), _desktopEntry(std::move(desktopEntry))
{
    _thread = std::thread([this] { Run(); });
}

LibnotifyDisplay::~LibnotifyDisplay()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    // Once the worker has ended, _shown can be read here without a lock. Dropping the references
    // does not close the notifications.
    _thread.join();
    for (void* shown : _shown)
        g_object_unref(static_cast<NotifyNotification*>(shown));
}

void LibnotifyDisplay::Show(const std::string& title, const std::string& text)
{
    Post({false, title, text});
}

void LibnotifyDisplay::WithdrawAll()
{
    Post({true, {}, {}});
}

void LibnotifyDisplay::Post(Job job)
{
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _changed.notify_all();
}

void LibnotifyDisplay::Flush()
{
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

void LibnotifyDisplay::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return _stop || !_jobs.empty(); });
            // Woken with nothing queued means _stop is set. Jobs still queued at that point are
            // done first, as the destructor promises.
            if (_jobs.empty())
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            // Set under the same lock as the pop, so Flush never sees an empty queue while the
            // last job is still running.
            _busy = true;
        }
        Do(job);
        {
            std::lock_guard lock(_mutex);
            _busy = false;
        }
        _changed.notify_all();
    }
}

void LibnotifyDisplay::Do(const Job& job)
{
    if (job.withdraw) {
        for (void* shown : std::exchange(_shown, {})) {
            auto* notification = static_cast<NotifyNotification*>(shown);
            notify_notification_close(notification, nullptr); // one already gone is fine
            g_object_unref(notification);
        }
        return;
    }
    // Asked each time: the service may have started or gone since the game began.
    if (!InitOnce() || !ServiceAnswers()) {
        Logged(job.title, job.text);
        return;
    }
    NotifyNotification* notification = notify_notification_new(job.title.c_str(), job.text.c_str(), _icon.c_str());
    notify_notification_set_hint(notification, "desktop-entry", g_variant_new_string(_desktopEntry.c_str()));
    GError* error = nullptr;
    if (!notify_notification_show(notification, &error)) {
        core::log::Warning(std::string("notification service refused the reminder: ") +
                           (error ? error->message : "no reason given"));
        g_clear_error(&error);
        g_object_unref(notification);
        Logged(job.title, job.text);
        return;
    }
    core::log::Info("notification shown on the desktop: " + job.title);
    // The reference from notify_notification_new passes to _shown, and is dropped on withdrawal or
    // in the destructor.
    _shown.push_back(notification);
}

} // namespace quadlo::platform
