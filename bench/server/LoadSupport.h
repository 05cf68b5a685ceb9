#pragma once
// What the server's load programs share: the machine's load, a process's memory, the cores they
// pin processes to, the accounts they register and a simple way to spread that work over threads.

#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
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

// A list of cores such as "3-5" or "3,4,5".
inline cpu_set_t CpuSet(const std::string& list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t pos = 0;
    while (pos < list.size()) {
        auto end = list.find(',', pos);
        auto item = list.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        auto dash = item.find('-');
        int first = std::stoi(item.substr(0, dash));
        int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
        pos = end == std::string::npos ? list.size() : end + 1;
    }
    return set;
}

// The cores an environment variable names, or `fallback` when it is unset or empty.
inline std::string CpuList(const char* variable, const char* fallback)
{
    const char* text = std::getenv(variable);
    return text && *text ? text : fallback;
}

// Every thread of a process onto `cpus` (threads it starts later inherit it from theirs).
inline void PinAll(pid_t pid, const cpu_set_t& cpus)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cpus, &cpus);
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
