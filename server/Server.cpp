/*
 * Builds the game server from Options and runs it. Small helpers translate the options into the
 * settings of each service; Parts owns the services, and its constructor migrates the database and
 * joins the HTTP server, API, push hub and Redis relay through callbacks. Start restores the saved
 * state first, then arms the timers, waits for the relay and opens the ports. Stop begins with the
 * network, so that requests cease before the timers, workers and relay they may use go away.
 */
#include "server/Server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "server/Log.h"
#include "server/api/Api.h"
#include "server/api/SharedBuckets.h"
#include "server/game/Accounts.h"
#include "server/game/Bots.h"
#include "server/game/Catalogue.h"
#include "server/game/Clock.h"
#include "server/game/Economy.h"
#include "server/game/GameLock.h"
#include "server/game/LogBook.h"
#include "server/game/Matches.h"
#include "server/game/Matchmaking.h"
#include "server/game/Random.h"
#include "server/game/Scheduler.h"
#include "server/game/Settler.h"
#include "server/game/Social.h"
#include "server/game/Workers.h"
#include "server/game/World.h"
#include "server/net/HttpServer.h"
#include "server/push/PushHub.h"
#include "server/push/RedisRelay.h"
#include "server/store/Database.h"
#include "server/store/Readers.h"
#include "server/store/Schema.h"

namespace quadlo::server {

namespace {

// Goes through a floating-point duration so that fractions survive: 0.5 seconds becomes
// 500,000,000 nanoseconds. The cast drops what is smaller than a nanosecond.
std::chrono::nanoseconds Nanos(double seconds)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

game::Rules RulesOf(const Options& options)
{
    game::Rules rules;
    rules.minBuild = options.minBuild;
    rules.botAfter = Nanos(options.botAfterSeconds);
    rules.warmUp = Nanos(options.warmUpSeconds);
    rules.devStore = options.devStore;
    rules.shopAdAmount = options.shopAdAmount;
    rules.shopAdsPerDay = options.shopAdsPerDay;
    // Follows from the database URL alone, not from Redis: a single node on PostgreSQL also counts
    // as sharing its store, and Start then arms the adopt timer.
    rules.sharedStore = store::Database::IsPostgresUrl(options.db);
    return rules;
}

// Raises the soft limit of open descriptors to the hard one; the limit in force.
std::size_t RaiseDescriptorLimit()
{
    rlimit limit{};
    // Without a readable limit a modest 1024 is assumed, which HttpOf turns into its connection
    // cap.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    auto before = limit.rlim_cur;
    auto wanted = limit.rlim_max;
    if (wanted == RLIM_INFINITY) {
        // The kernel refuses more than fs.nr_open.
        rlim_t most = 1 << 20;
        // If the file cannot be opened, the extraction leaves the preset 1,048,576 in place.
        std::ifstream("/proc/sys/fs/nr_open") >> most;
        wanted = most;
    }
    if (wanted > limit.rlim_cur) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read back because setrlimit may be refused; the log and the caller then get the limit
        // really in force and not the one asked for.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    log::Info("descriptors",
              {{"before", static_cast<std::uint64_t>(before)}, {"limit", static_cast<std::uint64_t>(limit.rlim_cur)}});
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::string NodeName(const Options& options)
{
    if (!options.node.empty())
        return options.node;
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name that was
    // cut. The process id keeps two nodes on one host apart.
    gethostname(host, sizeof host - 1);
    return std::string(host) + "-" + std::to_string(getpid());
}

push::RedisRelay::Endpoint RedisOf(const Options& options)
{
    // value() throws on an empty result. Both callers return early when no Redis is set, and
    // ParseOptions has already refused a URL that does not parse.
    auto endpoint = push::RedisRelay::Parse(options.redis).value();
    // A password in the URL wins; the environment fills in only when the URL has none.
    if (const char* password = std::getenv("QUADLO_REDIS_PASSWORD"); endpoint.password.empty() && password)
        endpoint.password = password;
    return endpoint;
}

std::unique_ptr<push::RedisRelay> RelayOf(const Options& options, const std::string& node, push::PushHub& hub)
{
    if (options.redis.empty())
        return nullptr;
    // The callback keeps a reference to the hub, so the hub must outlive the relay. Parts ensures
    // this by declaring the hub first, as members are destroyed in reverse order.
    return std::make_unique<push::RedisRelay>(
        RedisOf(options), node,
        [&hub](const std::string& userId, const std::string& text) { hub.Deliver(userId, text); });
}

// Descriptors kept free of connections: the database and its journal, the log, the timers.
constexpr std::size_t ReservedDescriptors = 64;

net::HttpOptions HttpOf(const Options& options, std::size_t descriptors)
{
    net::HttpOptions http;
    http.address = options.address;
    http.port = options.port;
    http.threads = options.threads;
    http.idleTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(options.idleTimeoutSeconds * 1000));
    http.requestTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(options.requestTimeoutSeconds * 1000));
    // With 1024 descriptors, 960 are left for connections. At 128 or fewer half is used, so 100
    // gives 50; a plain subtraction could leave almost nothing, or wrap around below 64.
    auto room = descriptors > 2 * ReservedDescriptors ? descriptors - ReservedDescriptors : descriptors / 2;
    // A configured cap can lower the room but not exceed it: 5000 with room for 960 gives 960, and
    // 0 takes the whole room.
    http.maxConnections = options.maxConnections > 0
        ? std::min<std::size_t>(static_cast<std::size_t>(options.maxConnections), room)
        : room;
    http.maxConnectionsPerPeer = static_cast<std::size_t>(options.maxConnectionsPerPeer);
    http.trustedProxy = options.trustedProxy;
    return http;
}

