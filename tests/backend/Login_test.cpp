/*
 * Takes Login through first starts, restarts, refusals, outages and repeated logins, and checks
 * the stored credentials, the session, the push channel and the requests the server saw. A Device
 * stands for one run of the app; building another on the same folder is a restart with what the
 * first one stored. FirstLogin only sends a request, so tests run frames until it is answered and
 * pass driven time with Frame to bring on retries. The last test runs a whole Application instead
 * of a Device.
 */
#include "backend/Login.h"

#include "app/Application.h"
#include "backend/IPubSub.h"
#include "core/CredentialStore.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RecordingHapticDevice.h"
#include "platform/http/HttpClient.h"
#include "tests/backend/ServerFixture.h"
#include "tests/platform/LoopbackServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::backend {
namespace {

using Store = core::LocalStoreController;
using testing::Device;
using testing::ServerProcess;

// Counts the ApiEvent Login signals of a device.
struct LoginEvents {
    explicit LoginEvents(Device& device) : bus(device.bus)
    {
        bus.Subscribe<core::ApiEvent>(this, std::function<void(const core::ApiEvent&)>([this](const core::ApiEvent& e) {
                                          // The comparison adds 1 for a Login event and 0 for any
                                          // other kind.
                                          count += e.kind == core::ApiEventType::Login;
                                      }));
    }
    // Declared after the device, this object goes first, and the bus must not keep a callback into
    // it.
    ~LoginEvents() { bus.Unsubscribe<core::ApiEvent>(this); }

    core::SignalBus& bus;
    int count = 0;
};

// Copies of one account's values, since the getters of Store are static and give whatever the
// current run holds.
struct Credentials {
    std::string id, secret, token;
};

// Registers a device in `folder` (through Login) and leaves its credentials there.
Credentials FirstStart(const ServerProcess& server, const std::filesystem::path& folder)
{
    Device device(server, folder);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the latter. The
    // device is gone when the function returns, so the next one has the folder to itself.
    EXPECT_TRUE(device.LogIn());
    return {Store::UniqueUserId(), Store::UserSecret(), Store::SessionToken()};
}

// Meant for the time between two devices on the folder. An empty token makes the next start behave
// as if none had been stored.
void StoreToken(const std::filesystem::path& folder, const std::string& token)
{
    Store store(folder);
    store.SetSessionToken(token);
}

// The login requests the server saw, with the user's id written as U.
std::vector<std::string> LoginRequests(const ServerProcess& server, const std::string& id)
{
    std::vector<std::string> seen;
    for (const auto& r : server.Requests()) {
        std::string target = r.target;
        // "/user/" and the slash after the id are 7 characters besides the id: for an id of 3, the
        // first 10 are cut and "token/..." or the like remains. An empty id, as before any
        // registration, leaves the targets as they are.
        if (!id.empty() && target.rfind("/user/" + id + "/", 0) == 0)
            target = "/user/U/" + target.substr(id.size() + 7);
        // Keeps only the requests that belong to logging in, so profile, friends or logging
        // traffic does not disturb the comparisons.
        if (target.find("/validate") != std::string::npos || target.find("/login") != std::string::npos ||
            target.find("/register") != std::string::npos)
            seen.push_back(target);
    }
    return seen;
}

TEST(Login, TheFirstStartRegistersOnceStoresTheAccountAndOpensThePushChannel)
{
    ServerProcess server;
    Device device(server);
    LoginEvents events(device);
    ASSERT_TRUE(device.LogIn());

    const std::string id = Store::UniqueUserId();
    const std::string secret = Store::UserSecret();
    const std::string token = Store::SessionToken();
    EXPECT_FALSE(id.empty());
    EXPECT_FALSE(secret.empty());
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(events.count, 1);
    // The token must also be among the HTTP client's default headers, as that is how later
    // requests carry it.
    EXPECT_EQ(platform::HttpClient::DefaultHeaders().at("Quadlo-Session"), token);
    EXPECT_EQ(device.pubSub.SocketUrl(), server.PubSubUrl() + "/" + secret);
    // Being logged in does not yet mean that the channel is open, so this is a wait of its own.
    EXPECT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::Opened; }));

    // The friends and cube clients now speak for the new user.
    EXPECT_TRUE(device.Take(device.friends.List()));
    EXPECT_TRUE(device.Take(device.cubes.Select(0)));
    // A registration already brings a session: no login request follows it.
    EXPECT_EQ(LoginRequests(server, id), (std::vector<std::string>{"/user/register?v=203"}));
}

