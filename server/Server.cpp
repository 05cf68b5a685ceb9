#include "server/Server.h"

#include <mutex>

#include "server/Log.h"
#include "server/api/Api.h"
#include "server/game/Accounts.h"
#include "server/game/Bots.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/Economy.h"
#include "server/game/LogBook.h"
#include "server/game/Matches.h"
#include "server/game/Matchmaking.h"
#include "server/game/Random.h"
#include "server/game/Scheduler.h"
#include "server/game/Social.h"
#include "server/game/Workers.h"
#include "server/game/World.h"
#include "server/net/HttpServer.h"
#include "server/push/PushHub.h"
#include "server/store/Database.h"
#include "server/store/Schema.h"

namespace quadlo::server {

namespace {

std::int64_t Nanos(double seconds)
{
    return static_cast<std::int64_t>(seconds * 1e9);
}

game::Rules RulesOf(const Options& options)
{
    game::Rules rules;
    rules.minBuild = options.minBuild;
    rules.botAfterNs = Nanos(options.botAfterSeconds);
    rules.warmUpNs = Nanos(options.warmUpSeconds);
    rules.devStore = options.devStore;
    rules.shopAdAmount = options.shopAdAmount;
    rules.shopAdsPerDay = options.shopAdsPerDay;
    return rules;
}

net::HttpOptions HttpOf(const Options& options)
{
    net::HttpOptions http;
    http.address = options.address;
    http.port = options.port;
    http.threads = options.threads;
    http.idleTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(options.idleTimeoutSeconds * 1000));
    http.requestTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(options.requestTimeoutSeconds * 1000));
    return http;
}

// Housekeeping runs this often; each run is short (bounded deletes).
constexpr std::int64_t SweepEveryNs = 60 * game::Clock::Second;

} // namespace

struct Server::Parts {
    Options options;
    store::Database db;
    game::Catalogue catalogue;
    game::Clock clock;
    game::Scheduler scheduler;
    push::PushHub hub;
    game::Random random;
    game::World world;
    game::Accounts accounts;
    game::Economy economy;
    game::Bots bots;
    game::Workers workers;
    game::Matches matches;
    game::Social social;
    game::Matchmaking matchmaking;
    game::LogBook logs;
    api::Api api;
    net::HttpServer http;

    explicit Parts(const Options& o)
        : options(o), db(o.db), catalogue(game::Catalogue::Load(o.assets, o.moveTimeMs)),
          clock(o.clockOffsetMs * game::Clock::Millisecond, o.testClock),
          scheduler(clock), world{db, clock, scheduler, catalogue, hub, random, RulesOf(o), {}}, accounts(world),
          economy(world), bots(world, accounts), workers(o.testClock ? 0 : 2), matches(world, bots, workers),
          social(world), matchmaking(world, matches, bots, social), logs(world),
          api(api::Services{world, accounts, economy, matches, matchmaking, social, logs, hub}),
          http(
              HttpOf(o), [this](const net::Request& r) { return api.Handle(r); },
              [this](const net::Request& r) { return api.HandleUpgrade(r); }, hub)
    {
        store::Migrate(db);
        http.SetBodyLimit([this](std::string_view target) { return api.BodyLimit(target); });
        http.SetOversized([this](const net::Request& request) { return api.Oversized(request); });
        api.SetCounters([this] { return http.Counters(); });
    }

    void Sweep()
    {
        {
            std::lock_guard lock(world.lock);
            accounts.Sweep();
            matchmaking.Sweep();
            logs.Sweep();
        }
        scheduler.Set("sweep", clock.Now() + SweepEveryNs, [this] { Sweep(); });
    }
};

Server::Server(const Options& options) : _parts(std::make_unique<Parts>(options))
{}

Server::~Server()
{
    Stop();
}

void Server::Start()
{
    auto& p = *_parts;
    {
        std::lock_guard lock(p.world.lock);
        p.bots.Restore();
        p.matches.Restore();
    }
    p.scheduler.Set("sweep", p.clock.Now() + SweepEveryNs, [&p] { p.Sweep(); });
    p.http.Start();
    log::Info("listening",
              {{"address", p.options.address},
               {"port", p.http.Port()},
               {"db", p.options.db},
               {"matches", p.matches.Running()},
               {"devStore", p.options.devStore},
               {"testClock", p.options.testClock}});
}

std::uint16_t Server::Port() const
{
    return _parts->http.Port();
}

void Server::Stop()
{
    if (!_parts)
        return;
    auto& p = *_parts;
    p.http.Stop();
    p.scheduler.Stop();
    p.workers.Stop();
}

} // namespace quadlo::server
