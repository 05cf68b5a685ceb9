/*
 * Runs HTTP transfers on a libcurl multi handle without blocking the caller. Send starts a
 * transfer, which sits in `running` until Pump sees it complete; Finish then either parks it in
 * `waiting` for another attempt or puts its callback and result in `finished`. Pump restarts due
 * retries, advances the network and runs the callbacks, in that order. Default headers are shared
 * by the whole process under a mutex and are read afresh for each attempt.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace quadlo::platform {
namespace {

// Guards the map that Headers returns; hold it for as long as the reference is in use.
std::mutex gHeadersMutex;
std::map<std::string, std::string>& Headers()
{
    static std::map<std::string, std::string> headers;
    return headers;
}

// libcurl wants its global setup done before other calls. If the setup throws, the once flag stays
// unset and the next client tries again.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("curl_global_init failed");
    });
}

// libcurl's write callback, called once per chunk. Returning a number other than the bytes
// received would abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

struct HttpClient::Impl {
    // Held through unique_ptr because libcurl keeps raw pointers to the body, the error text and
    // the request's JSON. Moving the pointer from one container to another leaves those addresses
    // unchanged.
    struct Transfer {
        HttpRequest request;
        Callback done;
        int attemptsLeft = 0;
        double startAt = 0; // when a waiting retry may start
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        char errorText[CURL_ERROR_SIZE] = {};

        ~Transfer() { Release(); }
        // The easy handle refers to the header list, so it goes first. Clearing both pointers lets
        // Release run again from the destructor or the next attempt.
        void Release()
        {
            if (easy)
                curl_easy_cleanup(easy);
            if (headers)
                curl_slist_free_all(headers);
            easy = nullptr;
            headers = nullptr;
        }
    };

    Options options;
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::vector<std::unique_ptr<Transfer>> waiting; // retries whose delay has not passed
    std::deque<std::pair<Callback, HttpResult>> finished;

    // Retry times are both set and compared with this clock, so a test can drive them through
    // `options.clock`.
    double Now() const
    {
        if (options.clock)
            return options.clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Builds a fresh easy handle from the stored request, for first attempts and retries alike. A
    // failure to set one up goes straight to `finished`, without using the remaining attempts.
    void Start(std::unique_ptr<Transfer> transfer)
    {
        auto& t = *transfer;
        // Clears what a failed attempt left behind; otherwise its partial body would precede the
        // new one.
        t.Release();
        t.body.clear();
        t.errorText[0] = 0;
        t.easy = curl_easy_init();
        if (!t.easy) {
            finished.emplace_back(std::move(t.done), HttpResult{0, {}, "cannot create a transfer"});
            return;
        }
        {
            std::lock_guard lock(gHeadersMutex);
            for (const auto& [name, value] : Headers())
                t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        }
        curl_easy_setopt(t.easy, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t.body);
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, transfer.get());
        // A positive request timeout wins over the client's. libcurl reads 0 ms as no limit, so
        // 0.0005 s, which truncates to 0, is raised to 1 ms.
        const double timeout = t.request.timeoutSeconds > 0 ? t.request.timeoutSeconds : options.limits.timeoutSeconds;
        if (timeout > 0)
            curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeout * 1000)));
        // Seconds are rounded to the nearest whole number and kept at 1 or more, since 0 would
        // switch the check off: 2.6 becomes 3 and 0.2 becomes 1.
        if (options.limits.lowSpeedBytesPerSecond > 0 && options.limits.lowSpeedSeconds > 0) {
            curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_LIMIT, options.limits.lowSpeedBytesPerSecond);
            // The library counts whole seconds.
            curl_easy_setopt(t.easy, CURLOPT_LOW_SPEED_TIME,
                             std::max(1L, static_cast<long>(options.limits.lowSpeedSeconds + 0.5)));
        }
        if (options.connectTimeoutSeconds > 0)
            curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(options.connectTimeoutSeconds * 1000));
        if (!options.caFile.empty())
            curl_easy_setopt(t.easy, CURLOPT_CAINFO, options.caFile.c_str());
        // Setting POSTFIELDS turns the request into a POST. libcurl does not copy the data, so the
        // string must stay in the transfer until the attempt ends; the explicit size allows zero
        // bytes in it.
        if (t.request.jsonBody) {
            t.headers = curl_slist_append(t.headers, "Content-Type: application/json");
            t.headers = curl_slist_append(t.headers, "Expect:"); // no 100-continue round trip
            curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.jsonBody->size()));
            curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.request.jsonBody->data());
        }
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        if (curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
            finished.emplace_back(std::move(t.done), HttpResult{0, {}, "cannot start a transfer"});
            return;
        }
        running.emplace(t.easy, std::move(transfer));
    }

    // Turns a completed attempt into a result or a retry. Statuses from 400 up count as failures,
    // so they are retried like broken connections: with `retries` at 2, a constant 503 is asked
    // for three times before the callback hears of it.
    void Finish(CURL* easy, CURLcode code)
    {
        auto node = running.extract(easy);
        if (node.empty())
            return;
        auto transfer = std::move(node.mapped());
        // The handle must leave the multi handle before Release cleans it up; the status and error
        // text are read before that too.
        curl_multi_remove_handle(multi, easy);

        HttpResult result;
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
            result.body = std::move(transfer->body);
            if (result.status >= 400)
                result.error = "HTTP " + std::to_string(result.status);
        } else {
            result.error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(code);
        }
        transfer->Release();

        if (!result.Ok() && transfer->attemptsLeft > 0) {
            --transfer->attemptsLeft;
            transfer->startAt = Now() + transfer->request.retryDelaySeconds;
            waiting.push_back(std::move(transfer));
            return;
        }
        finished.emplace_back(std::move(transfer->done), std::move(result));
    }
};

HttpClient::HttpClient() : HttpClient(Options{})
{}

HttpClient::HttpClient(Options options) : _impl(std::make_unique<Impl>())
{
    GlobalInit();
    _impl->options = std::move(options);
    _impl->multi = curl_multi_init();
    if (!_impl->multi)
        throw std::runtime_error("curl_multi_init failed");
}

// Follows libcurl's order: detach the easy handles, clean them up by destroying their transfers,
// then clean up the multi handle.
HttpClient::~HttpClient()
{
    for (auto& [easy, transfer] : _impl->running)
        curl_multi_remove_handle(_impl->multi, easy);
    _impl->running.clear();
    curl_multi_cleanup(_impl->multi);
}

void HttpClient::SetDefaultHeader(const std::string& name, const std::string& value)
{
    std::lock_guard lock(gHeadersMutex);
    Headers()[name] = value;
}

void HttpClient::RemoveDefaultHeader(const std::string& name)
{
    std::lock_guard lock(gHeadersMutex);
    Headers().erase(name);
}

std::map<std::string, std::string> HttpClient::DefaultHeaders()
{
    std::lock_guard lock(gHeadersMutex);
    return Headers();
}

// The network attempt starts here, but even an immediate failure is only queued, so the callback
// does not run inside Send. Negative retries count as none.
void HttpClient::Send(HttpRequest request, Callback done)
{
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->attemptsLeft = std::max(0, request.retries);
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    _impl->Start(std::move(transfer));
}

void HttpClient::Get(std::string url, Callback done)
{
    HttpRequest request;
    request.url = std::move(url);
    Send(std::move(request), std::move(done));
}

void HttpClient::Post(std::string url, std::string json, Callback done)
{
    HttpRequest request;
    request.url = std::move(url);
    request.jsonBody = std::move(json);
    Send(std::move(request), std::move(done));
}

void HttpClient::Pump()
{
    auto& impl = *_impl;
    if (!impl.waiting.empty()) {
        double now = impl.Now();
        std::vector<std::unique_ptr<Impl::Transfer>> due;
        // Moves due transfers out first and starts them after the sweep, so `waiting` is not being
        // edited while Start runs.
        std::erase_if(impl.waiting, [&](auto& transfer) {
            if (transfer->startAt > now)
                return false;
            due.push_back(std::move(transfer));
            return true;
        });
        for (auto& transfer : due)
            impl.Start(std::move(transfer));
    }

    if (!impl.running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(impl.multi, &stillRunning);
        int left = 0;
        // Finish removes the handle, which invalidates the message, so the handle and the code are
        // passed by value and the message is not used afterwards.
        while (CURLMsg* message = curl_multi_info_read(impl.multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                impl.Finish(message->easy_handle, message->data.result);
        }
    }

    // One at a time, so a callback that throws leaves the others for the next frame.
    while (!impl.finished.empty()) {
        // Taken off the queue before the call, so a callback may send again or throw without its
        // result being delivered twice.
        auto [done, result] = std::move(impl.finished.front());
        impl.finished.pop_front();
        if (done)
            done(result);
    }
}

// Sleeps only while an attempt is running. With just waiting retries or undelivered results it
// returns true at once, so that the caller goes on pumping.
bool HttpClient::Wait(double maxSeconds)
{
    if (_impl->running.empty())
        return !_impl->waiting.empty() || !_impl->finished.empty();
    curl_multi_poll(_impl->multi, nullptr, 0, static_cast<int>(maxSeconds * 1000), nullptr);
    return true;
}

// A request sits in one of the three containers at a time, so the sum counts none twice. Inside
// its own callback it no longer counts.
std::size_t HttpClient::Pending() const
{
    return _impl->running.size() + _impl->waiting.size() + _impl->finished.size();
}

std::size_t HttpClient::Running() const
{
    return _impl->running.size();
}

} // namespace quadlo::platform