TEST(Login, ARestartValidatesTheStoredTokenAndNeitherRegistersNorLogsIn)
{
    ServerProcess server;
    core::testing::TempFolder folder;
    const Credentials first = FirstStart(server, folder.Path());

    Device device(server, folder.Path());
    LoginEvents events(device);
    ASSERT_TRUE(device.LogIn());
    EXPECT_EQ(Store::SessionToken(), first.token);
    EXPECT_EQ(events.count, 1);
    EXPECT_EQ(device.pubSub.SocketUrl(), server.PubSubUrl() + "/" + first.secret);
    // Both starts talk to the same server, so its list begins with the registration made by
    // FirstStart.
    EXPECT_EQ(LoginRequests(server, first.id),
              (std::vector<std::string>{"/user/register?v=203", "/user/U/token/***/validate"}));
}

TEST(Login, AStartWithIdAndSecretButNoTokenLogsInWithoutValidating)
{
    ServerProcess server;
    core::testing::TempFolder folder;
    const Credentials first = FirstStart(server, folder.Path());
    StoreToken(folder.Path(), "");

    Device device(server, folder.Path());
    ASSERT_TRUE(device.LogIn());
    EXPECT_EQ(Store::UniqueUserId(), first.id);
    EXPECT_FALSE(Store::SessionToken().empty());
    // The server hands out a new token on login, so equality would mean that the old one had come
    // back from somewhere.
    EXPECT_NE(Store::SessionToken(), first.token);
    EXPECT_EQ(LoginRequests(server, first.id),
              (std::vector<std::string>{"/user/register?v=203", "/user/U/***/login?v=203"}));
}

TEST(Login, ATokenTheServerRejectsIsClearedAndALoginFollows)
{
    ServerProcess server;
    core::testing::TempFolder folder;
    const Credentials first = FirstStart(server, folder.Path());
    StoreToken(folder.Path(), "no-longer-valid");

    Device device(server, folder.Path());
    // Called directly instead of through LogIn, because the state between the refusal and the
    // login's answer has to be seen.
    device.login.FirstLogin();
    // The frame that hears the refusal clears the token; the login's answer comes later.
    ASSERT_TRUE(device.RunUntil([&] { return Store::SessionToken() != "no-longer-valid"; }));
    EXPECT_EQ(Store::SessionToken(), "");
    EXPECT_FALSE(device.session.IsLoggedIn);
    ASSERT_TRUE(device.RunUntil([&] { return device.session.IsLoggedIn; }));
    const std::string token = Store::SessionToken();
    EXPECT_FALSE(token.empty());
    EXPECT_NE(token, first.token);
    EXPECT_EQ(
        LoginRequests(server, first.id),
        (std::vector<std::string>{"/user/register?v=203", "/user/U/token/***/validate", "/user/U/***/login?v=203"}));
    // The new token is the one the clients send.
    EXPECT_TRUE(device.Take(device.api.GetProfile(first.id)));
}

