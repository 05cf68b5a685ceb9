#pragma once
// A closed-loop REST load: client threads, each on a kept-alive connection of its own, send one
// GET after another as fast as they are answered.

#include <cstdint>
#include <string>
#include <vector>

namespace quadlo::bench {

struct Figures {
    double rate = 0; // requests a second
    double p50 = 0; // ms
    double p99 = 0;
};

// `clients` threads GET `target` with the session header `session` (empty: none) for `seconds`.
Figures LoadGets(std::uint16_t port, const std::string& target, const std::string& session, int clients,
                 double seconds);

double Median(std::vector<double> values);

} // namespace quadlo::bench
