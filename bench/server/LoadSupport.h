#pragma once
// What the server's load programs share: the machine's load, a process's memory, the accounts
// they register and a simple way to spread that work over threads.

#include <sys/types.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::bench {

// The 1, 5 and 15 minute load averages, as the figures are read against them.
inline std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Resident memory of a process in KiB (0 when it is gone).
inline long RssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A registered player: the id, the push socket's secret and the REST session token.
struct Account {
    std::string id;
    std::string secret;
    std::string token;
};

// job(0) .. job(count - 1), spread over `threads` threads; returns when all are done.
template <class Job>
void OnThreads(int count, int threads, Job job)
{
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = t; i < count; i += threads)
                job(i);
        });
    for (auto& thread : pool)
        thread.join();
}

} // namespace quadlo::bench