TEST(Login, AnAnswer426OnValidateLoginOrRegisterRestartsIntoTheErrorScene)
{
    // `registered` and `keepToken` choose the stored state and with it the first request: no
    // account leads to register, a kept token to validate, an account without token to login.
    // `attempts` is how often the server sees that request.
    struct Case {
        const char* name;
        bool registered;
        bool keepToken;
        const char* refused; // the request the server refused
        std::size_t attempts;
    };
    const Case cases[] = {
        {"register", false, false, "/user/register?v=203", 1},
        {"validate", true, true, "/user/U/token/***/validate", 1},
        {"login", true, false, "/user/U/***/login?v=203", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess current;
        core::testing::TempFolder folder;
        Credentials first;
        if (c.registered)
            first = FirstStart(current, folder.Path());
        if (!c.keepToken)
            StoreToken(folder.Path(), "");
        // The second server takes over this one's folder, so the first has to stop before it
        // starts.
        current.Stop();
        // The same accounts, now refusing this build.
        ServerProcess strict({{"--min-build", "204"}, 0, current.Folder()});

        // The device reports build 203, one below the 204 this server asks for.
        Device device(strict, folder.Path());
        LoginEvents events(device);
        device.login.FirstLogin();
        // A refused login is repeated twice by the client before it reaches Login.
        for (int attempt = 0; attempt < 3 && device.restarts.empty(); ++attempt) {
            // No request running and no restart yet means the client is waiting to repeat; the
            // frame of 3.01 s then carries it past the 3 s between attempts.
            ASSERT_TRUE(device.RunUntil([&] { return !device.restarts.empty() || device.api.Running() == 0; }));
            if (device.restarts.empty())
                device.Frame(3.01);
        }
        ASSERT_TRUE(device.RunUntil([&] { return !device.restarts.empty(); }));
        EXPECT_EQ(device.restarts, (std::vector<std::string>{"Error"}));
        EXPECT_FALSE(device.session.IsLoggedIn);
        EXPECT_EQ(events.count, 0);
        // Two frames of 10 s are far longer than the wait between attempts, so a retry that was
        // still planned would go out now.
        device.Frame(10);
        device.Frame(10);
        // Whatever those frames sent has been answered, so the server has seen it.
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
        // Nothing but the refused request (and the client's own retries of it).
        EXPECT_EQ(LoginRequests(strict, first.id), std::vector<std::string>(c.attempts, c.refused));
        // Counts requests of every kind: profile or friends traffic after the refusal would make
        // it larger than the number of attempts.
        EXPECT_EQ(strict.Seen("/").size(), c.attempts);
    }
}

TEST(Login, AFailedLoginAtStartIsSentAgainUntilTheServerAnswers)
{
    auto server = std::make_unique<ServerProcess>();
    core::testing::TempFolder folder;
    const Credentials first = FirstStart(*server, folder.Path());
    StoreToken(folder.Path(), "");
    // Port and folder are noted so that `back` can later answer at the same address with the same
    // accounts.
    const std::uint16_t port = server->Port();
    const std::string dbFolder = server->Folder();
    server->Stop();

    Device device(server->RestUrl(), server->PubSubUrl(), folder.Path());
    device.login.FirstLogin();
    // Two rounds of three refused connections, 3 s apart.
    for (int attempt = 0; attempt < 6; ++attempt) {
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Running() == 0; }));
        device.Frame(3.01);
    }
    EXPECT_FALSE(device.session.IsLoggedIn);
    // A server that cannot be reached says nothing about the account, so the credentials stay.
    EXPECT_EQ(Store::UserSecret(), first.secret);
    EXPECT_GE(device.login.UnreachedAttempts(), 1) << "the connecting screen tells of the missing server";

    // The device still uses the old URLs, and the stored account must be known here, hence the
    // same port and database folder.
    ServerProcess back({{}, port, dbFolder});
    for (int attempt = 0; attempt < 3 && !device.session.IsLoggedIn; ++attempt) {
        device.Frame(3.01);
        ASSERT_TRUE(device.RunUntil([&] { return device.session.IsLoggedIn || device.api.Running() == 0; }));
    }
    EXPECT_TRUE(device.session.IsLoggedIn);
    // The count of unreached attempts goes back to 0 as soon as the server has answered.
    EXPECT_EQ(device.login.UnreachedAttempts(), 0);
    EXPECT_EQ(Store::UniqueUserId(), first.id);
    EXPECT_TRUE(device.restarts.empty());
}