// The operator listener gets one thread and a small cap of its own, so that busy game connections
// do not use up its places.
net::HttpOptions OperatorHttpOf(const Options& options)
{
    net::HttpOptions http;
    http.address = options.opsAddress;
    http.port = options.opsPort;
    http.threads = 1;
    http.maxConnections = 64;
    return http;
}

// In a cluster the rate limits are counted in Redis, so that a client the load balancer spreads
// over N nodes does not get N times them.
std::unique_ptr<api::SharedBuckets> SharedBucketsOf(const Options& options)
{
    if (options.redis.empty())
        return nullptr;
    return std::make_unique<api::SharedBuckets>(RedisOf(options));
}

api::Limits LimitsOf(const Options& options, api::SharedBuckets* shared)
{
    api::Limits limits;
    // Borrowed, not owned: Parts keeps the buckets and declares them before the API, so the
    // pointer stays valid as long as the API lives. It is null without Redis.
    limits.shared = shared;
    limits.registerBurst = options.registerBurst;
    // The buckets refill per second while the option counts per hour: 3 per hour becomes about
    // 0.00083 per second, one registration every 1200 seconds.
    limits.registerPerSecond = options.registerPerHour / 3600;
    limits.userBurst = options.userBurst;
    limits.userPerSecond = options.userPerSecond;
    limits.separateOperator = !options.opsAddress.empty();
    return limits;
}

// Housekeeping runs this often; each run is short (bounded deletes).
constexpr std::int64_t SweepEveryNs = 60 * game::Clock::Second;
// A node that stopped leaves its matches' timers to the others within this time.
constexpr std::int64_t AdoptEveryNs = game::Clock::Second;

} // namespace

// The order of the members matters. They are built from top to bottom and many keep references to
// earlier ones, as world does to db, clock and scheduler; destruction runs the other way. Moving a
// member up can hand it something not yet built.
struct Server::Parts {
    Options options;
    std::size_t descriptors;
    store::Database db;
    store::Readers readers;
    game::Catalogue catalogue;
    game::Clock clock;
    game::Scheduler scheduler;
    push::PushHub hub;
    std::string node;
    std::unique_ptr<push::RedisRelay> relay;
    std::unique_ptr<api::SharedBuckets> sharedBuckets;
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
    game::Settler settler;
    net::HttpServer http;
    std::optional<net::HttpServer> operatorHttp;

