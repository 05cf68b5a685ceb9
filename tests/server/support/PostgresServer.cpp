#include "tests/server/support/PostgresServer.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "server/store/Database.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestLabel.h"

namespace quadlo::server::testing {

namespace {

void RunScript(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {QUADLO_TEST_POSTGRES_SCRIPT};
    argv.insert(argv.end(), args.begin(), args.end());
    quadlo::testing::ChildProcess script(argv);
    auto status = script.Wait(std::chrono::seconds(120));
    if (status != 0)
        throw std::runtime_error("test-postgres " + args.front() +
                                 " failed: " + script.Text(quadlo::testing::ChildProcess::Stream::Err));
}

std::string UrlOf(const std::string& folder, const std::string& name)
{
    return "postgresql://quadlo@/" + name + "?host=" + folder;
}

// QUADLO_TEST_STORE: "postgresql" or "postgresql:FOLDER" (the run's server).
std::string_view Store()
{
    const char* store = std::getenv("QUADLO_TEST_STORE");
    return store ? std::string_view(store) : std::string_view();
}

} // namespace

bool OnPostgres()
{
    return Store() == "postgresql" || Store().starts_with("postgresql:");
}

PostgresServer& PostgresServer::Shared()
{
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer()
{
    quadlo::testing::RequireNotUnit("PostgreSQL");
    if (auto store = Store(); store.starts_with("postgresql:")) {
        _folder = std::string(store.substr(11));
        return;
    }
    auto pattern = (std::filesystem::temp_directory_path() / "quadlo-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    _folder = pattern;
    _own = true;
    RunScript({"up", _folder});
}

PostgresServer::~PostgresServer()
{
    if (_own) {
        try {
            RunScript({"down", _folder});
        } catch (...) {
            // Leaving a temporary folder behind is no reason to fail a finished run.
        }
    }
}

std::string PostgresServer::Database(const std::string& name)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    store::Database admin(UrlOf(_folder, "postgres"));
    if (!admin.QueryInt("SELECT 1 FROM pg_database WHERE datname = ?", name)) {
        std::string quoted = "\"";
        for (char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        admin.Exec("CREATE DATABASE " + quoted + "\"");
    }
    return UrlOf(_folder, name);
}

void PostgresServer::Restart()
{
    RunScript({"restart", _folder});
}

} // namespace quadlo::server::testing