TEST(Login, AFirstStartWithoutNetworkRegistersOnceTheServerCanBeReached)
{
    auto server = std::make_unique<ServerProcess>();
    const std::uint16_t port = server->Port();
    // Copied before reset, as the object that knows the URLs is destroyed there.
    const std::string restUrl = server->RestUrl(), pubSubUrl = server->PubSubUrl();
    server.reset();

    Device device(restUrl, pubSubUrl);
    LoginEvents events(device);
    device.login.FirstLogin();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Running() == 0; }));
        // Just past the wait between registrations, so every round brings on the next attempt;
        // three rounds give the three failures checked below.
        device.Frame(Login::RegisterRetrySeconds + 0.01);
    }
    EXPECT_FALSE(device.session.IsLoggedIn);
    // No id may be stored before the server has given one, or the next start would take it for an
    // account.
    EXPECT_TRUE(Store::UniqueUserId().empty());
    EXPECT_GE(device.CountLog("registration failed"), 3);
    EXPECT_GE(device.login.UnreachedAttempts(), 3);

    ServerProcess back({{}, port});
    for (int attempt = 0; attempt < 3 && !device.session.IsLoggedIn; ++attempt) {
        device.Frame(Login::RegisterRetrySeconds + 0.01);
        ASSERT_TRUE(device.RunUntil([&] { return device.session.IsLoggedIn || device.api.Running() == 0; }));
    }
    ASSERT_TRUE(device.session.IsLoggedIn);
    EXPECT_FALSE(Store::UniqueUserId().empty());
    EXPECT_EQ(device.login.UnreachedAttempts(), 0);
    EXPECT_EQ(events.count, 1);
    // One account, then no more registrations however long the game runs.
    device.Frame(Login::RegisterRetrySeconds + 0.01);
    device.Frame(Login::RegisterRetrySeconds + 0.01);
    // A registration sent by mistake in those frames would still be pending; waiting it out makes
    // sure that the count below includes it.
    ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
    EXPECT_EQ(back.Seen("/user/register").size(), 1u);
    EXPECT_TRUE(device.Take(device.api.GetProfile(Store::UniqueUserId())));
}

// Frames until the login settles or `attempts` attempts have failed, 3 s of driven time apart.
void RunLoginAttempts(Device& device, const OnlineApi& api, int attempts)
{
    // A failing ASSERT returns only to the caller, so callers check the session afterwards
    // themselves. Time is passed only while not logged in, so a successful login is not followed
    // by extra frames.
    for (int attempt = 0; attempt < attempts && !device.session.IsLoggedIn; ++attempt) {
        ASSERT_TRUE(device.RunUntil([&] { return device.session.IsLoggedIn || api.Running() == 0; }));
        if (!device.session.IsLoggedIn)
            device.Frame(3.01);
    }
}

// Searches the captured log for text anywhere in a line; used to show that secrets are not written
// there.
bool AnyLineHas(const Device& device, const std::string& text)
{
    for (const auto& line : device.LogLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(Login, AnAccountTheServerNoLongerKnowsIsSetAsideAndANewOneRegistered)
{
    core::testing::TempFolder folder;
    Credentials old;
    {
        ServerProcess before;
        // The inner scope ends this server together with its accounts, while the device's folder
        // keeps the credentials it gave out.
        old = FirstStart(before, folder.Path());
    }
    ServerProcess reset; // a server whose database started afresh
    Device device(reset, folder.Path());
    LoginEvents events(device);
    device.login.FirstLogin();
    // Six rounds leave room for the refused validation, three login attempts and the registration
    // that follows.
    RunLoginAttempts(device, device.api, 6);
    ASSERT_TRUE(device.session.IsLoggedIn);

    const std::string id = Store::UniqueUserId();
    EXPECT_FALSE(id.empty());
    EXPECT_NE(id, old.id);
    EXPECT_NE(Store::UserSecret(), old.secret);
    EXPECT_EQ(events.count, 1);
    auto aside = device.store.SetAsideAccounts();
    ASSERT_EQ(aside.size(), 1u);
    // The old account is put aside with its secret, not deleted, so it could still be used again.
    EXPECT_EQ(aside[0].id, old.id);
    EXPECT_EQ(aside[0].secret, old.secret);
    // The refused token, one login of three attempts, then the registration.
    EXPECT_EQ(LoginRequests(reset, old.id),
              (std::vector<std::string>{"/user/U/token/***/validate", "/user/U/***/login?v=203",
                                        "/user/U/***/login?v=203", "/user/U/***/login?v=203", "/user/register?v=203"}));
    // One line for the whole login, not one for each of its three attempts, and it names the id
    // but not the secret.
    EXPECT_EQ(device.CountLog("login of " + old.id + " failed: HTTP 401 (status 401)"), 1);
    EXPECT_FALSE(AnyLineHas(device, old.secret));
    EXPECT_FALSE(AnyLineHas(device, Store::UserSecret()));
    EXPECT_TRUE(device.Take(device.api.GetProfile(id)));
    EXPECT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::Opened; }));
}

