/*
 * Runs the server from the command line: the main thread starts it, sleeps in sigwait until
 * SIGTERM or SIGINT arrives, and then stops it. An exception on the way is logged and makes the
 * exit code 1.
 */
#include <csignal>
#include <exception>

#include "server/Log.h"
#include "server/Options.h"
#include "server/Server.h"

int main(int argc, char** argv)
{
    using namespace quadlo::server;
    int exitCode = 0;
    auto options = ParseOptions(argc, argv, exitCode);
    if (!options)
        return exitCode;
    log::SetLevel(log::ParseLevel(options->logLevel));

    // Every thread inherits this mask, so the signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // SIGPIPE stays blocked but is no longer waited for: a write to a closed socket returns an
    // error and neither kills the process nor ends the wait.
    sigdelset(&signals, SIGPIPE);

    try {
        Server server(*options);
        server.Start();
        int received = 0;
        sigwait(&signals, &received);
        log::Info("stopping", {{"signal", received == SIGTERM ? "SIGTERM" : "SIGINT"}});
        server.Stop();
    } catch (const std::exception& e) {
        log::Error("fatal", {{"error", e.what()}});
        return 1;
    }
    log::Info("stopped");
    return 0;
}