    // The descriptor limit is raised before the database opens and before HttpOf computes the
    // connection cap from it. The node name is made once, so the relay, the shared sockets and the
    // log use the same one.
    explicit Parts(const Options& o)
        : options(o), descriptors(RaiseDescriptorLimit()), db(o.db), readers(o.db),
          catalogue(game::Catalogue::Load(o.assets, o.moveTimeMs)),
          clock(o.clockOffsetMs * game::Clock::Millisecond, o.testClock), scheduler(clock), node(NodeName(o)),
          relay(RelayOf(o, node, hub)),
          sharedBuckets(SharedBucketsOf(o)), world{db, clock, scheduler, catalogue, hub, random, RulesOf(o), {}},
          accounts(world), economy(world), bots(world, accounts), workers(o.testClock ? 0 : 2),
          matches(world, bots, workers, readers), social(world), matchmaking(world, matches, bots, social), logs(world),
          api(api::Services{world, accounts, economy, matches, matchmaking, social, logs, hub, readers},
              LimitsOf(o, sharedBuckets.get())),
          settler(world), http(
                              HttpOf(o, descriptors), [this](const net::Request& r) { return api.Handle(r); },
                              [this](const net::Request& r) { return api.HandleUpgrade(r); }, hub)
    {
        // The services have been constructed by now, so their constructors cannot count on the
        // current schema. Loading saved state waits for Start.
        store::Migrate(db);
        db.GroupCommits();
        http.SetBodyLimit([this](std::string_view target) { return api.BodyLimit(target); });
        http.SetOversized([this](const net::Request& request) { return api.Oversized(request); });
        http.SetSettle(
            [this](std::uint64_t commits, std::function<void()> then) { settler.After(commits, std::move(then)); });
        // The API is built before the HTTP server, so it cannot receive the counters in its
        // constructor and gets them through this callback.
        api.SetCounters([this] { return http.Counters(); });
        // A negative value would turn into a huge count in the cast, so it is raised to 0 first.
        hub.SetSocketsPerUser(static_cast<std::size_t>(std::max(0, o.socketsPerUser)));
        if (relay) {
            // The outgoing half of the pair: the hub publishes through the relay, while notices
            // from other nodes come in through the callback given in RelayOf.
            hub.SetRelay([this](const std::string& userId, const std::string& text) { relay->Publish(userId, text); });
            hub.SetSharedSockets(
                {node,
                 [this](const std::string& userId, const std::string& id, std::size_t perUser) {
                     return relay->Claim(userId, id, perUser);
                 },
                 [this](const std::string& userId, const std::string& id) { relay->Release(userId, id); },
                 [this](const std::string& id) { relay->CloseElsewhere(id); }});
            relay->SetClose([this](const std::string& id) { hub.CloseById(id); });
        }
        if (!o.opsAddress.empty())
            operatorHttp.emplace(
                OperatorHttpOf(o), [this](const net::Request& r) { return api.HandleOperator(r); },
                [](const net::Request&) {
                    // An empty user with a response refuses the upgrade, in the same form as
                    // Api::HandleUpgrade. The operator port carries no push sockets.
                    return net::Upgrade{"", net::Response::Error(404, "not found")};
                },
                hub);
    }

    // With a store other nodes share: take up the matches of nodes that stopped.
    void Adopt()
    {
        {
            game::GameLock lock(world);
            matches.Adopt();
        }
        // The timer arms itself again after the work, so the interval runs from the end of one
        // round to the start of the next and rounds do not pile up. The game lock is already
        // released here.
        scheduler.Set("adopt", clock.Now() + AdoptEveryNs, [this] { Adopt(); });
    }

    void Sweep()
    {
        {
            // One hold of the game lock covers all three sweeps, so game requests that need it
            // wait until the last is done; that is why each has to stay short.
            game::GameLock lock(world);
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
    // Also runs after an explicit Stop, so the Stop of each part has to bear a second call.
    Stop();
}

void Server::Start()
{
    auto& p = *_parts;
    {
        // Restored under the lock and before the ports open, so that no client request finds the
        // bots or matches half loaded.
        game::GameLock lock(p.world);
        p.bots.Restore();
        p.matches.Restore();
    }
    p.scheduler.Set("sweep", p.clock.Now() + SweepEveryNs, [&p] { p.Sweep(); });
    if (p.world.rules.sharedStore)
        p.scheduler.Set("adopt", p.clock.Now() + AdoptEveryNs, [&p] { p.Adopt(); });
    if (p.relay) {
        // Serve only once notices of the other nodes arrive, or after a while without Redis
        // (the relay keeps trying; polls cover the pushes missed meanwhile).
        p.relay->Start();
        // Waits at most 100 times 50 ms, about five seconds, then goes on with a warning.
        for (int i = 0; i < 100 && !p.relay->Subscribed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!p.relay->Subscribed())
            log::Warn("relay-not-ready", {{"redis", push::RedisRelay::Redacted(p.options.redis)}});
    }
    p.http.Start();
    if (p.operatorHttp) {
        p.operatorHttp->Start();
        // Port() is asked and not the option, because the option may be 0, which lets the system
        // pick the port.
        log::Info("operator-listening", {{"address", p.options.opsAddress}, {"port", p.operatorHttp->Port()}});
    }
    log::Info("listening",
              {{"address", p.options.address},
               {"port", p.http.Port()},
               {"db", p.db.Path()},
               {"node", p.node},
               {"redis", push::RedisRelay::Redacted(p.options.redis)},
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
    // The HTTP server stops before the settler, which it hands work to through the SetSettle
    // callback. The relay goes last, since timers and workers that are still running may push
    // through the hub and so through the relay.
    p.http.Stop();
    p.settler.Stop();
    if (p.operatorHttp)
        p.operatorHttp->Stop();
    p.scheduler.Stop();
    p.workers.Stop();
    if (p.relay)
        p.relay->Stop();
}

} // namespace quadlo::server