TEST(Login, AnIdLeftWithoutItsSecretIsSetAsideAndANewAccountRegistered)
{
    ServerProcess server;
    core::testing::TempFolder folder;
    {
        // As an older build's interrupted registration left it.
        Store store(folder.Path());
        Store::SetUniqueUserId("half-user");
    }
    // The scope above has closed its Store, so this device reads the id from the folder as a later
    // start would.
    Device device(server, folder.Path());
    ASSERT_TRUE(device.LogIn());
    EXPECT_NE(Store::UniqueUserId(), "half-user");
    auto aside = device.store.SetAsideAccounts();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].id, "half-user");
    // Without a secret there is nothing to validate or log in with, so the half account never
    // appears in a request.
    EXPECT_EQ(LoginRequests(server, "half-user"), (std::vector<std::string>{"/user/register?v=203"}));
}

TEST(Login, AnyOtherLoginFailureKeepsTheAccountAndTriesAgain)
{
    struct Case {
        const char* name;
        quadlo::testing::Reply reply;
    };
    const Case cases[] = {
        {"too many requests", {.status = 429}},
        {"server error", {.status = 500}},
        {"unavailable", {.status = 503}},
        {"no answer", {.hang = true}},
        {"half an answer", {.body = std::string(64, 'x'), .stall = true}},
        {"connection dropped", {.drop = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scripted peer instead of the server process, because these cases need answers of a
        // chosen kind, or none.
        quadlo::testing::LoopbackServer peer;
        peer.OnRequest([&](const quadlo::testing::RecordedRequest&) { return c.reply; });
        core::testing::TempFolder folder;
        // An account with an empty token, so the start goes straight to a login without
        // validating.
        Store(folder.Path()).KeepAccount("user-1", "secret-1", "");
        Device device(peer.HttpUrl(), peer.WsUrl(), folder.Path());
        // Tests wait a second, not half a minute, for a silent server.
        OnlineApi api(peer.HttpUrl(), device.session, device.loop, {.timeoutSeconds = 1});
        // Uses the device's bus, session and store but the client with the short time-out. The
        // device's own login is never started, so the requests come from this one alone.
        Login login(device.bus, device.pubSub, api, device.cubes, device.friends, device.session, device.store,
                    device.tasks, 203);
        login.FirstLogin();
        // Two whole logins of three attempts each, until the third one starts.
        auto seen = [&] { return peer.Requests().size(); };
        // Two logins of three attempts make 6 requests; the seventh shows that Login began again
        // after failing twice. The limit of ten rounds keeps a login that gave up from looping for
        // ever.
        for (int round = 0; round < 10 && seen() < 7; ++round) {
            ASSERT_TRUE(device.RunUntil([&] { return api.Running() == 0 || seen() >= 7; }));
            if (seen() < 7)
                device.Frame(3.01);
        }
        ASSERT_EQ(seen(), 7u);

        // The peer records targets unmasked, so this also shows that the stored id and secret were
        // used unchanged each time.
        for (const auto& request : peer.Requests())
            EXPECT_EQ(request.target, "/user/user-1/secret-1/login?v=203");
        EXPECT_FALSE(device.session.IsLoggedIn);
        EXPECT_EQ(Store::UniqueUserId(), "user-1");
        EXPECT_EQ(Store::UserSecret(), "secret-1");
        EXPECT_TRUE(device.store.SetAsideAccounts().empty());
        // One line for each login that ended, so 2 and not 6; the third has only begun.
        EXPECT_EQ(device.CountLog("login of user-1 failed"), 2);
        EXPECT_FALSE(AnyLineHas(device, "secret-1"));
        // The third login may still be waiting for its answer, and after Dispose such an answer is
        // ignored.
        login.Dispose();
    }
}

TEST(Login, ANewAccountWhoseCredentialsCannotBeWrittenIsNotKept)
{
    ServerProcess server;
    core::testing::TempFolder folder;
    // Protected storage cannot be written: its temporary file's place is taken.
    const auto taken = folder.Path() / (std::string(core::CredentialStore::FileName) + ".tmp");
    // The directory in the way holds another one, so it cannot be replaced by a file or removed as
    // an empty directory.
    std::filesystem::create_directories(taken / "taken");
    {
        Device device(server, folder.Path());
        LoginEvents events(device);
        device.login.FirstLogin();
        // First the request has to arrive and then its answer has to come back; the storing that
        // fails happens only after that.
        ASSERT_TRUE(device.RunUntil([&] { return server.Seen("/user/register").size() == 1; }));
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
        device.Frame(1);
        EXPECT_FALSE(device.session.IsLoggedIn);
        EXPECT_EQ(events.count, 0);
        // The id must not stay without its secret, in memory either, or this run would go on with
        // an account that no later start could use.
        EXPECT_EQ(Store::UniqueUserId(), "");
        EXPECT_EQ(Store::UserSecret(), "");
        EXPECT_EQ(device.CountLog("the new account could not be stored"), 1);
        // It saves the store once more after the failure, which must not carry the refused id to
        // disk; the second device checks that.
        device.store.SetSoundEnabled(false); // a later write of the plain store
    }
    std::filesystem::remove_all(taken);

    // With room again the next start registers afresh instead of logging in with half an account.
    Device device(server, folder.Path());
    // Read before LogIn, so it shows what the first run left in the folder.
    EXPECT_EQ(Store::UniqueUserId(), "");
    ASSERT_TRUE(device.LogIn());
    // One registration for each start: the account of the first run was given up, not taken up
    // again.
    EXPECT_EQ(server.Seen("/user/register").size(), 2u);
    EXPECT_TRUE(device.Take(device.api.GetProfile(Store::UniqueUserId())));
}

TEST(Login, AnErrorOfAnApiEventReceiverIsLoggedAndTheLoginStands)
{
    ServerProcess server;
    Device device(server);
    // Only its address is used, as the key under which the callback is subscribed and later
    // removed.
    int owner = 0;
    device.bus.Subscribe<core::ApiEvent>(&owner, std::function<void(const core::ApiEvent&)>([](const core::ApiEvent&) {
        throw std::runtime_error("boom");
    }));
    ASSERT_TRUE(device.LogIn());
    // The exception ends at the bus, which logs it, so neither Login nor the frame is cut short by
    // a receiver's error.
    EXPECT_EQ(device.CountLog("signal error: boom"), 1);
    EXPECT_TRUE(device.session.IsLoggedIn);
    device.bus.Unsubscribe<core::ApiEvent>(&owner);
}

TEST(Login, ReloginTakesANewTokenOnTheSameChannelAndAnnouncesIt)
{
    ServerProcess server;
    Device device(server);
    LoginEvents events(device);
    ASSERT_TRUE(device.LogIn());
    // The channel has to be open before the new login, or the state checked at the end would not
    // show that it stayed usable.
    ASSERT_TRUE(device.RunUntil([&] { return device.pubSub.State() == PubSubState::Opened; }));
    const std::string oldToken = Store::SessionToken();
    const std::string socket = device.pubSub.SocketUrl();

    device.login.Relogin();
    // The session counts as logged out from the call on, before any answer, so the wait below
    // cannot end on the old login.
    EXPECT_FALSE(device.session.IsLoggedIn);
    ASSERT_TRUE(device.RunUntil([&] { return device.session.IsLoggedIn; }));
    EXPECT_NE(Store::SessionToken(), oldToken);
    // The first login and this one: receivers are told each time.
    EXPECT_EQ(events.count, 2);
    EXPECT_EQ(device.pubSub.SocketUrl(), socket);
    EXPECT_EQ(device.pubSub.State(), PubSubState::Opened);
    EXPECT_TRUE(device.Take(device.api.GetProfile(Store::UniqueUserId())));
}

TEST(Login, ReloginDoesNothingWhileNotLoggedIn)
{
    ServerProcess server;
    Device device(server);
    device.login.Relogin();
    // Gives a request that was put off the time to go out before the server's list is checked.
    device.Frame(5);
    ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; })) << "a request sent is answered";
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(device.session.IsLoggedIn);
}

TEST(Login, AFailedReloginRestartsTheApplicationAtLoading)
{
    ServerProcess server;
    Device device(server);
    ASSERT_TRUE(device.LogIn());
    // The server no longer accepts the stored secret, so all three attempts of the new login are
    // refused.
    Store::SetUserSecret("changed-elsewhere");
    device.login.Relogin();
    for (int attempt = 0; attempt < 3 && device.restarts.empty(); ++attempt) {
        ASSERT_TRUE(device.RunUntil([&] { return device.api.Running() == 0; }));
        device.Frame(3.01);
    }
    // A failed login at start is tried again in place, but here the application is already running
    // and has to go back to its loading scene.
    EXPECT_EQ(device.restarts, (std::vector<std::string>{"Loading"}));
    EXPECT_FALSE(device.session.IsLoggedIn);
}

TEST(Login, AnswersArrivingAfterDisposeAreIgnored)
{
    ServerProcess server;
    Device device(server);
    LoginEvents events(device);
    device.login.FirstLogin();
    // Called before any frame has handled the registration's answer. Waiting for Pending to reach
    // 0 makes sure that the answer did come and was dropped.
    device.login.Dispose();
    ASSERT_TRUE(device.RunUntil([&] { return device.api.Pending() == 0; }));
    device.Frame(1);
    EXPECT_FALSE(device.session.IsLoggedIn);
    EXPECT_EQ(events.count, 0);
    // The id in the late answer must not be stored either.
    EXPECT_EQ(Store::UniqueUserId(), "");
}

TEST(Login, ABuildTheServerNoLongerAcceptsEndsInTheErrorSceneWithItsAlert)
{
    ServerProcess server({{"--min-build", "204"}});
    core::testing::TempFolder data;
    // The temporary Store is gone at the end of this statement, before the application opens the
    // same folder.
    Store(data.Path()).SetTutorialPlayed(true);
    // Log lines may come from another thread than the test's, so both the capture and `logged`
    // take the lock.
    std::mutex mutex;
    std::vector<std::string> lines;
    core::log::Capture capture([&](core::log::Level, const std::string& line) {
        std::scoped_lock lock(mutex);
        lines.push_back(line);
    });
    auto logged = [&](const std::string& text) {
        std::scoped_lock lock(mutex);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };

    platform::HeadlessPlatform platform;
    platform::RecordingHapticDevice haptics;
    app::Application::Options options;
    options.settings.SetServer(server.RestUrl());
    options.dataFolder = data.Path();
    {
        // The inner scope ends the application before the log is counted and the folder is read
        // again.
        app::Application application(platform, haptics, options);
        application.Start();
        auto scene = [&] { return application.Scenes().ActiveName(); };
        // The deadline is in real time, because the server answers in real time while the game's
        // clock moves by 1/60 s a frame. The short sleep lets the server work between frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scene() != "Error" && std::chrono::steady_clock::now() < deadline) {
            platform.AdvanceClock(1.0 / 60);
            application.Loop().RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(scene(), "Error");
        // 120 frames of 1/60 s are 2 s of game time, in which the application must not leave the
        // error scene by itself.
        for (int frame = 0; frame < 120; ++frame) {
            platform.AdvanceClock(1.0 / 60);
            application.Loop().RunFrame();
        }
        EXPECT_EQ(scene(), "Error");
    }
    // Exactly one of each: the alert must not come again while the scene stays, and the menu must
    // not have been entered on the way.
    EXPECT_EQ(logged("Error - please update"), 1);
    EXPECT_EQ(logged("version incompatible, please update"), 1);
    EXPECT_EQ(logged("new=Menu"), 0);
    // A refused registration leaves no id behind, so a newer build would start with a registration
    // of its own.
    EXPECT_EQ(Store(data.Path()).UniqueUserId(), "");
}

} // namespace
} // namespace quadlo::backend
